// Uploads: the request sent, the replies the device plays and the bytes the
// caller gets, including records that arrive short, long or oversized.
#include <cstdlib>

#include "box_block.h"
#include "exchange.h"
#include "exchange_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::ReadCapacities;
using scripted_transport::Script;
using scripted_transport::Writes;

// Drives the two uploads through scripted replies and compares results, bytes, requests and read
// capacities. SD_Upload fills a buffer the caller owns, using one read with room for header and
// record, repeated while the transport is pending. SD_Upload2 hands out a block that goes back
// through SD_ReleaseCallerBlock; it reads a head first and fetches the missing part of the record
// separately. In both, the size announced in the header decides how much is delivered, and a
// failed write ends the call before it reads.
constexpr char kGuard = '#';

// SD_Upload of kind 257 into a buffer of Length bytes (ESC *s257U is sent).
struct UploadCase {
    const char *name;
    std::vector<ScriptedReply> script;
    uint32_t length;
    HRESULT result;
    std::string data;  // what the caller's buffer starts with; the rest is untouched
};

// The number between t and W is the announced length. Unlike the text inquiry, the upload adds no
// NUL, so four bytes fill a buffer of 4 and zero bytes pass through as data. In BytesBeforeEsc the
// letters ahead of ESC are W, which must not be taken for the end of the header.
const UploadCase kUploadCases[] = {
    {"Record", {{WL_OK, Esc("*s257t5Whello")}}, 16, S_OK, "hello"},
    {"Empty", {{WL_OK, Esc("*s257t0W")}}, 16, S_OK, ""},
    {"ZeroBytes",
     {{WL_OK, Esc("*s257t4W") + std::string("a\0b\0", 4)}},
     16,
     S_OK,
     std::string("a\0b\0", 4)},
    {"FillsTheBuffer", {{WL_OK, Esc("*s257t4Wabcd")}}, 4, S_OK, "abcd"},
    {"LongerThanTheBufferIsCut",
     {{WL_OK, Esc("*s257t20W") + std::string(20, 'r')}},
     16,
     S_OK,
     std::string(16, 'r')},
    {"BytesBeyondTheAnnouncedLength", {{WL_OK, Esc("*s257t3Whello")}}, 16, S_OK, "hel"},
    {"BytesBeforeEsc", {{WL_OK, "WW" + Esc("*s257t2Wok")}}, 16, S_OK, "ok"},
    {"AnnouncedMoreThanArrived", {{WL_OK, Esc("*s257t9Whello")}}, 16, E_FAIL, ""},
    {"NegativeLength", {{WL_OK, Esc("*s257t-2Whello")}}, 16, E_FAIL, ""},
    {"NotSupported", {{WL_OK, Esc("*s257tN")}}, 16, S_FALSE, ""},
    {"WrongReplyLetter", {{WL_OK, Esc("*s257p5Whello")}}, 16, E_FAIL, ""},
    {"WrongKindEchoed", {{WL_OK, Esc("*s258t5Whello")}}, 16, E_FAIL, ""},
    {"EmptyReplyFails", {{WL_OK, ""}}, 16, E_FAIL, ""},
    {"Pending", {{WL_PENDING}, {WL_OK, Esc("*s257t2Wok")}}, 16, S_OK, "ok"},
    {"Cancelled", {{WL_CANCELLED}}, 16, WL_CANCELLED, ""},
    {"ReadFails", {{WL_E_RESET}}, 16, WL_E_RESET, ""},
};

