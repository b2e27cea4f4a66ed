// Selecting documents, pages and page ranges, deleting documents and
// uploading document information, against the scripted transport: the wire
// bytes, each operation's refusal table and its send failure.
#include <functional>

#include "Tolvex.h"
#include "box_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Writes;

// Checks document commands and document information uploads for their wire bytes, results and
// error values. The commands share one table, and a single test takes its rows through acceptance,
// refusal and failure. A refused command is followed by a status read, whose number either reaches
// the caller or turns into 10007, depending on the row's list. The information tests cover a
// buffer owned by the caller and a block that the library hands out and takes back. Fresh loads
// the replies before a call, so the script must match that call's reads.
struct Operation {
    const char *name;
    std::function<HRESULT(uint32_t *)> call;
    Bytes sent;
    std::string ackForm;
    std::vector<int32_t> passedOn;
    bool sendResultReturned;  // a failed send returns the send's own result
};

// The lambdas fix the command's arguments and leave only the error pointer open, so the test can
// treat the commands alike. The page number and the page range share acknowledgement form 21102
// and the same list, and differ in the bytes sent: *h3P against *h3:7P.
std::vector<Operation> Operations()
{
    return {
        {"SetDocumentID",
         [](uint32_t *e) { return SD_SetDocumentID(12, e); },
         Esc("*h12D"),
         "21101",
         {2, 11000, 11002},
         false},
        {"SetPageNumber",
         [](uint32_t *e) { return SD_SetPageNumber(3, e); },
         Esc("*h3P"),
         "21102",
         {2, 10009, 11000, 11002, 11003, 11005},
         false},
        {"SetPageRange",
         [](uint32_t *e) { return SD_SetPageRange(3, 7, e); },
         Esc("*h3:7P"),
         "21102",
         {2, 10009, 11000, 11002, 11003, 11005},
         false},
        {"DeleteDocument",
         [](uint32_t *e) { return SD_DeleteDocument(5, e); },
         Esc("*h5X"),
         "21107",
         {2, 11000, 11002, 11007},
         true},
    };
}

// Every number that some operation passes on, and two that none does.
const int32_t kStatuses[] = {2, 10005, 10009, 11000, 11002, 11003, 11005, 11007, 12001, 10001};

TEST_F(BoxTest, DocumentCommandsAcknowledgementAndRefusals)
{
    for (const Operation &op : Operations()) {
        SCOPED_TRACE(op.name);
        Fresh({AckReply(op.ackForm, "1")});
        uint32_t error = kUntouched;
        EXPECT_EQ(op.call(&error), S_OK);
        EXPECT_EQ(Writes(), Sent{op.sent});
        // An accepted command must not write the error variable, not even with 0.
        EXPECT_EQ(error, kUntouched);

        for (int32_t status : kStatuses) {
            SCOPED_TRACE(status);
            // Value 0 in the acknowledgement means refused, and the status replies must be queued
            // behind it because the call reads them next.
            Fresh(Replies{AckReply(op.ackForm, "0")} + StatusReplies(status));
            error = kUntouched;
            EXPECT_EQ(op.call(&error), S_FALSE);
            const bool passed =
                std::find(op.passedOn.begin(), op.passedOn.end(), status) != op.passedOn.end();
            // Status 10009, for example, arrives unchanged from SetPageNumber, whose list holds
            // it, but becomes 10007 from SetDocumentID.
            EXPECT_EQ(error, passed ? static_cast<uint32_t>(status) : 10007u);
            EXPECT_EQ(Writes(), Sent{op.sent} + StatusWrites(status));
            EXPECT_EQ(PendingReplies(), 0u);
        }

        // Built per operation, since the replies need its form number and the SendFails result
        // depends on its flag: DeleteDocument returns WL_E_TIMEOUT itself, the others E_FAIL. An
        // acknowledgement value of 2 is neither acceptance nor refusal and counts as a failure.
        const struct {
            const char *name;
            Replies replies;
            HRESULT result;
            int32_t writeResult;
        } others[] = {
            {"EmptyStack", Replies{AckReply(op.ackForm, "0")} + StatusReplies(0), S_FALSE, 0},
            {"NotSupported", Replies{AckNotSupported(op.ackForm)} + StatusReplies(0), S_FALSE, 0},
            {"ValueTwo", {AckReply(op.ackForm, "2")}, E_FAIL, 0},
            {"Cancelled", {{WL_CANCELLED}}, WL_CANCELLED, 0},
            {"AckReadFails", {{WL_E_PEER_CLOSED}}, E_FAIL, 0},
            {"StatusFails", {AckReply(op.ackForm, "0"), {WL_E_RESET}}, E_FAIL, 0},
            {"SendFails", {}, op.sendResultReturned ? WL_E_TIMEOUT : E_FAIL, WL_E_TIMEOUT},
        };
        for (const auto &c : others) {
            SCOPED_TRACE(c.name);
            Fresh(c.replies, {c.writeResult});
            error = kUntouched;
            EXPECT_EQ(op.call(&error), c.result);
            // Only a completed status read sets the variable; an empty stack has no number to pass
            // on and yields 10007.
            EXPECT_EQ(error,
                      std::string(c.name) == "EmptyStack" || std::string(c.name) == "NotSupported"
                          ? 10007u
                          : kUntouched);
            EXPECT_EQ(PendingReplies(), 0u);
        }
    }
}

