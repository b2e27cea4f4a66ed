// The file operations against the scripted transport: bitmap and raw files
// byte by byte, pages in blocks that cut rows, every row of the failure
// tables, cancels mid-page, full disks, files held elsewhere and line sizes
// that no buffer takes. Every case also checks that the file was closed.
#include <filesystem>

#include "scan_file_fixture.h"
#include "test_environment.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::ReadCapacities;
using scripted_transport::Script;
using scripted_transport::ScriptWriteResults;
using scripted_transport::Writes;

// Preset for the error variable. Finding it intact afterwards shows that the call never wrote a
// number, which a preset of 0 could not tell from a written 0.
constexpr uint32_t kUntouched = 0xDEADBEEF;
constexpr FileOp kBothOps[] = {FileOp::DataToFile, FileOp::ScanToFile};

// One path serves all operations of a test. The loops therefore depend on each operation emptying
// the file left by the one before and closing its own handle, or the next pass would fail to open
// it.
class ScanToFileTest : public ScanTest {
protected:
    std::string path_ = dir_.file("page.bmp");
};

// ---- Whole pages ----

struct PageCase {
    int32_t bits;
    int32_t width;
    int32_t height;
    size_t blockSize;  // 0: the page in one block
};

// Bitmap rows are filled up to a multiple of 4 bytes: 70 pixels of 1 bit take 9 bytes and become
// 12, 50 pixels of 8 bits become 52, and 33 pixels of 24 bits take 99 and become 100. The widths
// cover fills of 0 to 3 bytes.
const PageCase kPageCases[] = {
    {1, 70, 20, 0},                       // 9-byte rows, 3 bytes of padding
    {8, 50, 7, 0},                        // 2 bytes of padding
    {8, 10, 4, 0},                        // a row of 10 bytes takes 2 zero bytes
    {8, 12, 3, 0},                        // a row of 12 bytes takes none
    {24, 33, 9, 0},                       // 99-byte rows, 1 byte of padding
    {8, 100, 120, 4096},                  // blocks that cut rows
    {24, 5, 3, 7},       {1, 70, 20, 1},  // byte by byte
};

TEST_F(ScanToFileTest, BitmapOfAPageIsItsRowsPadded)
{
    for (FileOp op : kBothOps) {
        for (const PageCase &c : kPageCases) {
            SCOPED_TRACE(std::string(FileOpName(op)) + " bits " + std::to_string(c.bits) +
                         " width " + std::to_string(c.width) + " block " +
                         std::to_string(c.blockSize));
            // Without the reset, the writes and replies of the previous case would still count in
            // the checks below.
            scripted_transport::Reset();
            SetGeometry(c.bits, c.width, c.height);
            const Bytes page = DevicePage(c.bits, c.width, c.height);
            // In blocks of 4096 bytes, a page with rows of 100 is first cut 96 bytes into its 41st
            // row, so the operation has to keep those bytes until the rest of the row arrives.
            Script(c.blockSize == 0 ? std::vector<ScriptedReply>{Block(page)}
                                    : Blocks(page, c.blockSize));
            Script(PageEnd());
            uint32_t error = kUntouched;
            EXPECT_EQ(RunFileOp(op, path_, 0, &error), S_OK);
            EXPECT_EQ(error, kUntouched);
            // A complete page costs two sends: the command that starts the operation and one error
            // inquiry, made when the page end is read to learn whether it was an end or a fault.
            EXPECT_EQ(Writes(), (std::vector<std::string>{FileOpFirstWrite(op), kErrorInquiry}));
            EXPECT_EQ(PendingReplies(), 0u);
            EXPECT_EQ(m_bScanStarted, 0);
            const Bytes file = ReadTextFile(path_);
            // Compared inside EXPECT_TRUE so that a mismatch prints the size and not thousands of
            // raw bytes.
            EXPECT_TRUE(file == BitmapFileOf(c.bits, c.width, c.height, page,
                                             static_cast<uint32_t>(m_BytesPerLine)))
                << "file of " << file.size() << " bytes differs";
            EXPECT_TRUE(TakeExclusively(path_));
            EXPECT_TRUE(ShownFileErrors().empty());
        }
    }
}

