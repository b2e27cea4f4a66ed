// Windows without a screen on Windows: message-only windows of one private
// class, whose procedure hands each message to the owner's procedure.
#include "host/upnp.h"

#include <new>

namespace {

// One per window, on the heap, with its address in the window's GWLP_USERDATA slot from creation
// until HostDestroyMessageWindow frees it.
struct WindowOwner {
    WNDPROC proc;
    void *context;
};

const char kClassName[] = "QuartoHostMessageWindow";

LRESULT CALLBACK ForwardMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *owner = reinterpret_cast<WindowOwner *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // The slot is still empty while CreateWindowExA runs, so creation messages such as WM_CREATE
    // get the default handling and never reach the owner's procedure.
    if (owner != nullptr && owner->proc != nullptr)
        return owner->proc(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool ClassRegistered()
{
    // The static runs the registration once, even with several threads calling; a failure is kept
    // too, so every later window creation then fails.
    static const bool registered = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ForwardMessage;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

}  // namespace

HWND HostCreateMessageWindow(WNDPROC proc, void *context)
{
    if (!ClassRegistered())
        return nullptr;
    auto *owner = new (std::nothrow) WindowOwner{proc, context};
    if (owner == nullptr)
        return nullptr;
    HWND hwnd = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (hwnd == nullptr) {
        delete owner;
        return nullptr;
    }
    // From here on the window holds the owner record, and messages go to proc.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return hwnd;
}

void *HostGetWindowContext(HWND hwnd)
{
    auto *owner = reinterpret_cast<WindowOwner *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return owner != nullptr ? owner->context : nullptr;
}

void HostDestroyMessageWindow(HWND hwnd)
{
    if (hwnd == nullptr)
        return;
    // Read before the window is destroyed, since the handle is invalid afterwards.
    auto *owner = reinterpret_cast<WindowOwner *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    DestroyWindow(hwnd);  // queued messages for it are dropped with it
    // Freed last, because DestroyWindow sends WM_DESTROY and WM_NCDESTROY through ForwardMessage,
    // which still uses the record.
    delete owner;
}
