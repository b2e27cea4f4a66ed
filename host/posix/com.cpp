// COM apartments, class creation, BSTR, VARIANT and debugger output of the
// stand-in layer.
#include "host/upnp.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

// The message loop (host_messages) may be absent from a program that makes
// only blocking searches: then apartments come without a queue.
#pragma weak HostCreateMessageWindow
#pragma weak HostDestroyMessageWindow

namespace {

thread_local int apartmentDepth = 0;
std::atomic<HostDebugOutputHook> debugOutputHook{nullptr};
std::atomic<bool> classesRegistered{true};

// A BSTR's block: the byte length, then the text and its NUL.
constexpr size_t kLengthBytes = sizeof(uint32_t);

// False when the thread should have a queue and could not get one (memory).
bool EnsureMessageQueue()
{
    // A weak function that was not linked in has a null address, so this test must come before the
    // calls. Without the message loop it reports success, and CoInitialize still works.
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

BSTR SysAllocStringLen(const OLECHAR *strIn, UINT ui)
{
    // Keeps prefix, text and NUL within 0x7FFFFFFF bytes, so the sizes below cannot wrap. With a
    // two-byte OLECHAR the largest ui is (2147483647 - 4 - 2) / 2 = 1073741820.
    if (ui > (0x7FFFFFFFu - kLengthBytes - sizeof(OLECHAR)) / sizeof(OLECHAR))
        return nullptr;
    size_t bytes = static_cast<size_t>(ui) * sizeof(OLECHAR);
    auto *block = static_cast<unsigned char *>(std::malloc(kLengthBytes + bytes + sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    uint32_t length = static_cast<uint32_t>(bytes);
    std::memcpy(block, &length, kLengthBytes);
    // Callers get a pointer just past the prefix, not the start of the block, so only
    // SysFreeString may free it.
    BSTR text = reinterpret_cast<BSTR>(block + kLengthBytes);
    // A null strIn asks for a zeroed string of ui units that the caller can fill in.
    if (strIn != nullptr)
        std::memcpy(text, strIn, bytes);
    else
        std::memset(text, 0, bytes);
    text[ui] = 0;
    return text;
}

BSTR SysAllocString(const OLECHAR *psz)
{
    if (psz == nullptr)
        return nullptr;
    UINT length = 0;
    while (psz[length] != 0)
        ++length;
    return SysAllocStringLen(psz, length);
}

void SysFreeString(BSTR bstrString)
{
    if (bstrString != nullptr)
        std::free(reinterpret_cast<unsigned char *>(bstrString) - kLengthBytes);
}

UINT SysStringLen(BSTR pbstr)
{
    if (pbstr == nullptr)
        return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<unsigned char *>(pbstr) - kLengthBytes, kLengthBytes);
    // The count comes from the prefix, so NULs inside the text are included: "ab" stores 4 bytes
    // and gives 2.
    return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT *pvarg)
{
    if (pvarg == nullptr)
        return;
    std::memset(pvarg, 0, sizeof *pvarg);
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT *pvarg)
{
    if (pvarg == nullptr)
        return E_INVALIDARG;
    // Only these three types own something to give back; any other value is simply reset.
    switch (pvarg->vt) {
    case VT_BSTR:
        SysFreeString(pvarg->bstrVal);
        break;
    case VT_DISPATCH:
        if (pvarg->pdispVal != nullptr)
            pvarg->pdispVal->Release();
        break;
    case VT_UNKNOWN:
        if (pvarg->punkVal != nullptr)
            pvarg->punkVal->Release();
        break;
    default:
        break;
    }
    // Back to VT_EMPTY, so that clearing the same variant again does not free or release twice.
    VariantInit(pvarg);
    return S_OK;
}

HRESULT CoInitialize(LPVOID)
{
    // Comes before the count is raised: a failed call leaves the depth as it was and needs no
    // CoUninitialize.
    if (!EnsureMessageQueue())
        return E_OUTOFMEMORY;
    // S_FALSE also counts as success: the thread was already initialized, and this call needs its
    // own CoUninitialize too.
    return apartmentDepth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize(void)
{
    // A surplus call is ignored; a negative depth would make a later CoInitialize return S_FALSE
    // and upset the zero test in CoCreateInstance.
    if (apartmentDepth > 0)
        --apartmentDepth;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                         LPVOID *ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // The depth is per thread, so initializing one thread does not let another create objects.
    if (apartmentDepth == 0)
        return CO_E_NOTINITIALIZED;
    if (pUnkOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0 || !classesRegistered.load())
        return REGDB_E_CLASSNOTREG;
    if (rclsid == CLSID_UPnPDeviceFinder)
        return HostCreateUPnPDeviceFinder(riid, ppv);
    return REGDB_E_CLASSNOTREG;
}

void OutputDebugStringW(LPCWSTR lpOutputString)
{
    // Loaded once, so the pointer tested is the one called even if another thread changes the hook
    // meanwhile. Without a hook the text is dropped.
    if (HostDebugOutputHook hook = debugOutputHook.load())
        hook(lpOutputString);
}

void HostSetDebugOutputHook(HostDebugOutputHook hook)
{
    debugOutputHook.store(hook);
}

void HostSetComClassesRegistered(BOOL registered)
{
    classesRegistered.store(registered != FALSE);
}

LONG InterlockedIncrement(LONG volatile *addend)
{
    return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile *addend)
{
    // Yields the value after the subtraction, so of several threads dropping references just one
    // sees zero.
    return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
