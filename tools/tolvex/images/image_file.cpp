// An encoder's output file: failed writes and the close.
#include "image_file.h"

#include <cerrno>
#include <cstring>

std::string ImageWriteFailure(const std::string &path, const std::string &what)
{
    return "writing \"" + path + "\" failed: " + what;
}

bool CloseImageFile(std::FILE **file, const std::string &path, std::string *problem)
{
    if (*file == nullptr)
        return true;
    const bool written = std::ferror(*file) == 0;
    const int writeErrno = errno;  // the failed write's, before the close sets its own
    const bool closed = std::fclose(*file) == 0;
    *file = nullptr;
    if (written && closed)
        return true;
    *problem = ImageWriteFailure(path, std::strerror(written ? errno : writeErrno));
    return false;
}