TEST_F(ScanToFileTest, BlocksThatCutRowsGiveTheSameFileAsOneBlock)
{
    SetGeometry(8, 100, 120);
    const Bytes page = DevicePage(8, 100, 120);
    for (FileOp op : kBothOps) {
        SCOPED_TRACE(FileOpName(op));
        Bytes files[2];
        for (int split = 0; split < 2; ++split) {
            scripted_transport::Reset();
            // The 12000 bytes arrive either whole or as 4096, 4096 and 3808, with cuts 96 and 92
            // bytes into a row. Two cuts at different offsets show that the carry is worked out
            // anew for each block.
            Script(split ? Blocks(page, 4096) : std::vector<ScriptedReply>{Block(page)});
            Script(PageEnd());
            ASSERT_EQ(RunFileOp(op, path_, 0, nullptr), S_OK);
            files[split] = ReadTextFile(path_);
        }
        // The headers take 14 + 40 bytes and the palette 256 * 4, together 1078. Rows of 100 bytes
        // need no fill, so 120 of them add exactly 12000. The size check keeps two equally empty
        // files from passing.
        EXPECT_EQ(files[0].size(), 1078u + 120 * 100);
        EXPECT_TRUE(files[0] == files[1]);
    }
}

TEST_F(ScanToFileTest, ReadsAskForTheBufferMinusTheCarryAndWhatItHolds)
{
    // Rows of 1000 bytes: a full buffer of 1 MiB holds 1048 of them and 576
    // bytes of the next, which stay as the carry.
    SetGeometry(8, 1000, 2000);
    const Bytes page = DevicePage(8, 1000, 2000);
    // The second block is far smaller than the room offered, so the buffer is not full after it
    // and the third read must continue behind 576 + 4096 bytes. The last block of 947328 bytes
    // still fits into the 1043904 that are left.
    Script({Block(page.substr(0, 1048576)), Block(page.substr(1048576, 4096)),
            Block(page.substr(1048576 + 4096))});
    Script(PageEnd());
    ASSERT_EQ(RunFileOp(FileOp::ScanToFile, path_, 0, nullptr), S_OK);
    // The buffer fills across reads before its rows are written; each read
    // asks for the room that is left. The error inquiry's own read comes last.
    const std::vector<uint32_t> capacities = ReadCapacities();
    // Three reads bring the data and at least one more meets the page end. Asserted, not expected,
    // because the lines below index the vector.
    ASSERT_GE(capacities.size(), 4u);
    EXPECT_EQ(capacities[0], 1048576u);
    // The carry was moved to the front of the buffer when the 1048 whole rows were written, so
    // only the room behind it may be offered. Offering the full size again would let the device
    // write past the end.
    EXPECT_EQ(capacities[1], 1048576u - 576);
    EXPECT_EQ(capacities[2], 1048576u - 576 - 4096);
    // Checks that carried bytes are joined to the right row: an error in the offsets could keep
    // the capacities right and still shift the picture.
    EXPECT_TRUE(ReadTextFile(path_) ==
                BitmapFileOf(8, 1000, 2000, page, static_cast<size_t>(m_BytesPerLine)));
}

TEST_F(ScanToFileTest, DataRequestBufferIsAWholeNumberOfRows)
{
    SetGeometry(8, 100, 2);
    Script({Block(DevicePage(8, 100, 2))});
    Script(PageEnd());
    ASSERT_EQ(RunFileOp(FileOp::DataToFile, path_, 0, nullptr), S_OK);
    // 1048576 / 100 gives 10485 whole rows, hence 1048500 bytes, and the 76 left over are not
    // offered. SD_ScanToFile differs here: it offers the full 1048576 whatever the row size.
    EXPECT_EQ(ReadCapacities()[0], 1048500u);
}

TEST_F(ScanToFileTest, AnIncompleteLastRowIsNotWritten)
{
    // A page of three rows that ends after two and a part of the third.
    SetGeometry(8, 10, 3);
    const Bytes page = DevicePage(8, 10, 2);
    for (FileOp op : kBothOps) {
        SCOPED_TRACE(FileOpName(op));
        scripted_transport::Reset();
        Script({Block(page + "tail")});
        Script(PageEnd());
        ASSERT_EQ(RunFileOp(op, path_, 0, nullptr), S_OK);
        EXPECT_TRUE(ReadTextFile(path_) == BitmapFileOf(8, 10, 3, page, 10));
    }
}

