// HostOpenFileStream on Windows: the path is a Windows path already.
// HostOpenLogStream opens through CreateFileA, which can refuse to follow a
// reparse point (a symbolic link or junction), and hands the handle to the C
// runtime's stream.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <string.h>

#include "host/file_stream.h"

FILE *HostOpenFileStream(const char *path, const char *mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    return fopen(path, mode);
}

FILE *HostOpenLogStream(const char *path, const char *mode)
{
    if (path == nullptr || mode == nullptr || (mode[0] != 'a' && mode[0] != 'w')) {
        errno = EINVAL;
        return nullptr;
    }
    const bool append = mode[0] == 'a';
    const bool update = strchr(mode, '+') != nullptr;
    const DWORD access = (append ? FILE_APPEND_DATA : GENERIC_WRITE) | (update ? GENERIC_READ : 0);
    // Other writers (another process's log lines) may share the file, and it may
    // be moved or deleted between lines.
    HANDLE handle = CreateFileA(
        path, access | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EACCES;
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool regular =
        GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
    if (!regular ||
        (!append && (SetFilePointer(handle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
                     !SetEndOfFile(handle)))) {
        CloseHandle(handle);
        errno = EINVAL;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                   (append ? _O_APPEND : 0) | (update ? _O_RDWR : _O_WRONLY));
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    FILE *file = _fdopen(fd, mode);
    if (file == nullptr)
        _close(fd);
    return file;
}
