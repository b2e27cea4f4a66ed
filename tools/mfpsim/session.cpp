#include "session.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "reply_format.h"

namespace mfpsim {
namespace {

// One frame the host sent, as it was read.
struct InFrame {
    FrameType type = FRAME_DATA;
    std::string payload;
    uint64_t number = 0;  // its place among the frames received since start
};

// The frames of one connection: read from the link, or those read while
// image data went out and kept for after it.
class FrameSource {
public:
    FrameSource(ByteLink &link, uint64_t connection, SimState &state)
        : link_(link),
          connection_(connection),
          state_(state)
    {
    }

    // The next frame, recorded in the transcript as it is read. False when
    // the connection ends (closed, stopped, or a header that breaks the
    // framing: a device cannot resynchronise on a broken stream, it drops it).
    bool Next(InFrame *frame)
    {
        if (!kept_.empty()) {
            *frame = std::move(kept_.front());
            kept_.pop_front();
            return true;
        }
        return Read(frame);
    }

    // While image data goes out: whether the host sent a cancel frame. Other
    // frames that came meanwhile are kept for Next. False when the
    // connection ends (*ended).
    bool CancelArrived(bool *ended)
    {
        bool cancelled = false;
        while (link_.Readable()) {
            InFrame frame;
            if (!Read(&frame)) {
                *ended = true;
                return cancelled;
            }
            if (frame.type == FRAME_CANCEL)
                cancelled = true;
            else
                kept_.push_back(std::move(frame));
        }
        return cancelled;
    }

private:
    bool Read(InFrame *frame)
    {
        uint8_t header[kFrameHeaderSize];
        if (link_.ReadExact(header, sizeof header) != ByteLink::Status::Ok)
            return false;
        FrameHeader decoded = {};
        if (!DecodeFrameHeader(header, &decoded)) {
            if (state_.log)
                state_.log("a frame header that breaks the framing; closing the connection");
            return false;
        }
        frame->type = decoded.type;
        frame->payload.assign(decoded.length, '\0');
        if (decoded.length > 0 && link_.ReadExact(reinterpret_cast<uint8_t *>(&frame->payload[0]),
                                                  decoded.length) != ByteLink::Status::Ok)
            return false;
        // Under the lock, so the frame's number is its place among the
        // frames received in the transcript, whichever port it came on.
        std::lock_guard<std::mutex> lock(state_.mutex);
        frame->number = ++state_.framesReceived;
        state_.transcript.Add({Direction::Received, frame->type, frame->payload, connection_});
        return true;
    }

