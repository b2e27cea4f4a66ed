// The active job query against the scripted transport: its request, the
// reply cases (the length text, its ':' and the 'W' only within the bytes
// that arrived; never more records than the caller's buffer holds), and the
// first job's ID and page number.
#include <cstring>
#include <vector>

#include "Tolvex.h"
#include "box_test_fixture.h"

namespace {

using scripted_transport::ReadCapacities;
using scripted_transport::Writes;

constexpr size_t kRecord = sizeof(ACTIVEJOBINFO);

// A record whose every byte is its index + 1 (so records differ).
Bytes JobRecords(size_t count)
{
    Bytes bytes;
    for (size_t i = 0; i < count; ++i)
        bytes += Bytes(kRecord, static_cast<char>(i + 1));
    return bytes;
}

Bytes JobReply(int32_t function, const std::string &head, const Bytes &data)
{
    return Esc("*s302:" + std::to_string(function) + "t" + head) + data;
}

struct JobCase {
    const char *name;
    int32_t num;  // records the caller's buffer holds
    Replies replies;
    HRESULT result;
    int32_t numAfter;
    Bytes filled;  // the buffer's first bytes after the call
};

TEST_F(BoxTest, ActiveJobReplyCases)
{
    const Bytes one = JobRecords(1);
    const Bytes two = JobRecords(2);
    const JobCase cases[] = {
        {"One", 1, {{WL_OK, JobReply(1, "599:1/1W", one)}}, S_OK, 1, one},
        // The count follows the length; the copy stops at the buffer.
        {"MoreThanTheBufferHolds", 1, {{WL_OK, JobReply(1, "1198:2/2W", two)}}, S_OK, 2, one},
        {"IntegerDivision", 2, {{WL_OK, JobReply(1, "600:1/1W", one + "x")}}, S_OK, 1, one + "x"},
        {"NineDigits", 1, {{WL_OK, JobReply(1, "000000599:1/1W", one)}}, S_OK, 1, one},
        {"TenDigits", 3, {{WL_OK, JobReply(1, "0000000599:1/1W", one)}}, S_OK, 3, one},
        {"NoColon", 3, {{WL_OK, JobReply(1, "599W", one)}}, S_OK, 3, one},
        {"NotDigits", 3, {{WL_OK, JobReply(1, "5x9:1/1W", one)}}, S_OK, 3, one},
        {"EmptyLength", 3, {{WL_OK, JobReply(1, ":1/1W", one)}}, S_OK, 3, one},
        {"LengthZero", 3, {{WL_OK, JobReply(1, "0:0/0W", "")}}, S_OK, 3, ""},
        {"NoT", 3, {{WL_OK, Esc("*s302:1d599:1/1W") + one}}, S_OK, 3, one},
        {"NoW", 1, {{WL_OK, JobReply(1, "599:1/1V", one)}}, S_OK, 1, ""},
        // The length text stops at the bytes that arrived.
        {"CutInTheLength", 3, {{WL_OK, Esc("*s302:1t59")}}, S_OK, 3, ""},
        // The reply ended with its frame: nothing more is read for it.
        {"FewerBytesThanAnnounced", 2, {{WL_OK, JobReply(1, "1198:2/2W", one)}}, S_OK, 2, one},
        {"NoBytes", 2, {{WL_OK, ""}}, S_OK, 2, ""},
        {"ReadFails", 2, {{WL_E_PEER_CLOSED}}, WL_E_PEER_CLOSED, 2, ""},
        {"Cancelled", 2, {{WL_CANCELLED}}, WL_CANCELLED, 2, ""},
        {"NoRecordsAsked", 0, {{WL_OK, JobReply(1, "599:1/1W", one)}}, S_OK, 1, ""},
    };
    for (const JobCase &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.replies);
        // One record more than the caller says, to see nothing lands there.
        Bytes buffer((static_cast<size_t>(c.num) + 1) * kRecord, '\xEE');
        int32_t num = c.num;
        EXPECT_EQ(SD_GetActiveJob(1, &num, reinterpret_cast<ACTIVEJOBINFO *>(&buffer[0])),
                  c.result);
        EXPECT_EQ(num, c.numAfter);
        const size_t room = static_cast<size_t>(c.num) * kRecord;
        EXPECT_EQ(buffer.substr(0, c.filled.size()), c.filled);
        EXPECT_EQ(buffer.substr(c.filled.size(), room - c.filled.size()),
                  Bytes(room - c.filled.size(), '\0'));
        EXPECT_EQ(buffer.substr(room), Bytes(kRecord, '\xEE'));
        EXPECT_EQ(Writes(), Sent{Esc("*s302:1U")});
        // One read: what it did not take of the frame is dropped, unread.
        EXPECT_EQ(ReadCapacities(), std::vector<uint32_t>{static_cast<uint32_t>(room + 256)});
        // Nothing of the reply is left for the next exchange.
        EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
    }
}

TEST_F(BoxTest, ActiveJobDropsWhatDidNotFitTheRecords)
{
    // Five jobs for a caller who holds one: the reply's frame is longer than
    // the read's capacity, and the rest of it is dropped.
    const Bytes five = JobRecords(5);
    Fresh({{WL_OK, JobReply(2, "2995:5/5W", five)}, {WL_OK, Esc("*s21003d3V")}});
    Bytes buffer(kRecord, '\xEE');
    int32_t num = 1;
    EXPECT_EQ(SD_GetActiveJob(2, &num, reinterpret_cast<ACTIVEJOBINFO *>(&buffer[0])), S_OK);
    EXPECT_EQ(num, 5);
    EXPECT_EQ(buffer, five.substr(0, kRecord));
    // The next exchange reads its own reply.
    uint32_t boxes = 0;
    EXPECT_EQ(SD_GetNumberOfBoxes(&boxes), S_OK);
    EXPECT_EQ(boxes, 3u);
}

TEST_F(BoxTest, ActiveJobRefusesWhatItCannotHold)
{
    ACTIVEJOBINFO job{};
    int32_t negative = -1;
    int32_t tooMany = 28009;
    int32_t some = 1;
    Fresh({});
    EXPECT_EQ(SD_GetActiveJob(2, nullptr, &job), E_INVALIDARG);
    EXPECT_EQ(SD_GetActiveJob(2, &negative, &job), E_INVALIDARG);
    EXPECT_EQ(SD_GetActiveJob(2, &tooMany, &job), E_INVALIDARG);
    EXPECT_EQ(SD_GetActiveJob(2, &some, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(BoxTest, FirstJobsIdAndPage)
{
    Bytes record(kRecord, '\0');
    const uint8_t id[4] = {0x78, 0x56, 0x34, 0x12};
    std::memcpy(&record[0], id, 4);
    record[554] = '\x03';
    record[555] = '\x02';
    const struct {
        const char *name;
        Replies replies;
        int32_t jobId;
        int32_t page;
    } cases[] = {
        {"Job", {{WL_OK, JobReply(2, "599:1/1W", record)}}, 0x12345678, 0x0203},
        {"NoReplyBytes", {{WL_OK, ""}}, 0, 0},
        {"ReadFails", {{WL_E_PEER_CLOSED}}, 0, 0},
        {"NoData", {{WL_OK, JobReply(2, "0:0/0W", "")}}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.replies);
        EXPECT_EQ(SD_GetJobID(), c.jobId);
        EXPECT_EQ(Writes(), Sent{Esc("*s302:2U")});
        Fresh(c.replies);
        EXPECT_EQ(SD_GetPageNum(), c.page);
    }
}

}  // namespace