TEST_F(ScanToFileTest, AnExistingFileIsEmptiedFirst)
{
    SetGeometry(8, 4, 1);
    for (FileOp op : kBothOps) {
        SCOPED_TRACE(FileOpName(op));
        scripted_transport::Reset();
        // The old file must be longer than the new one, which has 1078 + 4 bytes. If the operation
        // only wrote over the start, the remaining 'x' bytes would make the comparison fail.
        WriteTextFile(path_, Bytes(5000, 'x'));
        Script({Block("abcd")});
        Script(PageEnd());
        ASSERT_EQ(RunFileOp(op, path_, 0, nullptr), S_OK);
        EXPECT_TRUE(ReadTextFile(path_) == BitmapHeaders(8, 4, 1) + "abcd");
    }
}

// ---- Raw data ----

const Bytes kRawData("\0\x01\x02raw data of no particular row size\xff\0", 40);

TEST_F(ScanToFileTest, RawFileIsTheDevicesBytesUnchanged)
{
    // Raw output needs no line size.
    SetGeometry(0, 0, 0);
    // The 40 bytes come as five blocks of 7 and one of 5, with zero bytes at both ends, so any
    // handling of the data as text would lose some.
    Script(Blocks(kRawData, 7));
    Script(PageEnd());
    uint32_t error = kUntouched;
    ASSERT_EQ(RunFileOp(FileOp::ScanToFile, path_, 1, &error), S_OK);
    EXPECT_TRUE(ReadTextFile(path_) == kRawData);
    EXPECT_EQ(error, kUntouched);
    EXPECT_TRUE(TakeExclusively(path_));
}

TEST_F(ScanToFileTest, CompressedDataRequestWritesRawDataAndItsByteCount)
{
    // Type 129 writes raw data, yet the line size has to be valid because the buffer of the data
    // request is computed from it.
    SetGeometry(8, 100, 10);
    Script(Blocks(kRawData, 16));
    Script(PageEnd());
    ASSERT_EQ(RunFileOp(FileOp::DataToFile, path_, 129, nullptr), S_OK);
    EXPECT_TRUE(ReadTextFile(path_) == kRawData);
    // The expected count, 3 * 1048576, is neither the 40 bytes received nor the 1000 bytes that
    // the geometry gives. For this type the count does not follow the page's size.
    EXPECT_EQ(m_BytesTotal, 3145728u);
}

struct BytesTotalCase {
    int32_t bits, width, height;
    uint32_t bytesTotal;
};

// The count is bits * width * height / 8 over the whole page, without regard to rows: 1 * 70 * 20
// / 8 is 175, although 20 rows of 9 bytes would be 180. A page of 7 bits gives 0.
const BytesTotalCase kBytesTotalCases[] = {
    {24, 2480, 3508, 26099520},
    {1, 70, 20, 175},
    {1, 7, 1, 0},  // whole bytes only
    // 10000 x 10000 x 24 wraps in 32 bits to -1894967296; / 8 keeps the sign.
    {24, 10000, 10000, static_cast<uint32_t>(-236870912)},
};

TEST_F(ScanToFileTest, DataRequestSetsThePagesByteCount)
{
    for (const BytesTotalCase &c : kBytesTotalCases) {
        SCOPED_TRACE(c.width);
        scripted_transport::Reset();
        // The fields are set one by one, not through SetGeometry, so that the line size can be
        // invalid while the other three are real.
        m_BitsPerPixel = c.bits;
        m_PixelsPerLine = c.width;
        m_LinesPerPage = c.height;
        m_BytesPerLine = 0;  // stops before the device is asked
        // The call fails on the line size, and the count is still set. It must therefore be stored
        // before that check, and callers can find a new count even after a failure.
        EXPECT_EQ(RunFileOp(FileOp::DataToFile, path_, 0, nullptr), E_FAIL);
        EXPECT_EQ(m_BytesTotal, c.bytesTotal);
    }
}

// ---- The failure tables ----

const Bytes kRow1 = Bytes(8, 'A');
// Rows of 8 bytes need no fill, so an expected file can be written as headers plus rows. The two
// letters tell a missing row from a repeated one.
const Bytes kRow2 = Bytes(8, 'B');
// The headers announce two lines and are written before any row, so a transfer broken off after
// one row leaves these same headers in the file.
const Bytes kHeaders = BitmapHeaders(8, 8, 2);

