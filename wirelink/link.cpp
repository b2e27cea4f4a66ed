// The one link of the process and the ND_* exports over it. Every export but
// ND_Cancel runs on the caller's thread, one call at a time; ND_Cancel may
// come from any thread. Every export runs its body through GuardBoundary:
// an exception stops there and becomes WL_E_IO.
#include "host/sockets.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "boundary_guard.h"
#include "cancel_signal.h"
#include "frame.h"
#include "frame_reader.h"
#include "link_log.h"
#include "link_settings.h"
#include "peer_check.h"
#include "port_text.h"
#include "socket_stream.h"
#include "tls_stream.h"
#include "wire_trace.h"
#include "wirelink.h"

namespace {

struct Link {
    bool usingSsl = false;  // for the next open
    LinkSettings settings;
    LinkLog log;
    PortText target;
    std::unique_ptr<ByteStream> stream;  // null when no link is open
    std::unique_ptr<FrameReader> reader;
    Deadline lastByte;       // the stall limit counts from here
    int32_t broken = WL_OK;  // a failure that lost the stream's place: every later call gives it
    // A request went out and no byte of its answer has come: the reply limit
    // applies instead of the stall limit.
    bool awaitingReply = false;
    // The last failure since ND_Open, kept past ND_Close (ND_GetLastFailure).
    int32_t lastFailure = WL_OK;
    uint32_t lastFailureWaitedMs = 0;
};

Link &TheLink()
{
    static Link link;
    return link;
}

// Apart from the link so that ND_Cancel from another thread touches nothing else.
CancelSignal &TheCancel()
{
    static CancelSignal cancel;
    return cancel;
}

void CloseStream(Link &link)
{
    link.reader.reset();
    link.stream.reset();
    TheCancel().Close();
    WSACleanup();
}

// Undoes a started open (the cancel signal, the socket layer) unless kept.
struct OpenRollback {
    bool cancelOpen = false;
    bool kept = false;
    OpenRollback() = default;
    OpenRollback(const OpenRollback &) = delete;
    OpenRollback &operator=(const OpenRollback &) = delete;
    ~OpenRollback()
    {
        if (kept)
            return;
        if (cancelOpen)
            TheCancel().Close();
        WSACleanup();
    }
};

int32_t OpenLink(Link &link, const char *portName)
{
    if (link.stream)
        return WL_E_ALREADY_OPEN;
    link.lastFailure = WL_OK;
    link.lastFailureWaitedMs = 0;
    // Created at each open, so a change of the log switch shows at the next one.
    link.log.Create();
    link.settings = LoadLinkSettings();
    PortText target;
    if (!ParsePortText(portName, &target)) {
        link.log.Line("ND_Open()", "ParsePortText()", "the port text does not parse");
        return WL_E_BAD_ADDRESS;
    }
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return WL_E_IO;
    // Whatever ends the open early, a failure or an exception, undoes it.
    OpenRollback rollback;
    if (!TheCancel().Open())
        return WL_E_IO;
    rollback.cancelOpen = true;

    const LinkSettings &settings = link.settings;
    std::unique_ptr<ByteStream> stream;
    int32_t result = ConnectSocketStream(target, DeadlineAfter(settings.connectTimeoutMs),
                                         &TheCancel(), link.log, &stream);
    if (result == WL_OK && link.usingSsl) {
        std::string fingerprint;
        std::unique_ptr<ByteStream> plain = std::move(stream);
        result = StartTlsStream(std::move(plain), target, settings,
                                DeadlineAfter(settings.connectTimeoutMs), link.log, &stream,
                                &fingerprint);
        // The key is checked before any byte of ours goes to the device.
        if (result == WL_OK)
            result = CheckPeerKey(settings, target.deviceName, fingerprint, link.log);
    }
    if (result != WL_OK) {
        link.log.Line("ND_Open()", nullptr, "open %s (%s) failed: %d", target.deviceName.c_str(),
                      link.usingSsl ? "TLS" : "plain", result);
        return result;
    }
    // What can fail comes first; the link takes its parts without throwing.
    std::unique_ptr<FrameReader> reader(new FrameReader(*stream, TheCancel(), link.log));
    link.target = std::move(target);
    link.stream = std::move(stream);
    link.reader = std::move(reader);
    rollback.kept = true;
    link.broken = WL_OK;
    link.awaitingReply = false;
    link.lastByte = LinkClock::now();
    link.log.Line("ND_Open()", nullptr, "open %s (%s)", link.target.deviceName.c_str(),
                  link.usingSsl ? "TLS" : "plain");
    return WL_OK;
}

void RecordFailure(Link &link, int32_t result, uint32_t waitedMs)
{
    link.lastFailure = result;
    link.lastFailureWaitedMs = waitedMs;
}

// What every call that uses the stream gives when it cannot: WL_E_NOT_OPEN
// without a link, the failure that broke it on a broken one, else WL_OK (0).
int32_t UnusableLink(const Link &link)
{
    if (!link.stream)
        return WL_E_NOT_OPEN;
    return link.broken;
}

// Sends one frame; a failure breaks the link (part of a frame may be out).
int32_t SendFrame(Link &link, FrameType type, const uint8_t *payload, uint32_t length,
                  Deadline until)
{
    // Commands and inquiries are short: their frame is built on the stack
    // (an allocation per exchange shows in the exchange rate).
    uint8_t small[kFrameHeaderSize + 256];
    std::vector<uint8_t> large;
    uint8_t *frame = small;
    if (length > sizeof(small) - kFrameHeaderSize) {
        large.resize(kFrameHeaderSize + length);
        frame = large.data();
    }
    EncodeFrameHeader(type, length, frame);
    if (length > 0)
        std::copy(payload, payload + length, frame + kFrameHeaderSize);
    int32_t result = link.stream->Send(frame, kFrameHeaderSize + length, until);
    if (result != WL_OK) {
        link.broken = result;
        RecordFailure(link, result, 0);
        link.log.Line("ND_Write()", nullptr, "sending a frame of %u bytes failed: %d", length,
                      result);
    }
    return result;
}

// The host cancelled: the device is told with a cancel frame (best effort).
void TellDeviceOfCancel(Link &link, const char *caller)
{
    link.log.Line(caller, nullptr, "cancelled by the host");
    SendFrame(link, FRAME_CANCEL, nullptr, 0, DeadlineAfter(link.settings.readSliceMs));
}

// How long a read may go without a byte: the reply limit while a request
// waits for its answer (never above the stall limit), else the stall limit.
uint32_t ByteLimitMs(const Link &link)
{
    const LinkSettings &settings = link.settings;
    if (link.awaitingReply && settings.replyLimitMs < settings.stallLimitMs)
        return settings.replyLimitMs;
    return settings.stallLimitMs;
}

// The common tail of ND_Read and ND_Read_ReceiveHeader; limitMs is the byte
// limit the read had.
int32_t FinishRead(Link &link, const char *caller, int32_t result, uint32_t limitMs)
{
    if (result == WL_OK)
        link.awaitingReply = false;
    if (result == WL_CANCELLED) {
        if (link.reader->deviceCancelled())
            link.log.Line(caller, nullptr, "cancelled by the device");
        else
            TellDeviceOfCancel(link, caller);
    } else if (result == WL_E_TIMEOUT) {
        // A late answer would be taken for the answer to the next request:
        // the link has lost its place in the stream.
        link.broken = result;
        RecordFailure(link, result, limitMs);
        link.log.Line(caller, nullptr, "no byte from the device for %u ms", limitMs);
    } else if (result < 0) {
        link.broken = result;
        RecordFailure(link, result, 0);
        link.log.Line(caller, nullptr, "the link failed: %d%s", result,
                      result == WL_E_PEER_CLOSED ? " (the device closed the connection)" : "");
    }
    return result;
}

// Checks shared by the reads: 0 to go on, else the result.
int32_t StartRead(Link &link, const char *caller, int32_t retry)
{
    if (const int32_t unusable = UnusableLink(link))
        return unusable;
    if (retry == 0)
        link.lastByte = LinkClock::now();
    // A cancel that came while no read was waiting ends the next one.
    if (TheCancel().Take()) {
        TellDeviceOfCancel(link, caller);
        return WL_CANCELLED;
    }
    return WL_OK;
}

}  // namespace

