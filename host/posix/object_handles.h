// Handles of the layer's kernel objects other than files (mappings, mutexes,
// processes): a table from handle values to shared objects, so a stale or
// foreign handle is refused and an object outlives a concurrent CloseHandle
// until its last user lets go.
#ifndef QUARTO_HOST_OBJECT_HANDLES_H
#define QUARTO_HOST_OBJECT_HANDLES_H

#include <stdint.h>

#include <memory>

#include "host/win32.h"

namespace host {

class HostObject {
public:
    virtual ~HostObject() = default;
    // Releases what the object holds in the system; called once, by
    // CloseHandle. False with *error set when the system reports an error.
    virtual bool close(DWORD *error) = 0;
};

// True for a value of this table's form (odd: never a file handle, which is
// an aligned heap address), whether or not it is open.
inline bool IsObjectHandleValue(HANDLE handle)
{
    return (reinterpret_cast<uintptr_t>(handle) & 1) != 0;
}

// A new handle for object; null when the table cannot grow.
HANDLE AddObjectHandle(std::shared_ptr<HostObject> object);

// The object behind handle when it is one of T; else null.
std::shared_ptr<HostObject> FindObjectHandle(HANDLE handle);
template <typename T> std::shared_ptr<T> FindObject(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(FindObjectHandle(handle));
}

// Closes handle when it is in the table: true, with *result what
// CloseHandle returns. False for a handle that is not (a file's).
bool CloseObjectHandle(HANDLE handle, BOOL *result);

}  // namespace host

#endif