TEST_F(ExchangeTest, UploadReplies)
{
    for (const UploadCase &c : kUploadCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.script);
        std::string buffer(c.length + 4, kGuard);
        int32_t received = -1;
        EXPECT_EQ(SD_Upload(TOLVEX_UPLOAD_BOX_INFO, reinterpret_cast<uint8_t *>(&buffer[0]),
                            c.length, &received),
                  c.result);
        EXPECT_EQ(received, static_cast<int32_t>(c.data.size()));
        EXPECT_EQ(buffer.substr(0, c.data.size()), c.data);
        EXPECT_EQ(buffer.substr(c.data.size()), std::string(buffer.size() - c.data.size(), kGuard));
        EXPECT_EQ(Writes(), std::vector<std::string>{Esc("*s257U")});
        // One read with room for the record and its header.
        EXPECT_EQ(ReadCapacities().front(), c.length + kReplyCapacity);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

TEST_F(ExchangeTest, UploadRefusesBeforeSending)
{
    int32_t received = -1;
    uint8_t byte = 0;
    EXPECT_EQ(SD_Upload(TOLVEX_UPLOAD_BOX_INFO, &byte, static_cast<uint32_t>(kMaxUploadSize) + 1,
                        &received),
              E_INVALIDARG);
    EXPECT_EQ(SD_Upload(TOLVEX_UPLOAD_BOX_INFO, nullptr, 4, &received), E_INVALIDARG);
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ExchangeTest, UploadWriteFailureEndsBeforeReading)
{
    scripted_transport::ScriptWriteResults({WL_E_PEER_CLOSED});
    uint8_t buffer[4] = {};
    int32_t received = -1;
    EXPECT_EQ(SD_Upload(TOLVEX_UPLOAD_BOX_INFO, buffer, sizeof buffer, &received),
              WL_E_PEER_CLOSED);
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(ReadCapacities().empty());
}

// SD_Upload2 of kind 257: the head is read with capacity 256, the rest of
// the record with one read of exactly the missing count.
struct Upload2Case {
    const char *name;
    std::vector<ScriptedReply> script;
    HRESULT result;
    std::string data;  // the record handed out; empty: a null buffer
    // The capacity of each read in order, repeats included. {256, 2, 2} is the head, the two
    // missing bytes answered with WL_PENDING, and the same two asked for again.
    std::vector<uint32_t> capacities;
};

// Too long for one head read: 241 bytes come with the head, and 300 - 241 leaves 59 for the next.
// It has to stay above kUpload2Cases, which copies it, because both are initialised in the order
// of their definitions.
const std::string kLong(300, 'L');

// A header reads size:count/total between t and W. A rest that arrives short is not asked for
// again: with 10 announced and "hel" in the head, 7 are requested, 2 arrive and the upload fails.
// 16777217 is 2^24 + 1 and is refused from the head alone, without a second read.
const Upload2Case kUpload2Cases[] = {
    {"RecordInTheHead", {{WL_OK, Esc("*s257t5:1/1Whello")}}, S_OK, "hello", {256}},
    {"SizeZero", {{WL_OK, Esc("*s257t0:0/0W")}}, S_OK, "", {256}},
    {"HeadCarriesMoreThanTheSize", {{WL_OK, Esc("*s257t3:1/1Whello")}}, S_OK, "hel", {256}},
    {"RestInItsOwnReply",
     {{WL_OK, Esc("*s257t5:1/1W")}, {WL_OK, "hello"}},
     S_OK,
     "hello",
     {256, 5}},
    // ESC *s257t300:1/1W is 15 bytes; the head read takes 241 data bytes.
    {"OneReplyReadInPieces", {{WL_OK, Esc("*s257t300:1/1W") + kLong}}, S_OK, kLong, {256, 59}},
    {"RestAfterPending",
     {{WL_OK, Esc("*s257t5:1/1Whel")}, {WL_PENDING}, {WL_OK, "lo"}},
     S_OK,
     "hello",
     {256, 2, 2}},
    {"RestArrivesShort", {{WL_OK, Esc("*s257t10:1/1Whel")}, {WL_OK, "lo"}}, E_FAIL, "", {256, 7}},
    {"RestCancelled",
     {{WL_OK, Esc("*s257t5:1/1Whel")}, {WL_CANCELLED}},
     WL_CANCELLED,
     "",
     {256, 2}},
    {"RestReadFails",
     {{WL_OK, Esc("*s257t5:1/1Whel")}, {WL_E_PEER_CLOSED}},
     WL_E_PEER_CLOSED,
     "",
     {256, 2}},
    {"SizeAboveTheLimit", {{WL_OK, Esc("*s257t16777217:1/1W")}}, E_FAIL, "", {256}},
    {"NegativeSize", {{WL_OK, Esc("*s257t-5:1/1Whello")}}, E_FAIL, "", {256}},
    {"NotSupported", {{WL_OK, Esc("*s257tN")}}, S_FALSE, "", {256}},
    {"NoCount", {{WL_OK, Esc("*s257t5Whello")}}, E_FAIL, "", {256}},
    {"WrongReplyLetter", {{WL_OK, Esc("*s257p5:1/1Whello")}}, E_FAIL, "", {256}},
    {"EmptyHeadFails", {{WL_OK, ""}}, E_FAIL, "", {256}},
    {"HeadCancelled", {{WL_CANCELLED}}, WL_CANCELLED, "", {256}},
};

TEST_F(ExchangeTest, Upload2Replies)
{
    for (const Upload2Case &c : kUpload2Cases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.script);
        static uint8_t sentinel;
        uint8_t *buffer = &sentinel;  // must be overwritten
        int32_t size = -1, count = -1, total = -1;
        EXPECT_EQ(SD_Upload2(TOLVEX_UPLOAD_BOX_INFO, &buffer, &size, &count, &total), c.result);
        EXPECT_EQ(size, static_cast<int32_t>(c.data.size()));
        if (c.data.empty()) {
            EXPECT_EQ(buffer, nullptr);
        } else {
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), size), c.data);
        }
        SD_ReleaseCallerBlock(buffer);
        EXPECT_EQ(Writes(), std::vector<std::string>{Esc("*s257U")});
        EXPECT_EQ(ReadCapacities(), c.capacities);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

TEST_F(ExchangeTest, Upload2ReportsCountAndTotal)
{
    Script({{WL_OK, Esc("*s256t2:3/7Wok")}});
    uint8_t *buffer = nullptr;
    int32_t size = 0, count = 0, total = 0;
    EXPECT_EQ(SD_Upload2(TOLVEX_UPLOAD_DOCUMENT_INFO, &buffer, &size, &count, &total), S_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(total, 7);
    SD_ReleaseCallerBlock(buffer);
    EXPECT_EQ(Writes(), std::vector<std::string>{Esc("*s256U")});
}

TEST_F(ExchangeTest, Upload2WriteFailureEndsBeforeReading)
{
    scripted_transport::ScriptWriteResults({WL_E_NOT_OPEN});
    uint8_t *buffer = nullptr;
    int32_t size = -1, count = -1, total = -1;
    EXPECT_EQ(SD_Upload2(TOLVEX_UPLOAD_BOX_INFO, &buffer, &size, &count, &total), WL_E_NOT_OPEN);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(ReadCapacities().empty());
}

}  // namespace
