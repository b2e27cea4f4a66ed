// The device finder behind CLSID_UPnPDeviceFinder on hosts other than
// Windows. An asynchronous search runs a GUPnP worker (search.h) whose
// reports wait in the search's own queue; for each, one message goes to a
// window of the thread that started the search, and the window's procedure
// hands that report to the caller's callback. So the callback runs on the
// searching thread, inside DispatchMessageA, one report per message.
#include "host/upnp.h"

#include <glib.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "blocking_search.h"
#include "host/com_object.h"
#include "device.h"
#include "search.h"

// The asynchronous search needs the message loop (host_messages); a program
// without it makes blocking searches only (StartAsyncFind gives E_NOTIMPL).
#pragma weak HostCreateMessageWindow
#pragma weak HostDestroyMessageWindow
#pragma weak HostGetWindowContext
#pragma weak PostMessageA

namespace host_upnp {
namespace {

bool MessageLoopPresent()
{
    return &HostCreateMessageWindow != nullptr && &HostDestroyMessageWindow != nullptr &&
           &HostGetWindowContext != nullptr && &PostMessageA != nullptr;
}

std::atomic<DWORD> searchWindowMs{5000};

// A type URI from a BSTR, as UTF-8. False for text that is not UTF-16.
bool TypeText(BSTR type, std::string *text)
{
    UINT length = 0;
    while (type[length] != 0)
        ++length;
    static_assert(sizeof(gunichar2) == sizeof(OLECHAR), "UTF-16 code units");
    gchar *utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2 *>(type), length, nullptr,
                                  nullptr, nullptr);
    if (utf8 == nullptr)
        return false;
    *text = utf8;
    g_free(utf8);
    return !text->empty();
}

struct Report {
    enum Kind { Added, Removed, Complete } kind;
    FoundDevice device;  // Added
    std::string udn;     // Removed
};

// One asynchronous search: registered by CreateAsyncFind, running from
// StartAsyncFind until CancelAsyncFind (or the finder's end).
class AsyncSearch final : public SearchSink {
public:
    AsyncSearch(const std::string &type, IUPnPDeviceFinderCallback *callback, LONG handle)
        : type_(type),
          callback_(callback),
          handle_(handle)
    {
    }
    ~AsyncSearch() { Stop(); }

