// The heap and the source manager's memory functions.
#include "twain_memory.h"

#include <cstdlib>
#include <cstring>

// Gives out zero-filled blocks either from the C heap, where handle and address are the same, or
// through the four functions of a manager's entry point, where a block must be locked before its
// bytes can be reached.
TW_HANDLE HeapMemory::Allocate(TW_UINT32 size)
{
    // calloc of 0 bytes may return null, which a caller would take for no memory.
    return std::calloc(size == 0 ? 1 : size, 1);
}

void HeapMemory::Free(TW_HANDLE handle)
{
    std::free(handle);
}

TW_MEMREF HeapMemory::Lock(TW_HANDLE handle)
{
    return handle;
}

void HeapMemory::Unlock(TW_HANDLE) {}

bool ManagerMemory::Usable(const TW_ENTRYPOINT &entry)
{
    // Size goes first: a shorter structure may end before the pointers tested next.
    return entry.Size >= sizeof(TW_ENTRYPOINT) && entry.DSM_MemAllocate != nullptr &&
           entry.DSM_MemFree != nullptr && entry.DSM_MemLock != nullptr &&
           entry.DSM_MemUnlock != nullptr;
}

TW_HANDLE ManagerMemory::Allocate(TW_UINT32 size)
{
    TW_HANDLE handle = entry_.DSM_MemAllocate(size == 0 ? 1 : size);
    if (handle == nullptr)
        return nullptr;
    // The manager's blocks need not come zeroed; containers must not carry
    // stale bytes in their padding.
    void *bytes = entry_.DSM_MemLock(handle);
    if (bytes == nullptr) {
        // Without an address the block cannot be zeroed, so it goes back to the manager.
        entry_.DSM_MemFree(handle);
        return nullptr;
    }
    std::memset(bytes, 0, size == 0 ? 1 : size);
    entry_.DSM_MemUnlock(handle);
    return handle;
}

void ManagerMemory::Free(TW_HANDLE handle)
{
    if (handle != nullptr)
        entry_.DSM_MemFree(handle);
}

TW_MEMREF ManagerMemory::Lock(TW_HANDLE handle)
{
    return handle == nullptr ? nullptr : entry_.DSM_MemLock(handle);
}

void ManagerMemory::Unlock(TW_HANDLE handle)
{
    if (handle != nullptr)
        entry_.DSM_MemUnlock(handle);
}
