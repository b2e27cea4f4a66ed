/*
 * Translates a drive-style path to its host path and opens that with fopen, turning each failure,
 * even an exception, into null with errno set.
 */
#include "host/file_stream.h"

#include <errno.h>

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
