// A POSIX shared memory object of the layer: a header page that counts the
// handles open on it in every process, then the payload. Named segments are
// shared by name between processes (the name is kept in its own namespace per
// kind, "map" or "mutex"); the object is removed when the last handle closes.
#ifndef QUARTO_HOST_NAMED_SEGMENT_H
#define QUARTO_HOST_NAMED_SEGMENT_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>

#include "host/win32.h"

namespace host {

class NamedSegment {
public:
    // Opens the segment name of kind, or creates it with payloadSize bytes
    // (zero-filled) and runs initialise on its payload while no other process
    // can open it yet. A null or empty name makes a segment of this process
    // alone. ERROR_SUCCESS, or the error code for the last error; *existed
    // tells whether it was opened rather than created.
    DWORD open(const char *kind, const char *name, uint64_t payloadSize,
               const std::function<void(void *payload)> &initialise, bool *existed);
    ~NamedSegment();

    void *payload() const { return payload_; }
    uint64_t payloadSize() const { return payloadSize_; }
    int descriptor() const { return fd_; }
    // Offset of the payload in the object (for further mappings).
    static size_t payloadOffset();

private:
    struct Header;
    void release();

    int fd_ = -1;
    std::string shmName_;  // "" when unnamed
    Header *header_ = nullptr;
    void *payload_ = nullptr;
    uint64_t payloadSize_ = 0;
};

// The POSIX shared memory name of a Windows object name of kind: "Global\\"
// and "Local\\" prefixes are dropped (one namespace on this host), every byte
// other than letters, digits, ".", "-" and "_" is written %XX. False for a
// name with no host form (too long).
bool SharedMemoryName(const char *kind, const std::string &name, std::string *shmName);

}  // namespace host

#endif
