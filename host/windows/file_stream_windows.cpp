// HostOpenFileStream on Windows: the path is a Windows path already.
#include "host/file_stream.h"

FILE *HostOpenFileStream(const char *path, const char *mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    return fopen(path, mode);
}
