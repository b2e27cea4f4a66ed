// The memory that containers, native images and locked buffers come from.
// An application frees what the data source hands it with the source
// manager's functions, so the data source allocates with the same ones:
// DAT_ENTRYPOINT's DSM_MemAllocate, DSM_MemFree, DSM_MemLock and
// DSM_MemUnlock. A manager without them (TWAIN 1.x) leaves the platform's
// memory, which the platform passes in; tests use the C heap (a handle is
// then the block's address).
#ifndef QUARTO_TWAIN_MEMORY_H
#define QUARTO_TWAIN_MEMORY_H

#include "twain_types.h"

class SourceMemory {
public:
    virtual ~SourceMemory() = default;
    // A zero-filled block of size bytes; null when there is no memory.
    virtual TW_HANDLE Allocate(TW_UINT32 size) = 0;
    virtual void Free(TW_HANDLE handle) = 0;
    // The block's address while locked; null for a null handle.
    virtual TW_MEMREF Lock(TW_HANDLE handle) = 0;
    virtual void Unlock(TW_HANDLE handle) = 0;
};

// The C heap: calloc and free, a handle is the address.
class HeapMemory : public SourceMemory {
public:
    TW_HANDLE Allocate(TW_UINT32 size) override;
    void Free(TW_HANDLE handle) override;
    TW_MEMREF Lock(TW_HANDLE handle) override;
    void Unlock(TW_HANDLE handle) override;
};

// The source manager's functions from DAT_ENTRYPOINT. Allocate zero-fills
// what the manager returns.
class ManagerMemory : public SourceMemory {
public:
    // False when entry lacks one of the four functions or is too short.
    static bool Usable(const TW_ENTRYPOINT &entry);
    explicit ManagerMemory(const TW_ENTRYPOINT &entry) : entry_(entry) {}

    TW_HANDLE Allocate(TW_UINT32 size) override;
    void Free(TW_HANDLE handle) override;
    TW_MEMREF Lock(TW_HANDLE handle) override;
    void Unlock(TW_HANDLE handle) override;

private:
    TW_ENTRYPOINT entry_;
};

#endif