// A row, then the 16 empty blocks after which the library stops reading: each
// answered by an error that asks to read again, so the page never ends.
std::vector<ScriptedReply> EndlessPage()
{
    // The row comes first to show that data received before the library gives up is still written
    // to the file.
    std::vector<ScriptedReply> replies{Block(kRow1)};
    for (int i = 0; i < 16; ++i) {
        replies.push_back(EmptyBlock());
        replies.push_back(CurrentError(1024));
    }
    return replies;
}
// One inquiry for each of the 16 empty blocks. A change to the library's limit has to be made here
// and in EndlessPage together.
const std::vector<std::string> kEndlessPageInquiries(16, kErrorInquiry);

// One row scripts both directions of the transport and states all that a caller can see
// afterwards. The trailing defaults suit most rows; the two refused page starts spell them out.
struct FailureCase {
    const char *name;
    FileOp op;
    std::vector<ScriptedReply> replies;
    // Results for the operation's successive sends, in order. An empty list lets them succeed.
    std::vector<int32_t> writeResults;
    HRESULT result;
    uint32_t error;  // *pError afterwards
    // The full list of sends in order, so an unwanted reset or abort fails the row just as a
    // missing one does.
    std::vector<std::string> sent;
    Bytes file;       // the file's content afterwards
    int32_t started;  // m_bScanStarted afterwards (0 before)
    int32_t firstPage = 1;
    int32_t value = 0;  // SD_ScanToFile's *pValue afterwards
};

