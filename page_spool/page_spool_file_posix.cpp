// The page spool's file on POSIX systems: made by mkstemp (mode 0600) and
// unlinked at once, so only the open stream reaches it.
#include "page_spool_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

std::FILE *OpenSpoolFile(const std::string &folder, std::string *problem)
{
    std::string base = folder;
    if (base.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        base = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
    }
    std::string path = base + "/quarto-page-XXXXXX";
    const int descriptor = ::mkstemp(&path[0]);
    if (descriptor < 0) {
        *problem = "cannot make a temporary file in " + base + ": " + std::strerror(errno);
        return nullptr;
    }
    ::unlink(path.c_str());
    std::FILE *file = ::fdopen(descriptor, "w+b");
    if (file == nullptr) {
        *problem = std::string("cannot open the temporary file: ") + std::strerror(errno);
        ::close(descriptor);
    }
    return file;
}

bool SeekSpoolFile(std::FILE *file, uint64_t offset)
{
    return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}
