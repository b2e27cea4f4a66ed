// File mappings and shared memory over mmap(2). A file mapping keeps its own
// descriptor of the file; shared memory is a NamedSegment of kind "map".
#include "host/win32.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>

#include "file_handle.h"
#include "named_segment.h"
#include "object_handles.h"

namespace {

// Stands for either a file, through fileDescriptor, or shared memory, through segment;
// descriptor() and offset() hide the difference from MapViewOfFile. The handle table and the
// mapped views share ownership of it.
class Mapping : public host::HostObject {
public:
    ~Mapping() override
    {
        if (fileDescriptor >= 0)
            ::close(fileDescriptor);
    }
    // Nothing is released here, since views may still share the object; the destructor does it
    // when the last reference goes.
    bool close(DWORD *) override { return true; }

    int descriptor() const { return segment ? segment->descriptor() : fileDescriptor; }
    // A segment's bytes start after its header page, so a view must skip that page; a file is
    // mapped from its start.
    off_t offset() const
    {
        return segment ? static_cast<off_t>(host::NamedSegment::payloadOffset()) : 0;
    }

    bool writable = true;
    uint64_t size = 0;
    int fileDescriptor = -1;                      // a file mapping's own descriptor
    std::shared_ptr<host::NamedSegment> segment;  // shared memory
};

// The views now mapped, by address, with their lengths and the mapping they
// keep alive.
struct View {
    size_t length;
    // Lets a view outlive CloseHandle on its mapping. For shared memory it also keeps the
    // segment's handle count up until the view is unmapped.
    std::shared_ptr<Mapping> mapping;
};
std::mutex viewsMutex;
std::map<const void *, View> &Views()
{
    // Allocated once and not freed, so a view can still be unmapped by a destructor that runs at
    // exit.
    static auto *views = new std::map<const void *, View>;
    return *views;
}

HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE hFile, void * /*lpFileMappingAttributes*/, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName)
{
    if (flProtect != PAGE_READWRITE && flProtect != PAGE_READONLY)
        return Fail(ERROR_INVALID_PARAMETER);
    // The halves form one 64-bit size: high 1 and low 0 give 4294967296 bytes.
    const uint64_t size = (static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    try {
        auto mapping = std::make_shared<Mapping>();
        mapping->writable = flProtect == PAGE_READWRITE;
        DWORD lastError = ERROR_SUCCESS;
        // INVALID_HANDLE_VALUE asks for shared memory without a file, which has no size to fall
        // back on, so 0 is refused.
        if (hFile == INVALID_HANDLE_VALUE) {
            if (size == 0)
                return Fail(ERROR_INVALID_PARAMETER);
            auto segment = std::make_shared<host::NamedSegment>();
            bool existed = false;
            const DWORD opened = segment->open("map", lpName, size, nullptr, &existed);
            if (opened != ERROR_SUCCESS)
                return Fail(opened);
            // A segment that already existed has its own size, which may differ from the one
            // requested.
            mapping->size = segment->payloadSize();
            mapping->segment = std::move(segment);
            lastError = existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
        } else {
            const int fd = host::FileDescriptorOf(hFile);
            if (fd < 0)
                return Fail(ERROR_INVALID_HANDLE);
            struct stat status;
            if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
                return Fail(ERROR_INVALID_HANDLE);
            uint64_t present = static_cast<uint64_t>(status.st_size);
            if (size == 0 && present == 0)
                return Fail(ERROR_FILE_INVALID);  // an empty file maps to nothing
            // A duplicate lets the caller close the file handle while the mapping lives on.
            mapping->fileDescriptor = fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (mapping->fileDescriptor < 0)
                return Fail(ERROR_NOT_ENOUGH_MEMORY);
            if (size > present) {
                // Windows grows the file to the mapping's size.
                if (!mapping->writable ||
                    ftruncate(mapping->fileDescriptor, static_cast<off_t>(size)) != 0)
                    return Fail(ERROR_ACCESS_DENIED);
                present = size;
            }
            // For a 10000-byte file, size 0 gives 10000, 4096 gives 4096, and 20000 gives 20000
            // after growing the file.
            mapping->size = size == 0 ? present : size;
        }
        HANDLE handle = host::AddObjectHandle(mapping);
        if (handle == nullptr)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        // Set last so that no earlier call overwrites it: ERROR_ALREADY_EXISTS beside a valid
        // handle tells the caller it joined an existing segment.
        SetLastError(lastError);
        return handle;
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, size_t dwNumberOfBytesToMap)
{
    std::shared_ptr<Mapping> mapping = host::FindObject<Mapping>(hFileMappingObject);
    if (!mapping)
        return Fail(ERROR_INVALID_HANDLE);
    if (dwFileOffsetHigh != 0 || dwFileOffsetLow != 0 || dwNumberOfBytesToMap > mapping->size)
        return Fail(ERROR_INVALID_PARAMETER);
    const bool write = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    if (write && !mapping->writable)
        return Fail(ERROR_ACCESS_DENIED);
    const size_t length =
        dwNumberOfBytesToMap == 0 ? static_cast<size_t>(mapping->size) : dwNumberOfBytesToMap;
    const int protection = write ? PROT_READ | PROT_WRITE : PROT_READ;
    void *view =
        mmap(nullptr, length, protection, MAP_SHARED, mapping->descriptor(), mapping->offset());
    if (view == MAP_FAILED)
        return Fail(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_NOT_ENOUGH_MEMORY);
    try {
        std::lock_guard<std::mutex> hold(viewsMutex);
        Views()[view] = View{length, mapping};
    } catch (...) {
        // Without a record UnmapViewOfFile could not find this view, so it is undone at once.
        munmap(view, length);
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    return view;
}

BOOL UnmapViewOfFile(const void *lpBaseAddress)
{
    View view;
    {
        std::lock_guard<std::mutex> hold(viewsMutex);
        auto found = Views().find(lpBaseAddress);
        if (found == Views().end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        // The record goes before munmap frees the address; otherwise another thread could be given
        // that address and lose its new record here.
        view = std::move(found->second);
        Views().erase(found);
    }
    munmap(const_cast<void *>(lpBaseAddress), view.length);
    return TRUE;
}
