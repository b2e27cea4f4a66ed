// Fuzzes the upload exchange (SD_Upload, SD_Upload2) with arbitrary replies.
//
// The device is the tests' scripted transport, which delivers each frame as
// the real transport does: in pieces of at most the read's capacity, never
// bytes of the next frame.
//
// Input: byte 0 picks the call (bit 0: SD_Upload2) and the upload kind (bits
// 1 to 3); bytes 1 and 2 are SD_Upload's buffer length (little-endian, up to
// 2047); bytes 3 and 4 the length of the first frame (little-endian). The
// first frame is the reply to the request; the bytes after it are a second
// frame, which an SD_Upload2 reads for the rest of a record.
//
// Beyond memory safety it checks the contract: only the documented results;
// on failure nothing is handed out (SD_Upload leaves the buffer untouched,
// SD_Upload2 returns no buffer); a record handed out fits its bounds and is
// bytes the device sent, in the order sent, right behind a header's 'W'.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exchange.h"
#include "scripted_transport.h"
#include "wirelink.h"

namespace {

const int32_t kKinds[] = {TOLVEX_UPLOAD_DOCUMENT_INFO,     TOLVEX_UPLOAD_BOX_INFO,
                          TOLVEX_UPLOAD_DEVICE_CAPABILITY, TOLVEX_UPLOAD_DEVICE_INFO,
                          TOLVEX_UPLOAD_CHALLENGE,         TOLVEX_UPLOAD_DEVICE_INFO2,
                          TOLVEX_UPLOAD_SCAN_IMAGE_INFO,   302};

constexpr char kGuard = '\x5a';

void Require(bool condition)
{
    if (!condition)
        abort();
}

// Whether record lies in sent right behind a header's terminator 'W'.
bool FollowsAHeader(const std::string &sent, const std::string &record)
{
    for (size_t at = sent.find('W'); at != std::string::npos; at = sent.find('W', at + 1)) {
        if (sent.compare(at + 1, record.size(), record) == 0)
            return true;
    }
    return false;
}

bool Documented(HRESULT result)
{
    return result == S_OK || result == S_FALSE || result == E_FAIL || result == WL_E_PEER_CLOSED;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const bool second = (data[0] & 1) != 0;
    const int32_t kind = kKinds[(data[0] >> 1) & 7];
    const uint32_t length = (data[1] | (uint32_t(data[2]) << 8)) & 0x7FF;
    size_t headSize = data[3] | (size_t(data[4]) << 8);
    const std::string bytes(reinterpret_cast<const char *>(data + 5), size - 5);
    if (headSize > bytes.size())
        headSize = bytes.size();
    const std::string head = bytes.substr(0, headSize);
    scripted_transport::Reset();
    scripted_transport::Script({{WL_OK, head}});
    if (headSize < bytes.size())
        scripted_transport::Script({{WL_OK, bytes.substr(headSize)}});
    // No call reads more than three times; the script never runs out.
    scripted_transport::Script({{WL_E_PEER_CLOSED}, {WL_E_PEER_CLOSED}, {WL_E_PEER_CLOSED}});

    if (!second) {
        std::string buffer(length + 16, kGuard);
        int32_t received = -1;
        const HRESULT result =
            SD_Upload(kind, reinterpret_cast<uint8_t *>(&buffer[0]), length, &received);
        Require(Documented(result));
        if (result != S_OK) {
            Require(received == 0);
            Require(buffer == std::string(buffer.size(), kGuard));
            return 0;
        }
        Require(received >= 0 && static_cast<uint32_t>(received) <= length);
        // The record is read with the reply, from its one frame.
        Require(received == 0 || FollowsAHeader(head, buffer.substr(0, received)));
        Require(buffer.substr(received) == std::string(buffer.size() - received, kGuard));
        return 0;
    }

    uint8_t *record = reinterpret_cast<uint8_t *>(1);
    int32_t recordSize = -1;
    int32_t count = -1;
    int32_t total = -1;
    const HRESULT result = SD_Upload2(kind, &record, &recordSize, &count, &total);
    Require(Documented(result));
    Require(count >= 0 && total >= 0);
    if (result != S_OK) {
        Require(record == nullptr && recordSize == 0);
        return 0;
    }
    Require(recordSize >= 0 && recordSize <= kMaxUploadSize);
    Require((record == nullptr) == (recordSize == 0));
    const std::string got(reinterpret_cast<const char *>(record), static_cast<size_t>(recordSize));
    std::free(record);
    Require(got.empty() || FollowsAHeader(bytes, got));
    return 0;
}
