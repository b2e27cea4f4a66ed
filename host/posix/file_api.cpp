// The Win32 file calls over POSIX descriptors. Share mode 0 becomes an
// exclusive flock() on a regular file, taken before the file is emptied, so a
// file that another holder has open stays intact, as on Windows.
#include "host/win32.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "file_handle.h"
#include "object_handles.h"

namespace {

struct HostFile {
    int fd;
};

DWORD CreateError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

DWORD WriteError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    default:
        return ERROR_WRITE_FAULT;
    }
}

HostFile *FromHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || host::IsObjectHandleValue(handle))
        return nullptr;
    return static_cast<HostFile *>(handle);
}

HANDLE Fail(int fd, DWORD error)
{
    if (fd >= 0)
        close(fd);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   void * /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD /*dwFlagsAndAttributes*/, HANDLE /*hTemplateFile*/)
{
    const DWORD known = GENERIC_READ | GENERIC_WRITE;
    const bool keep = dwCreationDisposition == OPEN_ALWAYS;
    if (lpFileName == nullptr || (dwCreationDisposition != CREATE_ALWAYS && !keep) ||
        (dwDesiredAccess & GENERIC_WRITE) == 0 || (dwDesiredAccess & ~known) != 0)
        return Fail(-1, ERROR_INVALID_PARAMETER);
    const int mode = (dwDesiredAccess & GENERIC_READ) ? O_RDWR : O_WRONLY;
    const int fd = open(lpFileName, mode | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(-1, CreateError(errno));
    // Devices (/dev/full, /dev/null) are shared by nature and have nothing
    // to empty: only regular files are locked and emptied.
    struct stat status;
    if (fstat(fd, &status) != 0)
        return Fail(fd, CreateError(errno));
    if (S_ISREG(status.st_mode)) {
        if (dwShareMode == 0 && flock(fd, LOCK_EX | LOCK_NB) != 0)
            return Fail(fd, CreateError(errno));
        // An empty (new) file is left alone: truncating it changes nothing,
        // yet ext4 then flushes the whole file at close (its safeguard for
        // files rewritten in place), milliseconds for a page of 100 MB.
        if (!keep && status.st_size > 0 && ftruncate(fd, 0) != 0)
            return Fail(fd, CreateError(errno));
    }
    HostFile *file = new (std::nothrow) HostFile{fd};
    if (file == nullptr)
        return Fail(fd, ERROR_NOT_ENOUGH_MEMORY);
    return file;
}

BOOL WriteFile(HANDLE hFile, const void *lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, void *lpOverlapped)
{
    DWORD written = 0;
    BOOL ok = TRUE;
    HostFile *file = FromHandle(hFile);
    if (file == nullptr || lpOverlapped != nullptr ||
        (lpBuffer == nullptr && nNumberOfBytesToWrite > 0)) {
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        ok = FALSE;
    }
    const char *bytes = static_cast<const char *>(lpBuffer);
    while (ok && written < nNumberOfBytesToWrite) {
        const ssize_t n = write(file->fd, bytes + written, nNumberOfBytesToWrite - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error has found no room.
            SetLastError(n < 0 ? WriteError(errno) : ERROR_DISK_FULL);
            ok = FALSE;
            break;
        }
        written += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesWritten != nullptr)
        *lpNumberOfBytesWritten = written;
    return ok;
}

int host::FileDescriptorOf(HANDLE handle)
{
    HostFile *file = FromHandle(handle);
    return file != nullptr ? file->fd : -1;
}

BOOL CloseHandle(HANDLE hObject)
{
    BOOL closed = FALSE;
    if (host::CloseObjectHandle(hObject, &closed))
        return closed;
    HostFile *file = FromHandle(hObject);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int fd = file->fd;
    delete file;
    // The descriptor is gone even when close reports an error (a delayed
    // write error of a network file system): never close it twice.
    if (close(fd) != 0) {
        SetLastError(WriteError(errno));
        return FALSE;
    }
    return TRUE;
}
