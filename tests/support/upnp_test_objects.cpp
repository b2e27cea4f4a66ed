#include "upnp_test_objects.h"

#include <new>

BSTR TestBstr(const std::string &text)
{
    std::vector<OLECHAR> wide(text.begin(), text.end());
    // The length is passed because the vector holds no terminating zero.
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string NarrowText(const OLECHAR *text)
{
    std::string narrow;
    // A null text gives an empty string, so callers that must tell null from empty check the
    // pointer first.
    for (size_t i = 0; text != nullptr && text[i] != 0; ++i)
        narrow.push_back(static_cast<char>(text[i]));
    return narrow;
}

// ---- TestDevice ----

TestDevice *TestDevice::Create(const TestDeviceAnswers &answers)
{
    return new TestDevice(answers);
}

void *TestDevice::Find(REFIID riid)
{
    if (IsEqualGUID(riid, IID_IUPnPDeviceDocumentAccess))
        return answers_.documentAccess ? static_cast<IUPnPDeviceDocumentAccess *>(this) : nullptr;
    return UPnPDeviceStub::Find(riid);
}

HRESULT TestDevice::Answer(const std::optional<std::string> &text, HRESULT result, BSTR *out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // A failing result wins over a text that is also set, and the caller gets a null text. With
    // S_OK and nullopt the call succeeds but still hands out null.
    if (FAILED(result))
        return result;
    if (text)
        *out = TestBstr(*text);
    return result;
}

HRESULT TestDevice::get_UniqueDeviceName(BSTR *pbstr)
{
    return Answer(answers_.udn, answers_.udnResult, pbstr);
}
HRESULT TestDevice::get_FriendlyName(BSTR *pbstr)
{
    return Answer(answers_.friendlyName, answers_.nameResult, pbstr);
}
HRESULT TestDevice::get_Type(BSTR *pbstr)
{
    return Answer(answers_.type, answers_.typeResult, pbstr);
}
HRESULT TestDevice::GetDocumentURL(BSTR *pbstrDocument)
{
    return Answer(answers_.url, answers_.urlResult, pbstrDocument);
}

// ---- TestDevices and their enumerator ----

namespace {

class TestEnumerator final : public host::ComObject<IEnumVARIANT> {
public:
    explicit TestEnumerator(const std::vector<TestDeviceAnswers> &devices)
        : ComObject(IID_IEnumVARIANT),
          devices_(devices)
    {
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT *rgVar, ULONG *pCeltFetched) override
    {
        ULONG fetched = 0;
        while (fetched < celt && next_ < devices_.size()) {
            VariantInit(&rgVar[fetched]);
            V_VT(&rgVar[fetched]) = VT_DISPATCH;
            V_DISPATCH(&rgVar[fetched]) =
                static_cast<IUPnPDevice *>(TestDevice::Create(devices_[next_++]));
            ++fetched;
        }
        if (pCeltFetched != nullptr)
            *pCeltFetched = fetched;
        return fetched == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override
    {
        next_ += celt;
        return next_ <= devices_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT **) override { return E_NOTIMPL; }

private:
    ~TestEnumerator() override = default;
    std::vector<TestDeviceAnswers> devices_;
    size_t next_ = 0;
};

}  // namespace

TestDevices *TestDevices::Create(const std::vector<TestDeviceAnswers> &devices)
{
    return new TestDevices(devices);
}

HRESULT TestDevices::get_Count(LONG *plCount)
{
    if (plCount == nullptr)
        return E_POINTER;
    *plCount = static_cast<LONG>(devices_.size());
    return S_OK;
}

HRESULT TestDevices::get__NewEnum(LPUNKNOWN *ppunk)
{
    if (ppunk == nullptr)
        return E_POINTER;
    *ppunk = nullptr;
    // The enumerator's initial count of 1 belongs to the caller, so success needs no AddRef
    // either.
    if (FAILED(newEnumResult))
        return newEnumResult;
    *ppunk = new TestEnumerator(devices_);
    return S_OK;
}

// ---- TestDeviceFinder ----

TestDeviceFinder *TestDeviceFinder::Create()
{
    return new TestDeviceFinder();
}

// Returns a reference to the pointer so that a test can assign it. The slot holds no count of its
// own: whoever sets it must keep the finder alive and reset the slot before the last release.
TestDeviceFinder *&TestDeviceFinder::Current()
{
    static TestDeviceFinder *current = nullptr;
    return current;
}

HRESULT TestDeviceFinder::Hand(IUPnPDeviceFinder **finder)
{
    *finder = Current();
    // An empty slot looks to the library like a host without the finder class.
    if (*finder == nullptr)
        return REGDB_E_CLASSNOTREG;
    (*finder)->AddRef();
    return S_OK;
}

TestDeviceFinder::~TestDeviceFinder()
{
    Drop();
}

HRESULT TestDeviceFinder::FindByType(BSTR bstrTypeURI, DWORD, IUPnPDevices **pDevices)
{
    // Recorded before findResult is looked at, so a search that is told to fail still shows which
    // type was asked for.
    typeSearched = true;
    searchedType =
        bstrTypeURI != nullptr ? std::optional<std::string>(NarrowText(bstrTypeURI)) : std::nullopt;
    *pDevices = nullptr;
    if (FAILED(findResult))
        return findResult;
    *pDevices = TestDevices::Create(foundDevices);
    return S_OK;
}

HRESULT TestDeviceFinder::CreateAsyncFind(BSTR bstrTypeURI, DWORD,
                                          IUnknown *punkDeviceFinderCallback, LONG *plFindData)
{
    typeSearched = true;
    searchedType =
        bstrTypeURI != nullptr ? std::optional<std::string>(NarrowText(bstrTypeURI)) : std::nullopt;
    if (FAILED(createResult))
        return createResult;
    // QueryInterface adds a reference, which the finder holds in callback_ until Drop() releases
    // it.
    HRESULT hr = punkDeviceFinderCallback->QueryInterface(IID_IUPnPDeviceFinderCallback,
                                                          reinterpret_cast<void **>(&callback_));
    if (FAILED(hr))
        return hr;
    *plFindData = 7;
    return S_OK;
}

HRESULT TestDeviceFinder::StartAsyncFind(LONG)
{
    if (FAILED(startResult))
        return startResult;
    // The window belongs to the calling thread, so that thread must run a message loop for the
    // reports to arrive.
    window_ = HostCreateMessageWindow(&TestDeviceFinder::PlayReport, this);
    if (window_ == nullptr)
        return E_FAIL;
    // Window messages carry the index of their report, so script must not change while they wait.
    // For Added, Message, Complete the window gets indexes 0 and 2. Message and Quit go to the
    // thread itself and leave no entry in reportResults.
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i].kind == TestReport::Quit)
            PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
        else if (script[i].kind == TestReport::Message)
            PostThreadMessageA(GetCurrentThreadId(), WM_APP + 1, 0, 0);
        else
            PostMessageA(window_, WM_APP, static_cast<WPARAM>(i), 0);
    }
    return S_OK;
}