const FailureCase kFailureCases[] = {
    // SD_GetScanDataToFile
    {"data request fails",
     FileOp::DataToFile,
     {},
     {WL_E_PEER_CLOSED},
     E_FAIL,
     kUntouched,
     {kDataRequest},
     "",
     0},
    {"block read refused",
     FileOp::DataToFile,
     {Block(kRow1), EmptyBlock(), CurrentError(10001)},
     {},
     S_FALSE,
     10001,
     {kDataRequest, kErrorInquiry},
     kHeaders + kRow1,
     0},
    {"block read cancelled: device reset",
     FileOp::DataToFile,
     {Block(kRow1), {WL_CANCELLED}},
     {},
     WL_CANCELLED,
     kUntouched,
     {kDataRequest, kResetCommand},
     kHeaders + kRow1,
     0},
    {"cancelled before any data",
     FileOp::DataToFile,
     {{WL_CANCELLED}},
     {},
     WL_CANCELLED,
     kUntouched,
     {kDataRequest, kResetCommand},
     kHeaders,
     0},
    {"block read fails",
     FileOp::DataToFile,
     {Block(kRow1), {WL_E_PEER_CLOSED}},
     {},
     E_FAIL,
     kUntouched,
     {kDataRequest},
     kHeaders + kRow1,
     0},
    {"another device error: read on",
     FileOp::DataToFile,
     {Block(kRow1), EmptyBlock(), CurrentError(1024), Block(kRow2), EmptyBlock(), CurrentError(0)},
     {},
     S_OK,
     kUntouched,
     {kDataRequest, kErrorInquiry, kErrorInquiry},
     kHeaders + kRow1 + kRow2,
     0},
    {"empty blocks that never end the page: device reset",
     FileOp::DataToFile,
     EndlessPage(),
     {},
     E_FAIL,
     kUntouched,
     Sent{kDataRequest} + kEndlessPageInquiries + Sent{kResetCommand},
     kHeaders + kRow1,
     0},
    // With every byte of the page in, the empty block ends it, whatever the
    // current error asks.
    {"an error left on the stack after the whole page",
     FileOp::DataToFile,
     {Block(kRow1 + kRow2), EmptyBlock(), CurrentError(1024)},
     {},
     S_OK,
     kUntouched,
     {kDataRequest, kErrorInquiry},
     kHeaders + kRow1 + kRow2,
     0},
    {"bytes beyond the page: device reset",
     FileOp::DataToFile,
     {Block(kRow1), Block(kRow2 + "C")},
     {},
     E_FAIL,
     kUntouched,
     {kDataRequest, kResetCommand},
     kHeaders + kRow1 + kRow2,
     0},
    // SD_ScanToFile
    {"page start fails",
     FileOp::ScanToFile,
     {},
     {WL_E_PEER_CLOSED},
     E_FAIL,
     kUntouched,
     {kStartCommand},
     "",
     0},
    {"page start refused",
     FileOp::ScanToFile,
     StatusReplies(12001),
     {1},
     S_FALSE,
     12001,
     Sent{kStartCommand} + StatusWrites(12001),
     "",
     0,
     1,
     1},
    {"later page without a size",
     FileOp::ScanToFile,
     Replies{NumberReply("21001", "N")} + StatusReplies(11000),
     {},
     S_FALSE,
     11000,
     Sent{kPageSizeInquiry} + StatusWrites(11000),
     "",
     0,
     0},
    {"page start gives 2: transfer aborted",
     FileOp::ScanToFile,
     {AckReply("21109", "1")},
     {WL_CANCELLED},
     WL_CANCELLED,
     kUntouched,
     {kStartCommand, kAbortCommand},
     "",
     1},
    {"block read refused",
     FileOp::ScanToFile,
     {Block(kRow1), EmptyBlock(), CurrentError(10001)},
     {},
     S_FALSE,
     10001,
     {kStartCommand, kErrorInquiry},
     kHeaders + kRow1,
     1},
    {"block read cancelled: transfer aborted",
     FileOp::ScanToFile,
     {Block(kRow1), {WL_CANCELLED}, AckReply("21109", "1")},
     {},
     WL_CANCELLED,
     kUntouched,
     {kStartCommand, kAbortCommand},
     kHeaders + kRow1,
     0},
    {"cancelled, abort refused: still 2",
     FileOp::ScanToFile,
     Replies{{WL_CANCELLED}, AckReply("21109", "0")} + StatusReplies(11000),
     {},
     WL_CANCELLED,
     kUntouched,
     Sent{kStartCommand, kAbortCommand} + StatusWrites(11000),
     kHeaders,
     0},
    {"block read fails",
     FileOp::ScanToFile,
     {Block(kRow1), {WL_E_PEER_CLOSED}},
     {},
     E_FAIL,
     kUntouched,
     {kStartCommand},
     kHeaders + kRow1,
     0},
    {"empty blocks that never end the page: transfer aborted",
     FileOp::ScanToFile,
     EndlessPage() + Replies{AckReply("21109", "1")},
     {},
     E_FAIL,
     kUntouched,
     Sent{kStartCommand} + kEndlessPageInquiries + Sent{kAbortCommand},
     kHeaders + kRow1,
     0},
    {"an error left on the stack after the whole page",
     FileOp::ScanToFile,
     {Block(kRow1 + kRow2), EmptyBlock(), CurrentError(1024)},
     {},
     S_OK,
     kUntouched,
     {kStartCommand, kErrorInquiry},
     kHeaders + kRow1 + kRow2,
     0},
    {"bytes beyond the page: transfer aborted",
     FileOp::ScanToFile,
     {Block(kRow1 + kRow2), Block("C"), AckReply("21109", "1")},
     {},
     E_FAIL,
     kUntouched,
     {kStartCommand, kAbortCommand},
     kHeaders + kRow1 + kRow2,
     0},
};

