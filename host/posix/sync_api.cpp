// Named mutexes: a robust, process-shared, recursive pthread mutex in a
// NamedSegment of kind "mutex". Robust, so a process that ends while owning
// it leaves it abandoned rather than locked for ever.
#include "host/win32.h"

#include <errno.h>
#include <pthread.h>
#include <time.h>

#include <memory>

#include "named_segment.h"
#include "object_handles.h"

namespace {

// One opener's view of a named mutex. The pthread mutex itself lies in the segment's payload, so
// its lock state belongs to the name, not to this object or its handle.
class Mutex : public host::HostObject {
public:
    bool close(DWORD *) override { return true; }
    pthread_mutex_t *get() const { return static_cast<pthread_mutex_t *>(segment.payload()); }

    host::NamedSegment segment;
};

// Passed to NamedSegment::open to set up the payload. The attributes must be complete before
// pthread_mutex_init, which reads them once.
void InitialiseMutex(void *payload)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(static_cast<pthread_mutex_t *>(payload), &attributes);
    pthread_mutexattr_destroy(&attributes);
}

// The result of a lock call as WaitForSingleObject gives it.
DWORD WaitResult(pthread_mutex_t *mutex, int locked)
{
    switch (locked) {
    case 0:
        return WAIT_OBJECT_0;
    case EOWNERDEAD:
        // With EOWNERDEAD the caller already holds the lock. Unless the mutex is marked consistent
        // before it is unlocked, each later lock fails with ENOTRECOVERABLE.
        pthread_mutex_consistent(mutex);
        return WAIT_ABANDONED;
    // EBUSY comes from the trylock of a zero wait, ETIMEDOUT from a timed one.
    case EBUSY:
    case ETIMEDOUT:
        return WAIT_TIMEOUT;
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
}

DWORD Lock(pthread_mutex_t *mutex, DWORD milliseconds)
{
    if (milliseconds == INFINITE)
        return WaitResult(mutex, pthread_mutex_lock(mutex));
    if (milliseconds == 0)
        return WaitResult(mutex, pthread_mutex_trylock(mutex));
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // pthread_mutex_timedlock rejects nanoseconds of a full second or more, so carry them: 1500 ms
    // from 10.7 s gives 11 s and 1200000000 ns, which becomes 12 s and 200000000 ns.
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    int locked;
    // The deadline is absolute, so a retry does not lengthen the wait.
    while ((locked = pthread_mutex_timedlock(mutex, &until)) == EINTR) {
    }
    return WaitResult(mutex, locked);
}

}  // namespace

HANDLE CreateMutexA(void * /*lpMutexAttributes*/, BOOL bInitialOwner, LPCSTR lpName)
{
    try {
        auto mutex = std::make_shared<Mutex>();
        bool existed = false;
        const DWORD opened = mutex->segment.open("mutex", lpName, sizeof(pthread_mutex_t),
                                                 InitialiseMutex, &existed);
        if (opened != ERROR_SUCCESS) {
            SetLastError(opened);
            return nullptr;
        }
        if (bInitialOwner)
            Lock(mutex->get(), INFINITE);
        HANDLE handle = host::AddObjectHandle(mutex);
        if (handle == nullptr) {
            // The caller gets no handle to release with, so the lock taken above is undone here.
            if (bInitialOwner)
                pthread_mutex_unlock(mutex->get());
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Set on success too: it is how the caller tells an opened mutex from a new one.
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return handle;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    // This shared pointer keeps the object, and so its segment, alive for the whole wait.
    std::shared_ptr<Mutex> mutex = host::FindObject<Mutex>(hHandle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return Lock(mutex->get(), dwMilliseconds);
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    std::shared_ptr<Mutex> mutex = host::FindObject<Mutex>(hMutex);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The mutex is recursive: an unlock undoes one lock, and others can take it only after the
    // owner's last.
    if (pthread_mutex_unlock(mutex->get()) != 0) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