LRESULT CALLBACK TestDeviceFinder::PlayReport(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    auto *self = static_cast<TestDeviceFinder *>(HostGetWindowContext(hwnd));
    // Ignores other messages and anything that comes when no callback is held, without recording a
    // result.
    if (message != WM_APP || self == nullptr || self->callback_ == nullptr)
        return 0;
    const TestReport &report = self->script[static_cast<size_t>(wParam)];
    HRESULT hr = S_OK;
    switch (report.kind) {
    case TestReport::Added: {
        TestDevice *device = TestDevice::Create(report.device);
        hr = self->callback_->DeviceAdded(7, device);
        // Gives up the creator's reference; a callback that keeps the device needs one of its own.
        device->Release();
        break;
    }
    case TestReport::Removed: {
        BSTR udn = TestBstr(report.udn);
        hr = self->callback_->DeviceRemoved(7, udn);
        SysFreeString(udn);
        break;
    }
    case TestReport::Complete:
        hr = self->callback_->SearchComplete(7);
        break;
    default:
        break;
    }
    // Reads self after the callback has returned, so the finder must still be referenced at this
    // point even if the callback cancelled the search.
    self->reportResults.push_back(hr);
    return 0;
}

HRESULT TestDeviceFinder::CancelAsyncFind(LONG)
{
    ++cancelCalls;
    Drop();
    return S_OK;
}

void TestDeviceFinder::Drop()
{
    // The window goes first, so no report can be played to a released callback. Clearing both
    // fields lets the destructor run this again after a cancel.
    if (window_ != nullptr) {
        HostDestroyMessageWindow(window_);
        window_ = nullptr;
    }
    if (callback_ != nullptr) {
        callback_->Release();
        callback_ = nullptr;
    }
}
