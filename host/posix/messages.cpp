// Per-thread message queues and windows without a screen.
#include "host/posix/messages.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

struct HostWindow {
    WNDPROC proc;
    void *context;
    DWORD owner;
};

namespace {

// As many as a Windows queue holds by default.
constexpr size_t kQueueLimit = 10000;

struct ThreadQueue {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<MSG> messages;
};

struct QueueDirectory {
    std::mutex lock;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

// Never destroyed: threads may end (and leave the directory) during exit.
QueueDirectory &Directory()
{
    static QueueDirectory *directory = new QueueDirectory;
    return *directory;
}

// The calling thread's queue, registered while the thread runs.
struct QueueOwner {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueOwner()
    {
        if (!queue)
            return;
        QueueDirectory &directory = Directory();
        std::lock_guard<std::mutex> hold(directory.lock);
        directory.queues.erase(GetCurrentThreadId());
    }
};
thread_local QueueOwner queueOwner;

ThreadQueue &OwnQueue()
{
    if (!queueOwner.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        QueueDirectory &directory = Directory();
        std::lock_guard<std::mutex> hold(directory.lock);
        directory.queues[GetCurrentThreadId()] = queue;
        queueOwner.queue = queue;
    }
    return *queueOwner.queue;
}

std::shared_ptr<ThreadQueue> QueueOf(DWORD thread)
{
    QueueDirectory &directory = Directory();
    std::lock_guard<std::mutex> hold(directory.lock);
    auto found = directory.queues.find(thread);
    return found == directory.queues.end() ? nullptr : found->second;
}

BOOL Post(DWORD thread, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ThreadQueue> queue = QueueOf(thread);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    // A C caller reaches this through libRavel.so's export: a failure is
    // FALSE with the last error, as on Windows, never an exception.
    try {
        std::lock_guard<std::mutex> hold(queue->lock);
        if (queue->messages.size() >= kQueueLimit) {
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return FALSE;
        }
        MSG msg{};
        msg.hwnd = hwnd;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        queue->messages.push_back(msg);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    queue->ready.notify_one();
    return TRUE;
}

}  // namespace

extern "C" DWORD GetCurrentThreadId(void)
{
    return static_cast<DWORD>(gettid());
}

BOOL GetMessageA(LPMSG lpMsg, HWND, UINT, UINT)
{
    if (lpMsg == nullptr)
        return -1;
    ThreadQueue &queue = OwnQueue();
    std::unique_lock<std::mutex> hold(queue.lock);
    queue.ready.wait(hold, [&] { return !queue.messages.empty(); });
    *lpMsg = queue.messages.front();
    queue.messages.pop_front();
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT DispatchMessageA(const MSG *lpMsg)
{
    if (lpMsg == nullptr || lpMsg->hwnd == nullptr || lpMsg->hwnd->proc == nullptr)
        return 0;
    return lpMsg->hwnd->proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

extern "C" BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return Post(idThread, nullptr, Msg, wParam, lParam);
}

HWND HostCreateMessageWindow(WNDPROC proc, void *context)
{
    // Null without memory (for the queue or the window), as on Windows: the
    // callers look for it, and no exception may leave a C function.
    try {
        OwnQueue();
        return new HostWindow{proc, context, GetCurrentThreadId()};
    } catch (...) {
        return nullptr;
    }
}

void *HostGetWindowContext(HWND hwnd)
{
    return hwnd != nullptr ? hwnd->context : nullptr;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return Post(hWnd->owner, hWnd, Msg, wParam, lParam);
}

void HostDestroyMessageWindow(HWND hwnd)
{
    if (hwnd == nullptr)
        return;
    if (std::shared_ptr<ThreadQueue> queue = QueueOf(hwnd->owner)) {
        std::lock_guard<std::mutex> hold(queue->lock);
        auto &messages = queue->messages;
        for (auto it = messages.begin(); it != messages.end();)
            it = it->hwnd == hwnd ? messages.erase(it) : it + 1;
    }
    delete hwnd;
}
