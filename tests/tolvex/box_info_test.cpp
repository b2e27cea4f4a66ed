// The box count, the box descriptions handed out in a block, and the type of
// one box, against the scripted transport: the wire bytes, the block rules,
// the refusal table, and how a box type is found.
#include "Tolvex.h"
#include "box_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Writes;

// Sent by both SD_GetBoxInfo2 and SD_GetBoxType, as the type is looked up in the same
// descriptions.
const std::string kBoxInfoRequest = Esc("*s257U");

// An N in place of the number means not supported and gives S_FALSE; a reply that echoes another
// number than 21003 is a failure. A transport error comes back as it is, whereas SD_GetBoxInfo2
// turns a closed connection into E_FAIL.
TEST_F(BoxTest, NumberOfBoxes)
{
    const struct {
        const char *name;
        ScriptedReply reply;
        HRESULT result;
        uint32_t count;
    } cases[] = {
        {"Four", NumberReply("21003", "4"), S_OK, 4},
        {"NotSupported", NumberReply("21003", "N"), S_FALSE, 0},
        {"WrongEcho", NumberReply("21004", "4"), E_FAIL, 0},
        {"ReadFails", {WL_E_PEER_CLOSED}, WL_E_PEER_CLOSED, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh({c.reply});
        // Starts at a value no case expects, which shows that the count is set to 0 on failure
        // too.
        uint32_t count = 99;
        EXPECT_EQ(SD_GetNumberOfBoxes(&count), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(Writes(), Sent{Esc("*s21003E")});
    }
    Fresh({});
    // The null pointer is refused before anything is sent.
    EXPECT_EQ(SD_GetNumberOfBoxes(nullptr), E_INVALIDARG);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(BoxTest, BoxInfoHandsOutTheDescriptionsInABlock)
{
    const Bytes data = BoxDescription(1, 0) + BoxDescription(2, 3);
    Fresh({CountedUploadReply(TOLVEX_UPLOAD_BOX_INFO, data, 2, 5)});
    void *block = reinterpret_cast<void *>(0x1);
    int32_t size = -1;
    int32_t count = -1;
    uint32_t error = kUntouched;
    ASSERT_EQ(SD_GetBoxInfo2(&block, &size, &count, &error), S_OK);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 564);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Bytes(static_cast<char *>(block), 564), data);
    EXPECT_EQ(error, kUntouched);
    EXPECT_EQ(Writes(), Sent{kBoxInfoRequest});
    SD_ReleaseCallerBlock(block);
}

TEST_F(BoxTest, BoxInfoWithoutDataHandsOutNoBlock)
{
    Fresh({CountedUploadReply(TOLVEX_UPLOAD_BOX_INFO, "", 0, 0)});
    void *block = reinterpret_cast<void *>(0x1);
    int32_t size = -1;
    int32_t count = -1;
    EXPECT_EQ(SD_GetBoxInfo2(&block, &size, &count, nullptr), S_OK);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(count, 0);
}

// An error of kUntouched means that the call must leave the caller's error variable alone.
struct BoxInfoRefusalCase {
    const char *name;
    Replies replies;
    HRESULT result;
    uint32_t error;
    Sent sent;
};

std::vector<BoxInfoRefusalCase> BoxInfoCases()
{
    const ScriptedReply notSupported{WL_OK, Esc("*s257tN")};
    std::vector<BoxInfoRefusalCase> cases = {
        // 10011 is passed on by the box selection only.
        {"NotPassedOn", Replies{notSupported} + StatusReplies(10011), S_FALSE, 10007,
         Sent{kBoxInfoRequest} + StatusWrites(10011)},
        {"EmptyStack", Replies{notSupported} + StatusReplies(0), S_FALSE, 10007,
         Sent{kBoxInfoRequest} + StatusWrites(0)},
        {"StatusFails",
         {notSupported, {WL_E_RESET}},
         E_FAIL,
         kUntouched,
         {kBoxInfoRequest, kDepthInquiry}},
        {"Malformed", {{WL_OK, Esc("*s257t10W")}}, E_FAIL, kUntouched, {kBoxInfoRequest}},
        {"SizeZeroWithACount",
         {CountedUploadReply(TOLVEX_UPLOAD_BOX_INFO, "", 1, 1)},
         S_OK,
         kUntouched,
         {kBoxInfoRequest}},
        {"ReadFails", {{WL_E_PEER_CLOSED}}, E_FAIL, kUntouched, {kBoxInfoRequest}},
        {"Cancelled", {{WL_CANCELLED}}, WL_CANCELLED, kUntouched, {kBoxInfoRequest}},
    };
    for (int32_t number : {2, 10003, 10005, 11000, 12001})
        cases.push_back({"PassedOn", Replies{notSupported} + StatusReplies(number), S_FALSE,
                         static_cast<uint32_t>(number),
                         Sent{kBoxInfoRequest} + StatusWrites(number)});
    return cases;
}

TEST_F(BoxTest, BoxInfoRefusalsAndFailures)
{
    for (const BoxInfoRefusalCase &c : BoxInfoCases()) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.error));
        Fresh(c.replies);
        void *block = reinterpret_cast<void *>(0x1);
        int32_t size = -1;
        uint32_t error = kUntouched;
        // The count pointer is optional here, and block and size are cleared whatever the outcome.
        EXPECT_EQ(SD_GetBoxInfo2(&block, &size, nullptr, &error), c.result);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        // Every scripted reply was used, so the library did not stop reading early.
        EXPECT_EQ(PendingReplies(), 0u);
    }
    Fresh({});
    EXPECT_EQ(SD_GetBoxInfo2(nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(BoxTest, BoxInfoThatArrivesShortHandsOutNothing)
{
    // The head announces 282 bytes; 100 come with it and the rest never.
    const Bytes record = BoxDescription(1, 2);
    // The second read fails with 182 bytes still to come; the part that arrived must not be handed
    // out.
    Fresh({{WL_OK, Esc("*s257t282:1/1W") + record.substr(0, 100)}, {WL_E_PEER_CLOSED}});
    void *block = reinterpret_cast<void *>(0x1);
    int32_t size = -1;
    EXPECT_EQ(SD_GetBoxInfo2(&block, &size, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0);
}

// ---- SD_GetBoxType ----

TEST_F(BoxTest, BoxTypeIsTheTypeByteOfThatBoxsDescription)
{
    const struct {
        const char *name;
        Bytes data;
        uint32_t box;
        HRESULT result;
        uint8_t type;
    } cases[] = {
        {"First", BoxDescription(1, 4) + BoxDescription(2, 9), 1, S_OK, 4},
        {"Second", BoxDescription(1, 4) + BoxDescription(2, 9), 2, S_OK, 9},
        {"LargeNumber", BoxDescription(0x01020304, 6), 0x01020304, S_OK, 6},
        // The box number is little-endian, as the record's other fields.
        {"BigEndianDoesNotMatch", BoxDescription(2, 9, true), 2, E_FAIL, 0},
        {"NoSuchBox", BoxDescription(1, 4) + BoxDescription(2, 9), 3, E_FAIL, 0},
        {"NoDescriptions", "", 1, E_FAIL, 0},
        // Only whole descriptions count: the second is cut after its number.
        {"PartialDescription", BoxDescription(1, 4) + BoxDescription(2, 9).substr(0, 260), 2,
         E_FAIL, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh({CountedUploadReply(TOLVEX_UPLOAD_BOX_INFO, c.data, 2, 2)});
        uint8_t type = 0xEE;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_GetBoxType(c.box, &type, &error), c.result);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(error, kUntouched);
        EXPECT_EQ(Writes(), Sent{kBoxInfoRequest});
    }
}

// The first status reading sets the error number and the second can still change the result. In
// SecondStatusFails the caller gets E_FAIL, yet the error keeps the 12001 of the first reading. If
// the first reading fails there is no second one, and a cancelled request reads no status.
TEST_F(BoxTest, BoxTypeRefusedReadsTheStatusTwice)
{
    const ScriptedReply notSupported{WL_OK, Esc("*s257tN")};
    const struct {
        const char *name;
        Replies replies;
        HRESULT result;
        uint32_t error;
        Sent sent;
    } cases[] = {
        {"PassedOn", Replies{notSupported} + StatusReplies(12001) + StatusReplies(12001), S_FALSE,
         12001, Sent{kBoxInfoRequest} + StatusWrites(12001) + StatusWrites(12001)},
        {"NotPassedOn", Replies{notSupported} + StatusReplies(10011) + StatusReplies(10011),
         S_FALSE, 10007, Sent{kBoxInfoRequest} + StatusWrites(10011) + StatusWrites(10011)},
        {"SecondStatusFails", Replies{notSupported} + StatusReplies(12001) + Replies{{WL_E_RESET}},
         E_FAIL, 12001, Sent{kBoxInfoRequest} + StatusWrites(12001) + Sent{kDepthInquiry}},
        {"FirstStatusFails",
         {notSupported, {WL_E_RESET}},
         E_FAIL,
         kUntouched,
         {kBoxInfoRequest, kDepthInquiry}},
        {"Cancelled", {{WL_CANCELLED}}, WL_CANCELLED, kUntouched, {kBoxInfoRequest}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.replies);
        uint8_t type = 0xEE;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_GetBoxType(1, &type, &error), c.result);
        EXPECT_EQ(type, 0);
        EXPECT_EQ(error, c.error);
        // The writes show how often the status was asked for, which the result and error alone
        // would not reveal.
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(PendingReplies(), 0u);
    }
    Fresh({});
    // A missing type pointer is refused before any request goes out.
    EXPECT_EQ(SD_GetBoxType(1, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Writes().empty());
}

}  // namespace
