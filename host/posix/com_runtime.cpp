// The COM runtime of the stand-in layer: apartments and object creation from
// the class table (com_classes.h).
#include "host/posix/com.h"

#include <atomic>

#include "com_classes.h"
#include "host/posix/messages.h"

// The message loop (host_messages) may be absent from a program that makes
// only blocking searches: then apartments come without a queue.
#pragma weak HostCreateMessageWindow
#pragma weak HostDestroyMessageWindow

namespace {

thread_local int apartmentDepth = 0;
std::atomic<bool> classesRegistered{true};

// False when the thread should have a queue and could not get one (memory).
bool EnsureMessageQueue()
{
    if (&HostCreateMessageWindow == nullptr || &HostDestroyMessageWindow == nullptr)
        return true;
    // A window made and dropped at once leaves the thread its queue.
    HWND window = HostCreateMessageWindow(nullptr, nullptr);
    if (window == nullptr)
        return false;
    HostDestroyMessageWindow(window);
    return true;
}

}  // namespace

HRESULT CoInitialize(LPVOID)
{
    if (!EnsureMessageQueue())
        return E_OUTOFMEMORY;
    return apartmentDepth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize(void)
{
    if (apartmentDepth > 0)
        --apartmentDepth;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                         LPVOID *ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (apartmentDepth == 0)
        return CO_E_NOTINITIALIZED;
    if (pUnkOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0 || !classesRegistered.load())
        return REGDB_E_CLASSNOTREG;
    for (size_t i = 0; i < host_com::kClassCount; ++i)
        if (host_com::kClasses[i].clsid == rclsid)
            return host_com::kClasses[i].create(riid, ppv);
    return REGDB_E_CLASSNOTREG;
}

void HostSetComClassesRegistered(BOOL registered)
{
    classesRegistered.store(registered != FALSE);
}