    HRESULT Begin()
    {
        if (window_ != nullptr)
            return E_UNEXPECTED;  // started already
        if (!MessageLoopPresent())
            return E_NOTIMPL;
        window_ = HostCreateMessageWindow(&AsyncSearch::Deliver, this);
        if (window_ == nullptr)
            return E_OUTOFMEMORY;
        worker_ = Search::Start(type_, searchWindowMs.load(), this);
        if (!worker_) {
            HostDestroyMessageWindow(window_);
            window_ = nullptr;
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    // On the searching thread: no report reaches the callback afterwards.
    void Stop()
    {
        worker_.reset();  // joins the worker: nothing posts any more
        if (window_ != nullptr) {
            HostDestroyMessageWindow(window_);
            window_ = nullptr;
        }
        if (callback_ != nullptr) {
            callback_->Release();
            callback_ = nullptr;
        }
    }

    // ---- SearchSink, on the worker thread ----
    void Available(const FoundDevice &device) override { Queue(Report{Report::Added, device, {}}); }
    void Unavailable(const std::string &udn) override { Queue(Report{Report::Removed, {}, udn}); }
    void WindowEnded() override { Queue(Report{Report::Complete, {}, {}}); }

private:
    void Queue(Report &&report) noexcept
    {
        try {
            std::lock_guard<std::mutex> hold(lock_);
            reports_.push_back(std::move(report));
            // A full message queue drops the report: the thread is not
            // keeping up, and memory stays bounded.
            if (!PostMessageA(window_, WM_APP, 0, 0))
                reports_.pop_back();
        } catch (...) {
        }
    }

    static LRESULT CALLBACK Deliver(HWND hwnd, UINT message, WPARAM, LPARAM)
    {
        auto *self = static_cast<AsyncSearch *>(HostGetWindowContext(hwnd));
        if (message != WM_APP || self == nullptr || self->callback_ == nullptr)
            return 0;
        Report report;
        {
            std::lock_guard<std::mutex> hold(self->lock_);
            if (self->reports_.empty())
                return 0;
            report = std::move(self->reports_.front());
            self->reports_.pop_front();
        }
        switch (report.kind) {
        case Report::Added:
            if (IUPnPDevice *device = NewDevice(report.device)) {
                self->callback_->DeviceAdded(self->handle_, device);
                device->Release();
            }
            break;
        case Report::Removed: {
            BSTR udn = Utf8ToBstr(report.udn);
            if (udn != nullptr)
                self->callback_->DeviceRemoved(self->handle_, udn);
            SysFreeString(udn);
            break;
        }
        case Report::Complete:
            self->callback_->SearchComplete(self->handle_);
            break;
        }
        return 0;
    }

    std::string type_;
    IUPnPDeviceFinderCallback *callback_;
    LONG handle_;
    HWND window_ = nullptr;
    std::unique_ptr<Search> worker_;
    std::mutex lock_;
    std::deque<Report> reports_;
};

class DeviceFinder final : public host::ComObject<IUPnPDeviceFinder> {
public:
    DeviceFinder() : ComObject(IID_IUPnPDeviceFinder) {}

    HRESULT STDMETHODCALLTYPE FindByType(BSTR bstrTypeURI, DWORD, IUPnPDevices **pDevices) override
    {
        if (pDevices == nullptr)
            return E_POINTER;
        *pDevices = nullptr;
        std::string type;
        if (bstrTypeURI == nullptr || !TypeText(bstrTypeURI, &type))
            return E_INVALIDARG;
        try {
            BlockingSearch sink;
            std::vector<FoundDevice> found;
            {
                std::unique_ptr<Search> search = Search::Start(type, searchWindowMs.load(), &sink);
                if (!search)
                    return E_OUTOFMEMORY;
                found = sink.WaitForEnd();
            }
            *pDevices = NewDevices(found);
            return *pDevices != nullptr ? S_OK : E_OUTOFMEMORY;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT STDMETHODCALLTYPE CreateAsyncFind(BSTR bstrTypeURI, DWORD, IUnknown *punkCallback,
                                              LONG *plFindData) override
    {
        if (plFindData == nullptr)
            return E_POINTER;
        *plFindData = 0;
        std::string type;
        if (bstrTypeURI == nullptr || punkCallback == nullptr || !TypeText(bstrTypeURI, &type))
            return E_INVALIDARG;
        IUPnPDeviceFinderCallback *callback = nullptr;
        HRESULT hr = punkCallback->QueryInterface(IID_IUPnPDeviceFinderCallback,
                                                  reinterpret_cast<void **>(&callback));
        if (FAILED(hr) || callback == nullptr)
            return FAILED(hr) ? hr : E_NOINTERFACE;
        try {
            LONG handle = nextHandle_++;
            searches_[handle] = std::make_unique<AsyncSearch>(type, callback, handle);
            *plFindData = handle;
            return S_OK;
        } catch (...) {
            callback->Release();
            return E_OUTOFMEMORY;
        }
    }

    HRESULT STDMETHODCALLTYPE StartAsyncFind(LONG lFindData) override
    {
        auto found = searches_.find(lFindData);
        if (found == searches_.end())
            return E_INVALIDARG;
        return found->second->Begin();
    }

    HRESULT STDMETHODCALLTYPE CancelAsyncFind(LONG lFindData) override
    {
        auto found = searches_.find(lFindData);
        if (found == searches_.end())
            return E_INVALIDARG;
        searches_.erase(found);  // stops the worker, drops window and callback
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE FindByUDN(BSTR, IUPnPDevice **pDevice) override
    {
        if (pDevice != nullptr)
            *pDevice = nullptr;
        return E_NOTIMPL;
    }

private:
    ~DeviceFinder() override = default;  // the searches still registered stop here

    LONG nextHandle_ = 1;
    std::map<LONG, std::unique_ptr<AsyncSearch>> searches_;
};

}  // namespace
}  // namespace host_upnp

HRESULT HostCreateUPnPDeviceFinder(REFIID riid, void **ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    auto *finder = new (std::nothrow) host_upnp::DeviceFinder();
    if (finder == nullptr)
        return E_OUTOFMEMORY;
    HRESULT hr = finder->QueryInterface(riid, ppv);
    finder->Release();
    return hr;
}

void HostSetUPnPSearchWindow(DWORD milliseconds)
{
    host_upnp::searchWindowMs.store(milliseconds < 1000 ? 1000 : milliseconds);
}
