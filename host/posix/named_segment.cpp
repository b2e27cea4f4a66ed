/*
 * Creates, joins and removes shared memory objects that several processes hold at once. Setup,
 * joining and the final removal run under an exclusive flock on the object, and the header page
 * carries a handle count and a state that all holders see. A process can obtain a descriptor
 * before the object is ready or just before it is unlinked, so open() checks size and state under
 * the lock and starts again if either is wrong. The destructor drops the count and unlinks the
 * name at zero.
 */
#include "named_segment.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace host {

// The first page of the object; the payload follows it.
struct NamedSegment::Header {
    std::atomic<uint32_t> handles;  // open handles in all processes
    std::atomic<uint32_t> state;    // kLive once initialised, kRemoved at the end
    uint64_t payloadSize;
};

namespace {

// A whole page, so that the payload can be mapped on its own: mmap takes only page-aligned
// offsets.
constexpr size_t kHeaderSize = 4096;
// A fresh object reads as zeros, so a state not yet stored matches neither value.
constexpr uint32_t kLive = 1;
constexpr uint32_t kRemoved = 2;
// How often to try again when the object vanishes or is being removed
// between the calls of one open.
constexpr int kOpenAttempts = 100;

DWORD ErrorOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return ERROR_INVALID_NAME;
    case ENOMEM:
    case ENOSPC:
    case EMFILE:
    case ENFILE:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// The lock belongs to the open file description, so two opens within one process exclude each
// other as well. A signal may interrupt the wait, hence the loop.
void Lock(int fd)
{
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}
void Unlock(int fd)
{
    flock(fd, LOCK_UN);
}

}  // namespace

// For kind "map", "Global\My Map" becomes "/quarto.map.My%20Map". A "%" in the name is itself
// written %25, so different names cannot meet after escaping. At most one prefix is dropped, and
// *shmName is left alone on failure.
bool SharedMemoryName(const char *kind, const std::string &name, std::string *shmName)
{
    std::string text = name;
    for (const char *prefix : {"Global\\", "Local\\"}) {
        const size_t length = strlen(prefix);
        if (text.compare(0, length, prefix) == 0) {
            text.erase(0, length);
            break;
        }
    }
    std::string out = std::string("/quarto.") + kind + ".";
    static const char kHex[] = "0123456789ABCDEF";
    // The byte must be unsigned: a negative char would make c >> 4 index outside kHex.
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (out.size() > NAME_MAX)
        return false;
    *shmName = out;
    return true;
}

size_t NamedSegment::payloadOffset()
{
    return kHeaderSize;
}

DWORD NamedSegment::open(const char *kind, const char *name, uint64_t payloadSize,
                         const std::function<void(void *)> &initialise, bool *existed)
{
    *existed = false;
    const bool named = name != nullptr && name[0] != 0;
    if (named && !SharedMemoryName(kind, name, &shmName_))
        return ERROR_FILENAME_EXCED_RANGE;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        bool created = true;
        if (!named) {
            fd_ = memfd_create("quarto", MFD_CLOEXEC);
        } else {
            // O_EXCL lets just one opener be the creator; the others get EEXIST and join the
            // existing object.
            fd_ = shm_open(shmName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd_ < 0 && errno == EEXIST) {
                created = false;
                fd_ = shm_open(shmName_.c_str(), O_RDWR | O_CLOEXEC, 0600);
                if (fd_ < 0 && errno == ENOENT)
                    continue;  // removed meanwhile: create it afresh
            }
        }
        if (fd_ < 0)
            return ErrorOf(errno);
        Lock(fd_);
        if (created) {
            if (ftruncate(fd_, static_cast<off_t>(kHeaderSize + payloadSize)) != 0) {
                const DWORD error = ErrorOf(errno);
                if (named)
                    shm_unlink(shmName_.c_str());
                release();
                return error;
            }
        } else {
            struct stat status;
            if (fstat(fd_, &status) != 0 || static_cast<size_t>(status.st_size) < kHeaderSize) {
                // Not sized yet: its creator has not taken the lock so far.
                // Let it and try again.
                release();
                usleep(1000);
                continue;
            }
            // The size comes from the object itself, so the size the caller asked for does not
            // count when joining.
            payloadSize = static_cast<uint64_t>(status.st_size) - kHeaderSize;
        }
        void *base =
            mmap(nullptr, kHeaderSize + payloadSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (base == MAP_FAILED) {
            const DWORD error = ErrorOf(errno);
            if (created && named)
                shm_unlink(shmName_.c_str());
            release();
            return error;
        }
        header_ = static_cast<Header *>(base);
        payload_ = static_cast<char *>(base) + kHeaderSize;
        payloadSize_ = payloadSize;
        if (created) {
            header_->payloadSize = payloadSize;
            header_->handles.store(1);
            if (initialise)
                initialise(payload_);
            // Stored after the payload is initialised and before the lock is dropped, so whoever
            // takes the lock next finds a finished object.
            header_->state.store(kLive);
        } else if (header_->state.load() != kLive) {
            // The last holder marked the object as removed after this descriptor was obtained;
            // counting a handle on it would join an object without a name.
            release();
            usleep(1000);
            continue;
        } else {
            header_->handles.fetch_add(1);
        }
        Unlock(fd_);
        *existed = !created;
        return ERROR_SUCCESS;
    }
    return ERROR_INVALID_PARAMETER;
}

// Also serves half-finished opens, so it copes with a missing mapping or descriptor and resets the
// members for another attempt. It leaves the handle count alone.
void NamedSegment::release()
{
    if (header_ != nullptr)
        munmap(header_, kHeaderSize + payloadSize_);
    header_ = nullptr;
    payload_ = nullptr;
    if (fd_ >= 0)
        close(fd_);  // drops the lock too
    fd_ = -1;
}

NamedSegment::~NamedSegment()
{
    // No header means that no handle was counted, so the shared count must not be lowered.
    if (header_ == nullptr) {
        release();
        return;
    }
    Lock(fd_);
    // fetch_sub returns the value before the subtraction, so 1 means this was the last handle. The
    // state tells processes that already hold a descriptor, the unlink stops new ones from finding
    // the name.
    if (header_->handles.fetch_sub(1) == 1) {
        header_->state.store(kRemoved);
        if (!shmName_.empty())
            shm_unlink(shmName_.c_str());
    }
    release();
}

}  // namespace host