TEST_F(ScanToFileTest, FailureTable)
{
    SetGeometry(8, 8, 2);
    for (const FailureCase &c : kFailureCases) {
        SCOPED_TRACE(std::string(FileOpName(c.op)) + ": " + c.name);
        scripted_transport::Reset();
        Script(c.replies);
        ScriptWriteResults(c.writeResults);
        // Some rows leave the flag at 1, for instance a refused block read in SD_ScanToFile, and
        // that must not carry over into the next row.
        m_bScanStarted = 0;
        // Old content makes the empty results meaningful: without it, a file that was never opened
        // would look the same as one that was emptied.
        WriteTextFile(path_, "old content");
        uint32_t error = kUntouched;
        // A start value that no row expects. SD_ScanToFile has to replace it with 0 or 1 even when
        // it fails.
        int32_t value = 55;
        EXPECT_EQ(RunFileOp(c.op, path_, 0, &error, c.firstPage, &value), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        // Nothing may stay unread. In the abort rows this shows that the acknowledgement was
        // fetched; left behind, it would be taken for the answer to the next command.
        EXPECT_EQ(PendingReplies(), 0u);
        EXPECT_EQ(m_bScanStarted, c.started);
        if (c.op == FileOp::ScanToFile) {
            EXPECT_EQ(value, c.value);
        }
        // A failed operation leaves its partial file in place; removing it is up to the caller.
        EXPECT_TRUE(std::filesystem::exists(path_));
        EXPECT_TRUE(ReadTextFile(path_) == c.file) << ReadTextFile(path_).size() << " bytes";
        EXPECT_TRUE(TakeExclusively(path_));
        // Only file errors are shown to the user. Faults of the device or the connection reach the
        // caller through the result alone.
        EXPECT_TRUE(ShownFileErrors().empty());
    }
}

TEST_F(ScanToFileTest, AFileThatCannotBeCreatedIsShownAndNothingIsSent)
{
    const std::string path = dir_.file("no-such-folder/page.bmp");
    for (FileOp op : kBothOps) {
        SCOPED_TRACE(FileOpName(op));
        // The list is shared by both passes, and the check for exactly one entry below must count
        // this pass only.
        ShownFileErrors().clear();
        uint32_t error = kUntouched;
        EXPECT_EQ(RunFileOp(op, path, 0, &error), E_FAIL);
        EXPECT_EQ(error, kUntouched);
        // The file is created before the device is asked, so a bad path costs no page: nothing has
        // been started that would need an abort.
        EXPECT_TRUE(Writes().empty());
        ASSERT_EQ(ShownFileErrors().size(), 1u);
        EXPECT_EQ(ShownFileErrors()[0].path, path);
        EXPECT_EQ(ShownFileErrors()[0].error, static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
    }
}

TEST_F(ScanToFileTest, AFileHeldElsewhereIsNotTouched)
{
    WriteTextFile(path_, "held");
    OutputFile holder;
    // The holder opens the file through the library's own class, so the test also covers two
    // operations of the library on the same path. Creating it empties "held".
    ASSERT_TRUE(holder.Create(path_.c_str()));
    ASSERT_TRUE(holder.Write(reinterpret_cast<const uint8_t *>("kept"), 4));
    for (FileOp op : kBothOps) {
        SCOPED_TRACE(FileOpName(op));
        ShownFileErrors().clear();
        EXPECT_EQ(RunFileOp(op, path_, 0, nullptr), E_FAIL);
        EXPECT_TRUE(Writes().empty());
        ASSERT_EQ(ShownFileErrors().size(), 1u);
        EXPECT_EQ(ShownFileErrors()[0].error, static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
    }
    // Reading back after the holder has let go shows its four bytes: neither attempt emptied the
    // file before noticing that it was in use.
    ASSERT_TRUE(holder.Close());
    EXPECT_EQ(ReadTextFile(path_), "kept");
}

// ---- Line sizes that no buffer takes ----

struct LineSizeCase {
    FileOp op;
    int32_t outputType;
};

// SD_ScanToFile with raw output is left out on purpose, because it works with a line size of 0.
const LineSizeCase kLineSizeCases[] = {
    {FileOp::DataToFile, 0},
    {FileOp::DataToFile, 129},  // the raw buffer is sized from the line size too
    {FileOp::ScanToFile, 0},
};

TEST_F(ScanToFileTest, LineSizeOutOfRangeFailsBeforeTheDeviceIsAsked)
{
    for (const LineSizeCase &c : kLineSizeCases) {
        // Valid sizes run from 1 to 1048576, the size of the buffer. The values test both edges
        // from outside, and INT32_MAX would overflow in any sum made before the check.
        for (int32_t bytesPerLine : {0, -1, -100, 1048577, INT32_MAX}) {
            SCOPED_TRACE(std::string(FileOpName(c.op)) + " type " + std::to_string(c.outputType) +
                         " line " + std::to_string(bytesPerLine));
            scripted_transport::Reset();
            m_BytesPerLine = bytesPerLine;
            m_bScanStarted = 0;
            WriteTextFile(path_, "old content");
            uint32_t error = kUntouched;
            EXPECT_EQ(RunFileOp(c.op, path_, c.outputType, &error), E_FAIL);
            EXPECT_EQ(error, kUntouched);
            EXPECT_TRUE(Writes().empty());
            EXPECT_EQ(m_bScanStarted, 0);
            // The old content is gone although the call failed: the file is opened and emptied
            // before the line size is checked.
            EXPECT_EQ(ReadTextFile(path_), "");
            EXPECT_TRUE(TakeExclusively(path_));
            EXPECT_TRUE(ShownFileErrors().empty());
        }
    }
}

TEST_F(ScanToFileTest, LineSizeOutOfRangeIsLogged)
{
    SwitchLog(true);
    m_BytesPerLine = -5;
    // Both operations run before the log is read. Each must have logged exactly one message, with
    // the offending value, under its own name.
    ASSERT_EQ(RunFileOp(FileOp::ScanToFile, path_, 0, nullptr), E_FAIL);
    ASSERT_EQ(RunFileOp(FileOp::DataToFile, path_, 0, nullptr), E_FAIL);
    EXPECT_EQ(LogMessages("SD_ScanToFile()", ""),
              std::vector<std::string>{"BYTES PER LINE OUT OF RANGE(-5)"});
    EXPECT_EQ(LogMessages("SD_GetScanDataToFile()", ""),
              std::vector<std::string>{"BYTES PER LINE OUT OF RANGE(-5)"});
}

TEST_F(ScanToFileTest, ARowAsLargeAsTheBufferIsWritten)
{
    // The largest line size allowed: the buffer holds exactly one row and no carry, so each row is
    // written before the next can be read.
    SetGeometry(8, 1048576, 2);
    // The single reply is twice as large as the buffer, so it takes more than one read. Different
    // letters reveal a row that is written twice or in the wrong order.
    const Bytes page = Bytes(1048576, 'a') + Bytes(1048576, 'b');
    for (FileOp op : kBothOps) {
        SCOPED_TRACE(FileOpName(op));
        scripted_transport::Reset();
        Script({Block(page)});
        Script(PageEnd());
        ASSERT_EQ(RunFileOp(op, path_, 0, nullptr), S_OK);
        EXPECT_TRUE(ReadTextFile(path_) == BitmapHeaders(8, 1048576, 2) + page);
    }
}

// ---- A full disk ----

const char kFullDisk[] = "/dev/full";  // every write fails with "no space left"

struct DiskFullCase {
    FileOp op;
    int32_t outputType;
    std::vector<ScriptedReply> replies;  // read before the failing write
    std::vector<std::string> sent;
    int32_t started;
    bool shown;  // SD_GetScanDataToFile shows its file errors
};

TEST_F(ScanToFileTest, AFullDiskIsNeverSuccess)
{
    if (!std::filesystem::exists(kFullDisk))
        SKIP_OR_FAIL_FOR_MACHINE("no full-disk device on this host");
    SetGeometry(8, 8, 2);
    // A block that fills the transfer buffer is written before the next read.
    const Bytes fullBuffer(1048576, 'A');
    const DiskFullCase cases[] = {
        {FileOp::DataToFile, 0, {}, {kDataRequest}, 1, true},
        {FileOp::DataToFile, 129, {Block(fullBuffer)}, {kDataRequest}, 1, true},
        {FileOp::ScanToFile, 0, {}, {kStartCommand}, 1, false},
        {FileOp::ScanToFile, 1, {Block(fullBuffer)}, {kStartCommand}, 1, false},
    };
    for (const DiskFullCase &c : cases) {
        SCOPED_TRACE(std::string(FileOpName(c.op)) + " type " + std::to_string(c.outputType));
        scripted_transport::Reset();
        ShownFileErrors().clear();
        Script(c.replies);
        m_bScanStarted = 0;
        uint32_t error = kUntouched;
        EXPECT_EQ(RunFileOp(c.op, kFullDisk, c.outputType, &error), E_FAIL);
        EXPECT_EQ(error, kUntouched);
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(PendingReplies(), 0u);
        EXPECT_EQ(m_bScanStarted, c.started);
        ASSERT_EQ(ShownFileErrors().size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(ShownFileErrors()[0].path, kFullDisk);
            EXPECT_EQ(ShownFileErrors()[0].error, static_cast<uint32_t>(ERROR_DISK_FULL));
        }
    }
}

}  // namespace
