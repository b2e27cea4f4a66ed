// bench_replay: the scan benchmark's baseline, the physical limit of one
// recorded session. A minimal client with nothing of the library or the
// transport: it connects, waits the settle time the library waits after the
// link opens, sends each recorded request frame and reads the frames the
// device answered with, and writes the page (the recorded run of image
// frames) after the given header bytes to a file. Image frames are read
// with scatter reads straight into a page-aligned buffer of WRITE-BYTES,
// headers and payloads of several frames per system call (the next frames'
// lengths are guessed from the last one and checked), and the buffer goes to
// the file in one write whenever it is full. See docs/benchmarks.md.
//
//   bench_replay ADDRESS SCRIPT OUTPUT HEADER-FILE HEADER-BYTES SETTLE-MS WRITE-BYTES
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame.h"
#include "loopback_socket.h"
#include "replay_script.h"

namespace {

constexpr size_t kMaxWriteBlock = 16 << 20;
constexpr size_t kMaxSlots = 32;
constexpr uint32_t kFirstGuess = 65536;
constexpr int kQuietLimitS = 30;  // a device silent this long: the session went wrong

bool WriteAll(int fd, const uint8_t *data, size_t count)
{
    while (count > 0) {
        const ssize_t done = write(fd, data, count);
        if (done <= 0)
            return false;
        data += done;
        count -= static_cast<size_t>(done);
    }
    return true;
}

// The device's side of the session: frames in, parsed in place.
class Reader {
public:
    Reader(int socket, int file, uint8_t *out, size_t capacity)
        : socket_(socket),
          file_(file),
          out_(out),
          capacity_(capacity)
    {
    }

    // Reads frames whole and drops them.
    bool Skip(uint32_t frames)
    {
        framesLeft_ = frames;
        keep_ = false;
        uint8_t stage[4096];
        while (framesLeft_ > 0) {
            const ssize_t got = recv(socket_, stage, sizeof stage, 0);
            if (got <= 0 || !Feed(stage, static_cast<size_t>(got)))
                return false;
        }
        return true;
    }

    // Reads frames into the page buffer, writing it out when full and at the end.
    bool Image(uint32_t frames)
    {
        framesLeft_ = frames;
        keep_ = true;
        while (framesLeft_ > 0) {
            if (fill_ == capacity_ && !Flush())
                return false;
            if (!ScatterRead())
                return false;
        }
        return Flush();
    }

    // Bytes queued for the file (the header before the first image frame).
    void Put(const uint8_t *data, size_t count)
    {
        if (count == 0)  // an empty header may come as a null pointer
            return;
        std::memcpy(out_ + fill_, data, count);
        fill_ += count;
    }

private:
    struct Slot {
        uint8_t *at;
        size_t length;
        bool header;
    };

    bool Flush()
    {
        const bool ok = WriteAll(file_, out_, fill_);
        fill_ = 0;
        return ok;
    }

    // A header is complete: its frame becomes current.
    bool StartFrame()
    {
        FrameHeader decoded;
        if (framesLeft_ == 0 || !DecodeFrameHeader(header_, &decoded) || decoded.type != FRAME_DATA)
            return false;
        headerHave_ = 0;
        remaining_ = decoded.length;
        inPayload_ = remaining_ > 0;
        if (remaining_ == 0)
            --framesLeft_;
        else
            guess_ = remaining_;
        return true;
    }

    void PayloadTaken(size_t count)
    {
        remaining_ -= static_cast<uint32_t>(count);
        if (remaining_ == 0) {
            inPayload_ = false;
            --framesLeft_;
        }
    }

    // Bytes of the stream in order, copied where they belong (the slow path).
    bool Feed(const uint8_t *data, size_t count)
    {
        while (count > 0) {
            if (framesLeft_ == 0)
                return false;  // more than the recorded frames
            if (!inPayload_) {
                const size_t take = std::min(count, kFrameHeaderSize - headerHave_);
                std::memcpy(header_ + headerHave_, data, take);
                headerHave_ += take;
                data += take;
                count -= take;
                if (headerHave_ == kFrameHeaderSize && !StartFrame())
                    return false;
                continue;
            }
            size_t take = std::min<size_t>(count, remaining_);
            if (keep_) {
                if (fill_ == capacity_ && !Flush())
                    return false;
                take = std::min(take, capacity_ - fill_);
                std::memcpy(out_ + fill_, data, take);
                fill_ += take;
            }
            data += take;
            count -= take;
            PayloadTaken(take);
        }
        return true;
    }