// Numbers beyond 32767 wrap instead of being refused: 40000 - 65536 gives -25536, and 70000 -
// 65536 gives 4464. The call still returns S_OK, so the caller gets no sign of the wrap.
TEST_F(BoxTest, PageRangeIsSentAsSigned16BitNumbers)
{
    const struct {
        int32_t first, last;
        Bytes sent;
    } cases[] = {
        {3, 7, Esc("*h3:7P")},
        {1, 32767, Esc("*h1:32767P")},
        {40000, 70000, Esc("*h-25536:4464P")},
        {32768, 65535, Esc("*h-32768:-1P")},
        {-1, 0, Esc("*h-1:0P")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        Fresh({AckReply("21102", "1")});
        EXPECT_EQ(SD_SetPageRange(c.first, c.last, nullptr), S_OK);
        EXPECT_EQ(Writes(), Sent{c.sent});
    }
}

TEST_F(BoxTest, DocumentInformationIntoTheCallersBuffer)
{
    // The explicit length is required: the record has a zero byte after DOC, where a plain string
    // constructor would stop.
    const Bytes record("DOC\0\x01\x02\x03", 7);
    const struct {
        const char *name;
        ScriptedReply reply;
        uint32_t capacity;
        HRESULT result;
        // The bytes expected at the start of the buffer; the rest must keep its filler. A capacity
        // of 4 cuts the 7-byte record to DOC and its zero byte and is still S_OK, whereas a header
        // announcing 70 bytes with 7 present copies nothing.
        Bytes copied;
    } cases[] = {
        {"Whole", {WL_OK, Esc("*s256t7W") + record}, 16, S_OK, record},
        {"CutToTheBuffer", {WL_OK, Esc("*s256t7W") + record}, 4, S_OK, record.substr(0, 4)},
        {"NotSupported", {WL_OK, Esc("*s256tN")}, 16, S_FALSE, ""},
        {"AnnouncedLongerThanArrived", {WL_OK, Esc("*s256t70W") + record}, 100, E_FAIL, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh({c.reply});
        Bytes buffer(c.capacity, '\x77');
        EXPECT_EQ(SD_GetDocumentInformation(buffer.data(), c.capacity), c.result);
        EXPECT_EQ(buffer.substr(0, c.copied.size()), c.copied);
        EXPECT_EQ(buffer.substr(c.copied.size()), Bytes(c.capacity - c.copied.size(), '\x77'));
        EXPECT_EQ(Writes(), Sent{Esc("*s256U")});
    }
}

TEST_F(BoxTest, DocumentInformationInABlock)
{
    const Bytes data(1000, '\x42');
    Fresh({CountedUploadReply(300, data, 3, 9)});
    void *block = nullptr;
    int32_t size = 0;
    int32_t count = 0;
    uint32_t error = kUntouched;
    // An assertion that ends the test, because the block is read right below.
    ASSERT_EQ(SD_GetDocumentInformation2(300, &block, &size, &count, &error), S_OK);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(static_cast<char *>(block), 1000), data);
    EXPECT_EQ(size, 1000);
    // The count comes from the 3 in the reply, not from the 9 beside it.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Writes(), Sent{Esc("*s300U")});
    // The block belongs to the caller after success and goes back through the library's own
    // release call.
    SD_ReleaseCallerBlock(block);
}

TEST_F(BoxTest, DocumentInformationInABlockRefusalsAndItsLogLine)
{
    const ScriptedReply notSupported{WL_OK, Esc("*s256tN")};
    const struct {
        const char *name;
        Replies replies;
        HRESULT result;
        uint32_t error;
        bool logged;
    } cases[] = {
        {"PassedOn10005", Replies{notSupported} + StatusReplies(10005), S_FALSE, 10005, true},
        {"PassedOn12001", Replies{notSupported} + StatusReplies(12001), S_FALSE, 12001, true},
        {"NotPassedOn", Replies{notSupported} + StatusReplies(11007), S_FALSE, 10007, true},
        {"StatusFails", {notSupported, {WL_E_RESET}}, E_FAIL, 33, true},
        {"ReadFails", {{WL_E_PEER_CLOSED}}, E_FAIL, 33, true},
        {"Accepted", {CountedUploadReply(TOLVEX_UPLOAD_DOCUMENT_INFO, "", 0, 0)}, S_OK, 33, true},
        {"Cancelled", {{WL_CANCELLED}}, WL_CANCELLED, 33, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(logFile_.c_str());
        SwitchLog(true);
        Fresh(c.replies);
        void *block = reinterpret_cast<void *>(0x1);
        uint32_t error = 33;
        EXPECT_EQ(SD_GetDocumentInformation2(TOLVEX_UPLOAD_DOCUMENT_INFO, &block, nullptr, nullptr,
                                             &error),
                  c.result);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(error, c.error);
        const std::vector<std::string> expected =
            c.logged ? std::vector<std::string>{"SD_GetDocumentInformation2()  error=" +
                                                std::to_string(c.error)}
                     : std::vector<std::string>{};
        EXPECT_EQ(LogLinesOf("SD_GetDocumentInformation2()"), expected);
    }
}

}  // namespace