    ByteLink &link_;
    uint64_t connection_;
    SimState &state_;
    std::deque<InFrame> kept_;
};

struct Reply {
    std::vector<OutFrame> frames;
    std::unique_ptr<ImageStream> stream;  // image data to follow the frames
    std::vector<uint32_t> delaysMs;
    std::optional<Fault> fault;  // the first fault that changes the reply
};

// Answers request and takes the faults that select it, under the lock.
Reply Prepare(const Request &request, uint64_t requestNumber, const ConnectionInfo &connection,
              SimState &state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    Reply reply;
    reply.frames = state.model.Answer(request, connection);
    reply.stream = state.model.TakeStream();
    for (Fault &fault : state.faults) {
        if (!FaultMatches(fault, request, requestNumber))
            continue;
        if (fault.times > 0)
            --fault.times;
        if (fault.action == FaultAction::Delay)
            reply.delaysMs.push_back(fault.ms);
        else if (!reply.fault)
            reply.fault = fault;
    }
    return reply;
}

// Sends frames as one byte stream cut after limit bytes. Each frame whose
// header goes out whole is recorded first, with the payload bytes that are to
// follow it: recorded before the write, so a client that has read a reply
// finds it in the transcript. A frame's header may announce more than is sent
// (announced[i] overrides its length).
ByteLink::Status SendFrames(ByteLink &link, const std::vector<OutFrame> &frames,
                            const std::vector<uint32_t> &announced, size_t limit,
                            uint64_t connection, Transcript &transcript)
{
    size_t budget = limit;
    for (size_t i = 0; i < frames.size() && budget > 0; ++i) {
        const OutFrame &frame = frames[i];
        uint8_t header[kFrameHeaderSize];
        EncodeFrameHeader(frame.type, announced[i], header);
        const size_t headerPart = std::min(budget, kFrameHeaderSize);
        budget -= headerPart;
        const size_t payloadPart = std::min(budget, frame.payload.size());
        budget -= payloadPart;
        if (headerPart == kFrameHeaderSize)
            transcript.Add(
                {Direction::Sent, frame.type, frame.payload.substr(0, payloadPart), connection});
        ByteLink::Status status = link.WriteAll(header, headerPart);
        if (status == ByteLink::Status::Ok)
            status =
                link.WriteAll(reinterpret_cast<const uint8_t *>(frame.payload.data()), payloadPart);
        if (status != ByteLink::Status::Ok)
            return status;
    }
    return ByteLink::Status::Ok;
}

std::vector<uint32_t> LengthsOf(const std::vector<OutFrame> &frames)
{
    std::vector<uint32_t> lengths;
    lengths.reserve(frames.size());
    for (const OutFrame &frame : frames)
        lengths.push_back(static_cast<uint32_t>(frame.payload.size()));
    return lengths;
}

// Image bytes of one transfer that the transcript keeps; the frames beyond
// are recorded without the bytes past it, so a large page costs no memory.
constexpr size_t kImageBytesKept = 4 << 20;

// Sends the image data of stream frame by frame and acts on its faults.
// Before each step it looks for the host's cancel frame: the page then ends
// with its zero-length frame and the transfer stops (the frame in progress
// goes out whole first, as a device cannot take back what it began). False
// when the connection is to close.
bool SendStream(ByteLink &link, FrameSource &from, ImageStream &stream, uint64_t connection,
                SimState &state)
{
    size_t kept = 0;
    std::string payload;
    int32_t error = 0;
    for (;;) {
        bool ended = false;
        if (from.CancelArrived(&ended))
            stream.StopForHost();
        if (ended)
            return false;
        switch (stream.Next(&payload, &error)) {
        case ImageStream::Step::Frame: {
            uint8_t header[kFrameHeaderSize];
            EncodeFrameHeader(FRAME_DATA, static_cast<uint32_t>(payload.size()), header);
            const size_t keep = std::min(payload.size(), kImageBytesKept - kept);
            kept += keep;
            state.transcript.Add(
                {Direction::Sent, FRAME_DATA, payload.substr(0, keep), connection});
            if (link.WriteAll(header, sizeof header) != ByteLink::Status::Ok ||
                link.WriteAll(reinterpret_cast<const uint8_t *>(payload.data()), payload.size()) !=
                    ByteLink::Status::Ok)
                return false;
            break;
        }
        case ImageStream::Step::PushError: {
            // On the stack before the frame that ends the page, so the
            // library's read of the current error after it finds it.
            std::lock_guard<std::mutex> lock(state.mutex);
            state.model.PushError(error);
            break;
        }
        case ImageStream::Step::Cancel: {
            const std::vector<OutFrame> cancel = {{FRAME_CANCEL, std::string()}};
            return SendFrames(link, cancel, LengthsOf(cancel), SIZE_MAX, connection,
                              state.transcript) == ByteLink::Status::Ok;
        }
        case ImageStream::Step::Close:
            return false;
        case ImageStream::Step::Pause:
            if (!link.Pause(stream.pauseMs()))
                return false;
            break;
        case ImageStream::Step::Stall:
        case ImageStream::Step::Done:
            return true;
        }
    }
}

// Sends reply as its fault says, then the image data it began (only when
// no fault took the reply's place). False when the connection is to close.
bool Send(ByteLink &link, FrameSource &from, Reply reply, uint64_t connection, SimState &state)
{
    Transcript &transcript = state.transcript;
    for (uint32_t ms : reply.delaysMs) {
        if (!link.Pause(ms))
            return false;
    }
    const size_t all = SIZE_MAX;
    if (!reply.fault) {
        if (SendFrames(link, reply.frames, LengthsOf(reply.frames), all, connection, transcript) !=
            ByteLink::Status::Ok)
            return false;
        return !reply.stream || SendStream(link, from, *reply.stream, connection, state);
    }
    const Fault &fault = *reply.fault;
    switch (fault.action) {
    case FaultAction::Delay:
    case FaultAction::Stall:
        return true;
    case FaultAction::Malformed: {
        const std::vector<OutFrame> garbage = {{FRAME_DATA, GrammarBreakingReply()}};
        return SendFrames(link, garbage, LengthsOf(garbage), all, connection, transcript) ==
               ByteLink::Status::Ok;
    }
    case FaultAction::Cancel: {
        const std::vector<OutFrame> cancel = {{FRAME_CANCEL, std::string()}};
        return SendFrames(link, cancel, LengthsOf(cancel), all, connection, transcript) ==
               ByteLink::Status::Ok;
    }
    case FaultAction::EmptyAfter: {
        std::vector<OutFrame> frames = reply.frames;
        frames.push_back({FRAME_DATA, std::string()});
        if (SendFrames(link, frames, LengthsOf(frames), all, connection, transcript) !=
            ByteLink::Status::Ok)
            return false;
        return !reply.stream || SendStream(link, from, *reply.stream, connection, state);
    }
    case FaultAction::CloseAfter:
        SendFrames(link, reply.frames, LengthsOf(reply.frames), fault.bytes, connection,
                   transcript);
        return false;
    case FaultAction::Truncate:
        if (!reply.frames.empty()) {
            // The header announces the whole payload; fewer bytes follow.
            const std::vector<OutFrame> first = {reply.frames.front()};
            const uint32_t length = static_cast<uint32_t>(first[0].payload.size());
            const size_t sent = std::min<size_t>(fault.bytes, length == 0 ? 0 : length - 1);
            SendFrames(link, first, {length}, kFrameHeaderSize + sent, connection, transcript);
        }
        return false;
    }
    return false;
}

// Serves requests until the connection ends.
void ServeRequests(ByteLink &link, const ConnectionInfo &info, SimState &state)
{
    const uint64_t connection = info.number;
    FrameSource from(link, connection, state);
    InFrame frame;
    while (from.Next(&frame)) {
        if (frame.type == FRAME_CANCEL)
            continue;  // nothing is being transferred that could stop
        const Request request = ParseRequest(
            reinterpret_cast<const uint8_t *>(frame.payload.data()), frame.payload.size());
        if (request.type == RequestType::Unparsed && state.log)
            state.log("request not understood (" + request.problem + ")");
        if (!Send(link, from, Prepare(request, frame.number, info, state), connection, state))
            return;
    }
}

}  // namespace

void ServeConnection(ByteLink &link, const ConnectionInfo &connection, SimState &state)
{
    ServeRequests(link, connection, state);
    std::lock_guard<std::mutex> lock(state.mutex);
    state.model.ConnectionClosed(connection.number);
}

}  // namespace mfpsim