    // One recvmsg for the rest of the current frame and the frames guessed to
    // follow, each header into a slot of its own, each payload in place.
    bool ScatterRead()
    {
        Slot slots[kMaxSlots];
        size_t used = 0;
        size_t at = fill_;
        bool header = !inPayload_;
        size_t nextLength = remaining_;
        uint8_t spare[kMaxSlots][kFrameHeaderSize];
        while (used < kMaxSlots && at < capacity_) {
            if (header && used == 0) {
                slots[used] = {header_ + headerHave_, kFrameHeaderSize - headerHave_, true};
                nextLength = guess_;
            } else if (header) {
                slots[used] = {spare[used], kFrameHeaderSize, true};
                nextLength = guess_;
            } else {
                const size_t length = std::min(nextLength, capacity_ - at);
                slots[used] = {out_ + at, length, false};
                at += length;
            }
            ++used;
            header = !header;
        }
        iovec pieces[kMaxSlots];
        for (size_t i = 0; i < used; ++i)
            pieces[i] = {slots[i].at, slots[i].length};
        msghdr message = {};
        message.msg_iov = pieces;
        message.msg_iovlen = used;
        const ssize_t got = recvmsg(socket_, &message, 0);
        if (got <= 0)
            return false;
        size_t left = static_cast<size_t>(got);
        for (size_t i = 0; i < used && left > 0; ++i) {
            const Slot &slot = slots[i];
            const size_t take = std::min(left, slot.length);
            left -= take;
            if (!slot.header) {
                fill_ += take;
                PayloadTaken(take);
                continue;
            }
            if (slot.at != header_ + headerHave_)
                std::memcpy(header_ + headerHave_, slot.at, take);
            headerHave_ += take;
            if (headerHave_ < kFrameHeaderSize)
                continue;
            if (!StartFrame())
                return false;
            const bool guessed =
                i + 1 < used &&
                (remaining_ == slots[i + 1].length ||
                 (fill_ + slots[i + 1].length == capacity_ && remaining_ >= slots[i + 1].length));
            if (left > 0 && !guessed) {
                // The frame is not as long as guessed: what came after its
                // header is placed again in stream order.
                std::vector<uint8_t> rest;
                for (size_t j = i + 1; j < used && left > 0; ++j) {
                    const size_t part = std::min(left, slots[j].length);
                    rest.insert(rest.end(), slots[j].at, slots[j].at + part);
                    left -= part;
                }
                return Feed(rest.data(), rest.size());
            }
        }
        return true;
    }

    int socket_;
    int file_;
    uint8_t *out_;
    size_t capacity_;
    size_t fill_ = 0;
    bool keep_ = false;
    uint32_t framesLeft_ = 0;
    uint8_t header_[kFrameHeaderSize] = {};
    size_t headerHave_ = 0;
    bool inPayload_ = false;
    uint32_t remaining_ = 0;
    uint32_t guess_ = kFirstGuess;
};

int Fail(const std::string &what)
{
    std::fprintf(stderr, "bench_replay: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 8)
        return Fail("usage: bench_replay ADDRESS SCRIPT OUTPUT HEADER-FILE HEADER-BYTES SETTLE-MS "
                    "WRITE-BYTES");
    const size_t block = std::strtoul(argv[7], nullptr, 10);
    ReplayScript script;
    std::string problem;
    if (!LoadReplayScript(argv[2], &script, &problem))
        return Fail(problem);
    const size_t headerBytes = std::strtoul(argv[5], nullptr, 10);
    std::vector<uint8_t> header(headerBytes);
    const int headerFile = open(argv[4], O_RDONLY);
    const bool headerRead = headerFile >= 0 && read(headerFile, header.data(), headerBytes) ==
                                                   static_cast<ssize_t>(headerBytes);
    if (headerFile >= 0)
        close(headerFile);
    if (block == 0 || block > kMaxWriteBlock)
        return Fail("WRITE-BYTES must be 1 to 16 MiB");
    if (!headerRead || headerBytes > block)
        return Fail(std::string("cannot read the header of ") + argv[4]);

    const int device = ConnectPlainPort(argv[1], kQuietLimitS);
    if (device < 0)
        return Fail(std::string("cannot connect to ") + argv[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[6])));
    const int file = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        return Fail(std::string("cannot create ") + argv[3]);
    void *memory = nullptr;
    if (posix_memalign(&memory, 4096, block) != 0)
        return Fail("no memory for the page buffer");
    std::unique_ptr<uint8_t, decltype(&std::free)> out(static_cast<uint8_t *>(memory), &std::free);
    Reader reader(device, file, out.get(), block);
    reader.Put(header.data(), header.size());
    for (const ReplayStep &step : script.steps) {
        const bool ok = !step.send.empty() ? SendAll(device, step.send.data(), step.send.size())
                        : step.image       ? reader.Image(step.frames)
                                           : reader.Skip(step.frames);
        if (!ok)
            return Fail("the session went other than recorded");
    }
    close(device);
    return close(file) == 0 ? 0 : Fail("closing the page failed");
}
