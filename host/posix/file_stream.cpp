#include "host/file_stream.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "drive_map.h"

FILE *HostOpenFileStream(const char *path, const char *mode)
{
    if (path == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    try {
        std::string hostPath;
        if (!host::HostPathOf(path, &hostPath)) {
            errno = ENOENT;
            return nullptr;
        }
        return fopen(hostPath.c_str(), mode);
    } catch (...) {
        errno = ENOMEM;
        return nullptr;
    }
}

FILE *HostOpenLogStream(const char *path, const char *mode)
{
    if (path == nullptr || mode == nullptr || (mode[0] != 'a' && mode[0] != 'w')) {
        errno = EINVAL;
        return nullptr;
    }
    const bool update = strchr(mode, '+') != nullptr;
    int flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    flags |= mode[0] == 'a' ? O_APPEND : 0;
    // Emptied only once it is known to be a regular file (below).
    const int fd = open(path, flags, 0600);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    // Writes to a regular file do not block anyway; the flag only kept a
    // FIFO from holding the open.
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (mode[0] == 'w' && ftruncate(fd, 0) != 0)) {
        close(fd);
        return nullptr;
    }
    FILE *file = fdopen(fd, mode);
    if (file == nullptr)
        close(fd);
    return file;
}
