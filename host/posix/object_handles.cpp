/*
 * Keeps the table that turns handle values into shared objects. Adding, finding and removing take
 * one mutex, but an object's close() runs after the mutex is released. Lookups return shared
 * pointers, so an object in use survives its removal from the table.
 */
#include "object_handles.h"

#include <stdint.h>

#include <map>
#include <mutex>

namespace host {

namespace {

// Handle values are odd, from 0x10001 on in steps of 4: never a heap address
// (which file handles are), null or INVALID_HANDLE_VALUE.
class HandleTable {
public:
    HANDLE add(std::shared_ptr<HostObject> object)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Gives 0x10001, 0x10005, 0x10009 and so on; a closed handle's value is not handed out
        // again, so a stale one finds nothing.
        next_ += 4;
        const uintptr_t value = next_;
        objects_[value] = std::move(object);
        return reinterpret_cast<HANDLE>(value);
    }
    std::shared_ptr<HostObject> find(HANDLE handle)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        auto found = objects_.find(reinterpret_cast<uintptr_t>(handle));
        return found == objects_.end() ? nullptr : found->second;
    }
    std::shared_ptr<HostObject> remove(HANDLE handle)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        auto found = objects_.find(reinterpret_cast<uintptr_t>(handle));
        if (found == objects_.end())
            return nullptr;
        // Moved out so that the object is not destroyed while the mutex is held.
        std::shared_ptr<HostObject> object = std::move(found->second);
        objects_.erase(found);
        return object;
    }

private:
    std::mutex mutex_;
    uintptr_t next_ = 0x10001 - 4;
    std::map<uintptr_t, std::shared_ptr<HostObject>> objects_;
};

// Never destroyed: handles may be closed from exit-time destructors.
HandleTable &Table()
{
    static HandleTable *table = new HandleTable;
    return *table;
}

}  // namespace

HANDLE AddObjectHandle(std::shared_ptr<HostObject> object)
{
    try {
        return Table().add(std::move(object));
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<HostObject> FindObjectHandle(HANDLE handle)
{
    return Table().find(handle);
}

bool CloseObjectHandle(HANDLE handle, BOOL *result)
{
    // Removal comes first, so when two threads close the same handle only one gets the object and
    // calls close().
    std::shared_ptr<HostObject> object = Table().remove(handle);
    if (!object)
        return false;
    DWORD error = ERROR_SUCCESS;
    *result = object->close(&error) ? TRUE : FALSE;
    if (!*result)
        SetLastError(error);
    return true;
}

}  // namespace host
