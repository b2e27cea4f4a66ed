// The asynchronous search and its exports.
#include "Ravel.h"
#include "boundary_guard.h"
#include "device_text.h"
#include "finder_callback.h"
#include "ravel_module.h"
#include "search.h"

#include <new>

namespace {

const char kAsyncFind[] = "AsyncFindUPnPDevice()";

}  // namespace

HRESULT CreateSystemDeviceFinder(IUPnPDeviceFinder **finder)
{
    return CoCreateInstance(CLSID_UPnPDeviceFinder, nullptr, CLSCTX_INPROC_SERVER,
                            IID_IUPnPDeviceFinder, reinterpret_cast<void **>(finder));
}

// Returns early with a failure, or stays in the message loop until WM_QUIT and then returns what
// StartAsyncFind gave. The calling thread is therefore occupied for the whole search, and
// bstrTypeURI has to stay valid that long.
HRESULT RunAsyncSearch(BSTR bstrTypeURI, DeviceFinderFactory createFinder,
                       const NoticeTarget &target)
{
    m_Log.WriteLog("------------------------------", nullptr, nullptr, nullptr);

    CDeviceFinderCallback *callback = new (std::nothrow) CDeviceFinderCallback(target);
    if (callback == nullptr)
        return E_OUTOFMEMORY;
    // This function's own reference keeps the callback alive while the finder uses it. Each return
    // below gives it back.
    callback->AddRef();

    // Has to come before createFinder, because CoCreateInstance needs COM initialised on the
    // calling thread.
    CoInitialize(nullptr);  // its result is not looked at

    IUPnPDeviceFinder *finder = nullptr;
    HRESULT hr = createFinder(&finder);
    if (FAILED(hr) || finder == nullptr) {
        callback->Release();
        // Success without a finder is turned into E_UNEXPECTED; passing hr on would report a
        // search that never began.
        return FAILED(hr) ? hr : E_UNEXPECTED;
    }

    LONG lFindData = 0;
    hr = finder->CreateAsyncFind(bstrTypeURI, 0, static_cast<IUPnPDeviceFinderCallback *>(callback),
                                 &lFindData);
    if (FAILED(hr)) {
        finder->Release();
        callback->Release();
        return hr;
    }
    m_Log.WriteLog(kRavelModuleName, kAsyncFind, "IUPnPDeviceFinder::CreateAsyncFind()", "OK");

    hr = finder->StartAsyncFind(lFindData);
    if (SUCCEEDED(hr)) {
        m_Log.WriteLog(kRavelModuleName, kAsyncFind, "IUPnPDeviceFinder::StartAsyncFind()", "OK");
        // The finder's reports arrive through this loop, on this thread; only
        // WM_QUIT ends it (GetMessageA gives -1 only for a bad argument).
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageA(&msg);
            // One message is handled per pass, so ten queued messages take at least ten seconds.
            Sleep(1000);
        }
    }

    // Also reached when StartAsyncFind failed, since the find was already created. It needs the
    // finder, so it comes before the Release.
    finder->CancelAsyncFind(lFindData);  // its result is not looked at
    finder->Release();
    callback->Release();
    return hr;
}

extern "C" int32_t RAVEL_CALL AsyncFindUPnPDevice(RavelWideChar *bstrTypeURI)
{
    RavelThreadAttach();
    const auto body = [&] {
        return static_cast<int32_t>(
            RunAsyncSearch(bstrTypeURI, CreateSystemDeviceFinder, NoticeTarget()));
    };
    return GuardBoundary(m_Log, kRavelModuleName, __func__, static_cast<int32_t>(E_FAIL), body);
}

extern "C" int32_t RAVEL_CALL AsyncFindUPnPDeviceA(const char *pszTypeURI)
{
    RavelThreadAttach();
    const auto body = [&] {
        BSTR type = AnsiToBstr(pszTypeURI);
        int32_t hr = AsyncFindUPnPDevice(type);
        SysFreeString(type);
        return hr;
    };
    return GuardBoundary(m_Log, kRavelModuleName, __func__, static_cast<int32_t>(E_FAIL), body);
}