extern "C" int32_t WIRELINK_CALL ND_SetUsingSSL(int32_t flag)
{
    const auto body = [&]() -> int32_t {
        TheLink().usingSsl = flag != 0;
        return WL_OK;
    };
    return GuardBoundary(TheLink().log.writer(), kLinkModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t WIRELINK_CALL ND_Open(const char *portName, uint32_t *pError)
{
    const auto body = [&]() -> int32_t { return OpenLink(TheLink(), portName); };
    // *pError is the result's, an internal failure's (WL_E_IO) too.
    const int32_t result =
        GuardBoundary(TheLink().log.writer(), kLinkModuleName, __func__, WL_E_IO, body);
    if (pError)
        *pError = result < 0 ? static_cast<uint32_t>(-result) : 0;
    return result;
}

extern "C" int32_t WIRELINK_CALL ND_Write(const void *data, uint32_t length, void *overlapped)
{
    const auto body = [&]() -> int32_t {
        Link &link = TheLink();
        if (const int32_t unusable = UnusableLink(link))
            return unusable;
        if (overlapped != nullptr || data == nullptr || length == 0 || length > kMaxFramePayload)
            return WL_E_INVALID_ARG;
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        if (link.settings.traceWire)
            link.log.Line("ND_Write()", nullptr, "SEND %u bytes: %s", length,
                          DescribePayload(bytes, length).c_str());
        const int32_t sent =
            SendFrame(link, FRAME_DATA, bytes, length, DeadlineAfter(link.settings.stallLimitMs));
        if (sent == WL_OK)
            link.awaitingReply = true;
        return sent;
    };
    return GuardBoundary(TheLink().log.writer(), kLinkModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t WIRELINK_CALL ND_Read(void *buffer, uint32_t *count, void *overlapped,
                                         int32_t retry)
{
    const auto body = [&]() -> int32_t {
        Link &link = TheLink();
        if (count == nullptr)
            return WL_E_INVALID_ARG;
        uint32_t capacity = *count;
        *count = 0;
        int32_t started = StartRead(link, "ND_Read()", retry);
        if (started != WL_OK)
            return started;
        if (buffer == nullptr || overlapped != nullptr || capacity == 0)
            return WL_E_INVALID_ARG;
        const uint32_t limitMs = ByteLimitMs(link);
        ReadBudget budget(link.settings.readSliceMs, limitMs, &link.lastByte);
        uint8_t *bytes = static_cast<uint8_t *>(buffer);
        int32_t result = link.reader->ReadPayload(bytes, capacity, count, budget);
        if (result == WL_OK && link.settings.traceWire)
            link.log.Line("ND_Read()", nullptr, "RECV %u bytes: %s", *count,
                          DescribePayload(bytes, *count).c_str());
        return FinishRead(link, "ND_Read()", result, limitMs);
    };
    return GuardBoundary(TheLink().log.writer(), kLinkModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t WIRELINK_CALL ND_Read_ReceiveHeader(uint32_t requestedSize,
                                                       uint32_t *receivedSize, int32_t retry)
{
    const auto body = [&]() -> int32_t {
        Link &link = TheLink();
        if (receivedSize == nullptr)
            return WL_E_INVALID_ARG;
        *receivedSize = 0;
        int32_t started = StartRead(link, "ND_Read_ReceiveHeader()", retry);
        if (started != WL_OK)
            return started;
        const uint32_t limitMs = ByteLimitMs(link);
        ReadBudget budget(link.settings.readSliceMs, limitMs, &link.lastByte);
        int32_t result = link.reader->PeekLength(receivedSize, budget);
        if (result == WL_OK && link.settings.traceWire)
            link.log.Line("ND_Read_ReceiveHeader()", nullptr,
                          "frame of %u bytes ahead (%u requested)", *receivedSize, requestedSize);
        return FinishRead(link, "ND_Read_ReceiveHeader()", result, limitMs);
    };
    return GuardBoundary(TheLink().log.writer(), kLinkModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t WIRELINK_CALL ND_DiscardFrame(void)
{
    const auto body = [&]() -> int32_t {
        Link &link = TheLink();
        if (const int32_t unusable = UnusableLink(link))
            return unusable;
        const uint32_t dropped = link.reader->DropFrameRest();
        if (dropped > 0)
            link.log.Line("ND_DiscardFrame()", nullptr, "dropping the last %u bytes of a frame",
                          dropped);
        return WL_OK;
    };
    return GuardBoundary(TheLink().log.writer(), kLinkModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t WIRELINK_CALL ND_Close(void)
{
    const auto body = [&]() -> int32_t {
        Link &link = TheLink();
        if (!link.stream)
            return WL_E_NOT_OPEN;
        // A TLS close notify may go out on a healthy link; a broken one just closes.
        if (link.broken == WL_OK)
            link.stream->Shutdown(DeadlineAfter(link.settings.readSliceMs));
        CloseStream(link);
        link.log.Line("ND_Close()", nullptr, "closed %s", link.target.deviceName.c_str());
        return WL_OK;
    };
    return GuardBoundary(TheLink().log.writer(), kLinkModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t WIRELINK_CALL ND_Cancel(void)
{
    // Not the link's writer: ND_Cancel may come from another thread.
    static CLogwriter unlogged;
    const auto body = [&]() -> int32_t {
        TheCancel().Raise();
        return WL_OK;
    };
    return GuardBoundary(unlogged, kLinkModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t WIRELINK_CALL ND_GetLastFailure(int32_t *result, uint32_t *waitedMs)
{
    const auto body = [&]() -> int32_t {
        const Link &link = TheLink();
        if (result == nullptr)
            return WL_E_INVALID_ARG;
        *result = link.lastFailure;
        if (waitedMs != nullptr)
            *waitedMs = link.lastFailureWaitedMs;
        return WL_OK;
    };
    return GuardBoundary(TheLink().log.writer(), kLinkModuleName, __func__, WL_E_IO, body);
}
