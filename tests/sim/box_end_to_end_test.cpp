// Boxes, documents, pages and active jobs as a driver uses them, through the
// exported calls over the real transport (plain TCP and TLS) against the
// simulator's disk: the default device's boxes, box passwords in every
// credential form (interface version 1 and 2, with TLS and without), the
// refusals with their device errors, deletion for the rest of the run, and
// stored pages fetched through the scan sequence and checked pixel by pixel
// against the documented test pattern.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Tolvex.h"
#include "expected_scan_files.h"
#include "host/win32.h"
#include "image_stream.h"
#include "test_pattern.h"
#include "tolvex_session.h"

namespace {

// The stride between box descriptions in the block that SD_GetBoxInfo2 returns.
constexpr size_t kBoxSize = sizeof(HDDTWAINBOXINFOEX);
constexpr size_t kDocumentRecordSize = 64;
constexpr int32_t kCountedDocumentInfo = 260;

// Runs each test twice, with the parameter choosing between plain TCP and TLS.
class BoxEndToEnd : public TolvexSession, public ::testing::WithParamInterface<bool> {
protected:
    bool Tls() const { return GetParam(); }
    // The default device, logged in as "demo".
    void ConnectDefault()
    {
        ASSERT_TRUE(StartDevice(mfpsim::DefaultScenario()));
        ConnectAgain();
    }
    // Connects without starting a device, so a test can come back to the same simulator with its
    // disk as it left it, or log in to a device that it started with a scenario of its own.
    void ConnectAgain()
    {
        uint32_t error = 0;
        ASSERT_EQ(Connect(Tls(), "demo", "demo", nullptr, nullptr, &error), 1);
    }
    // The connection is closed before the base class takes down what it set up.
    void TearDown() override
    {
        SD_DisconnectDevice();
        TolvexSession::TearDown();
    }
};

std::string Bytes(const void *block, int32_t size)
{
    return std::string(static_cast<const char *>(block), static_cast<size_t>(size));
}

// Puts the value together from little-endian bytes, so neither the host's byte order nor the
// alignment of the offset matters. The cast to uint8_t comes first because a char of 0x80 or more
// could otherwise be sign-extended into the higher bytes.
uint32_t Field32(const std::string &bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

uint16_t Field16(const std::string &bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// The document IDs of the selected box, from the counted information upload.
std::vector<uint32_t> DocumentIds()
{
    void *block = nullptr;
    int32_t size = 0;
    int32_t count = 0;
    uint32_t error = 0;
    EXPECT_EQ(SD_GetDocumentInformation2(kCountedDocumentInfo, &block, &size, &count, &error),
              S_OK);
    std::vector<uint32_t> ids;
    const std::string records = block != nullptr ? Bytes(block, size) : std::string();
    for (size_t at = 0; at + kDocumentRecordSize <= records.size(); at += kDocumentRecordSize)
        ids.push_back(Field32(records, at));
    EXPECT_EQ(static_cast<size_t>(count), ids.size());
    std::free(block);
    return ids;
}

TEST_P(BoxEndToEnd, TheDefaultDevicesBoxes)
{
    ConnectDefault();
    uint32_t boxes = 0;
    EXPECT_EQ(SD_GetNumberOfBoxes(&boxes), S_OK);
    EXPECT_EQ(boxes, 2u);

    void *block = nullptr;
    int32_t size = 0;
    int32_t count = 0;
    uint32_t error = 0;
    ASSERT_EQ(SD_GetBoxInfo2(&block, &size, &count, &error), S_OK);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, static_cast<int32_t>(2 * kBoxSize));
    EXPECT_EQ(count, 2);
    const std::string descriptions = Bytes(block, size);
    std::free(block);
    // A description holds the box number in bytes 0 to 3, the name from byte 4, the protection at
    // byte 68 and a 16-bit document count at byte 69. The counts 1 and 2 agree with the document
    // lists read further down.
    EXPECT_EQ(Field32(descriptions, 0), 1u);
    EXPECT_EQ(std::string(descriptions.c_str() + 4), "Public");
    EXPECT_EQ(descriptions[68], '\0');  // open
    EXPECT_EQ(Field16(descriptions, 69), 1);
    EXPECT_EQ(Field32(descriptions, kBoxSize), 2u);
    EXPECT_EQ(std::string(descriptions.c_str() + kBoxSize + 4), "Finance");
    EXPECT_EQ(descriptions[kBoxSize + 68], '\x01');  // protected
    EXPECT_EQ(Field16(descriptions, kBoxSize + 69), 2);

    const struct {
        uint32_t box;
        HRESULT result;
        uint8_t type;
    } types[] = {{1, S_OK, 0}, {2, S_OK, 1}, {3, E_FAIL, 0}};
    for (const auto &t : types) {
        // The start value is one that no case expects, so the check shows that the call writes the
        // type even for box 3, where it fails and gives 0.
        uint8_t type = 0xEE;
        EXPECT_EQ(SD_GetBoxType(t.box, &type, &error), t.result) << t.box;
        EXPECT_EQ(type, t.type) << t.box;
    }

    EXPECT_EQ(SD_SetBoxNumber2(1, &error, nullptr, 0), S_OK);
    // Document IDs are counted within a box: both boxes have a document 1, so an ID means nothing
    // without the selected box.
    EXPECT_EQ(DocumentIds(), std::vector<uint32_t>{1});
    EXPECT_EQ(SD_SetBoxNumber2(2, &error, "1234", 4), S_OK);
    EXPECT_EQ(DocumentIds(), (std::vector<uint32_t>{1, 2}));

    // The uncounted form into the caller's buffer.
    char records[3 * kDocumentRecordSize] = {};
    // The buffer has room for three records and the box holds two documents. Each name starts 12
    // bytes into its record, so the second one is at 64 + 12 = 76.
    EXPECT_EQ(SD_GetDocumentInformation(records, sizeof records), S_OK);
    EXPECT_EQ(std::string(records + 12), "Invoice 2026-11");
    EXPECT_EQ(std::string(records + kDocumentRecordSize + 12), "Contract");

    EXPECT_EQ(SD_GetJobID(), 42);
    EXPECT_EQ(SD_GetPageNum(), 3);
}

TEST_P(BoxEndToEnd, RefusalsCarryTheDisksErrors)
{
    ConnectDefault();
    struct Step {
        const char *name;
        HRESULT (*call)(uint32_t *);
        HRESULT result;
        uint32_t error;
    };
    // The steps share one connection and their order is part of the test. The refused selections
    // of boxes 7 and 2 must leave no box selected, which the 11000 for "documents of no box"
    // confirms. After the right password the missing item is the document, hence 11002. Document 1
    // has two pages, so the range 1 to 3 goes beyond it (11003), while 2 to 1 and 0 to 1 are
    // malformed (11005).
    const Step steps[] = {
        {"document before any box", [](uint32_t *e) { return SD_SetDocumentID(1, e); }, S_FALSE,
         11000},
        {"no such box", [](uint32_t *e) { return SD_SetBoxNumber2(7, e, nullptr, 0); }, S_FALSE,
         11000},
        {"protected box without password",
         [](uint32_t *e) { return SD_SetBoxNumber2(2, e, nullptr, 0); }, S_FALSE, 11001},
        {"wrong password", [](uint32_t *e) { return SD_SetBoxNumber2(2, e, "4321", 4); }, S_FALSE,
         11001},
        {"documents of no box",
         [](uint32_t *e) {
             void *block = nullptr;
             return SD_GetDocumentInformation2(kCountedDocumentInfo, &block, nullptr, nullptr, e);
         },
         S_FALSE, 11000},
        {"right password", [](uint32_t *e) { return SD_SetBoxNumber2(2, e, "1234", 4); }, S_OK, 0},
        {"page before any document", [](uint32_t *e) { return SD_SetPageNumber(1, e); }, S_FALSE,
         11002},
        {"no such document", [](uint32_t *e) { return SD_SetDocumentID(9, e); }, S_FALSE, 11002},
        {"document", [](uint32_t *e) { return SD_SetDocumentID(1, e); }, S_OK, 0},
        {"page beyond the document", [](uint32_t *e) { return SD_SetPageNumber(3, e); }, S_FALSE,
         11003},
        {"range beyond the document", [](uint32_t *e) { return SD_SetPageRange(1, 3, e); }, S_FALSE,
         11003},
        {"range backwards", [](uint32_t *e) { return SD_SetPageRange(2, 1, e); }, S_FALSE, 11005},
        {"range from page 0", [](uint32_t *e) { return SD_SetPageRange(0, 1, e); }, S_FALSE, 11005},
        {"range", [](uint32_t *e) { return SD_SetPageRange(1, 2, e); }, S_OK, 0},
        {"delete no such document", [](uint32_t *e) { return SD_DeleteDocument(5, e); }, S_FALSE,
         11002},
    };
    for (const Step &step : steps) {
        // Set to 0 for each step, so an error left by the step before cannot satisfy the check.
        uint32_t error = 0;
        EXPECT_EQ(step.call(&error), step.result) << step.name;
        EXPECT_EQ(error, step.error) << step.name;
    }
}

TEST_P(BoxEndToEnd, ADeletedDocumentStaysDeletedForTheRestOfTheRun)
{
    ConnectDefault();
    uint32_t error = 0;
    ASSERT_EQ(SD_SetBoxNumber2(2, &error, "1234", 4), S_OK);
    EXPECT_EQ(SD_DeleteDocument(1, &error), S_OK);
    // The remaining document keeps its ID 2; deleting does not renumber the box.
    EXPECT_EQ(DocumentIds(), std::vector<uint32_t>{2});
    EXPECT_EQ(SD_SetDocumentID(1, &error), S_FALSE);
    EXPECT_EQ(error, 11002u);

    // A new connection sees the same disk; its box selection starts afresh.
    SD_DisconnectDevice();
    ConnectAgain();
    // Error 11000 and not 11002: document 2 still exists, but the new connection has no box
    // selected.
    EXPECT_EQ(SD_SetDocumentID(2, &error), S_FALSE);
    EXPECT_EQ(error, 11000u);
    ASSERT_EQ(SD_SetBoxNumber2(2, &error, "1234", 4), S_OK);
    EXPECT_EQ(DocumentIds(), std::vector<uint32_t>{2});
    uint8_t type = 0;
    EXPECT_EQ(SD_GetBoxType(2, &type, &error), S_OK);
}

TEST_P(BoxEndToEnd, LockedDocumentsAreNotDeleted)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    // Index 0 in both lists is document 1 of box 1. The change has to be made before the device
    // starts, which is why this test does not use ConnectDefault.
    scenario.disk.boxes[0].documents[0].locked = true;
    ASSERT_TRUE(StartDevice(scenario));
    ConnectAgain();
    uint32_t error = 0;
    ASSERT_EQ(SD_SetBoxNumber2(1, &error, nullptr, 0), S_OK);
    EXPECT_EQ(SD_DeleteDocument(1, &error), S_FALSE);
    EXPECT_EQ(error, 11007u);
    EXPECT_EQ(DocumentIds(), std::vector<uint32_t>{1});
}

// Collects one page of a started scan, block by block, until the device marks a block as the last.
// The bytes of that last block are appended too. A failed read records the failure and returns
// what has arrived, so the caller's comparison of sizes stops the test instead of this loop
// running on.
std::string ReadPage()
{
    std::vector<uint8_t> block(1 << 20);
    std::string page;
    int32_t last = 0;
    while (last == 0) {
        uint32_t count = 0;
        uint32_t error = 0;
        const int32_t result = SD_ReadDataBlock(block.data(), static_cast<uint32_t>(block.size()),
                                                &count, &last, &error);
        if (result != S_OK) {
            ADD_FAILURE() << "read " << result << " error " << error;
            break;
        }
        page.append(reinterpret_cast<const char *>(block.data()), count);
    }
    return page;
}

TEST_P(BoxEndToEnd, FetchingAPageRangeDeliversTheStoredPages)
{
    ConnectDefault();
    uint32_t error = 0;
    ASSERT_EQ(SD_SetBoxNumber2(1, &error, nullptr, 0), S_OK);
    ASSERT_EQ(SD_SetDocumentID(1, &error), S_OK);
    // The box group's resolution applies to the stored pages.
    ASSERT_EQ(SD_SetXResolution(60, &error), S_OK);
    // The two resolutions differ, so swapping the axes anywhere would change the expected
    // geometry.
    ASSERT_EQ(SD_SetYResolution(50, &error), S_OK);
    ASSERT_EQ(SD_SetPageRange(2, 3, &error), S_OK);
    // The sizes are asked for after this call, once box, document, resolution and page range are
    // all set.
    ASSERT_EQ(SD_UpdateAreaParameters2(), S_OK);
    const mfpsim::PageGeometry geometry = mfpsim::GeometryOf(2550, 3300, 60, 50, 8);
    EXPECT_EQ(SD_GetPixelsPerLine(), geometry.pixelsPerLine);
    EXPECT_EQ(SD_GetBytesPerLine(), geometry.bytesPerLine);
    EXPECT_EQ(SD_GetLinesPerScan(), geometry.lines);
    // The test pattern, as the shared expectation of tests/support has it.
    const std::string expected = DevicePage(8, geometry.pixelsPerLine, geometry.lines);

    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        int32_t value = 0;
        // The first argument is 1 for the first page of the run and 0 for a page that continues
        // it.
        ASSERT_EQ(SD_StartScan(page == 1 ? 1 : 0, &value, &error), S_OK);
        const std::string received = ReadPage();
        ASSERT_EQ(received.size(), expected.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole pages into the
        // test log.
        EXPECT_TRUE(received == expected) << "pixel by pixel";
        int32_t exist = -1;
        EXPECT_EQ(SD_ExistNextPage(&exist), S_OK);
        // The range 2 to 3 holds two pages, so another one exists after the first pass and none
        // after the second.
        EXPECT_EQ(exist, page == 1 ? 1 : 0);
    }
    // Every selected page went out: the next start is refused with 11003.
    int32_t value = 0;
    EXPECT_EQ(SD_StartScan(0, &value, &error), S_FALSE);
    EXPECT_EQ(error, 11003u);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, BoxEndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &case_info) {
                             return case_info.param ? "Tls" : "Plain";
                         });

// ---- Box passwords in every credential form ----

struct CredentialRun {
    const char *name;
    int major;
    bool tls;
};

class BoxPasswordEndToEnd : public TolvexSession,
                            public ::testing::WithParamInterface<CredentialRun> {
protected:
    void TearDown() override
    {
        SD_DisconnectDevice();
        TolvexSession::TearDown();
    }
};

TEST_P(BoxPasswordEndToEnd, TheDeviceChecksTheFormTheConnectionRequires)
{
    const CredentialRun &run = GetParam();
    // The interface's major version and the use of TLS together decide the form of the password;
    // the four runs cover each combination of them.
    mfpsim::Scenario scenario = ScenarioOf(LoginDeviceJson(run.major, 1, 0, 0));
    scenario.disk = mfpsim::DefaultScenario().disk;
    // A password longer than one cipher block and than a digest.
    scenario.disk.boxes[1].password = "a box password of 26 bytes";
    ASSERT_TRUE(StartDevice(scenario));
    uint32_t error = 0;
    ASSERT_EQ(Connect(run.tls, "demo", "demo", nullptr, nullptr, &error), 1);

    // The second password differs from the right one only in its last character, so a check that
    // stopped after the first block would accept it. The third is its first 14 characters. The
    // right one comes again at the end to show that refusals do not block a later selection.
    const struct {
        const char *password;
        HRESULT result;
        uint32_t error;
    } attempts[] = {
        {"a box password of 26 bytes", S_OK, 0},
        {"a box password of 26 byteS", S_FALSE, 11001},
        {"a box password", S_FALSE, 11001},
        {"a box password of 26 bytes", S_OK, 0},  // each attempt has its own challenge
    };
    for (const auto &attempt : attempts) {
        error = 0;
        EXPECT_EQ(SD_SetBoxNumber2(2, &error, attempt.password,
                                   static_cast<int32_t>(std::strlen(attempt.password))),
                  attempt.result)
            << attempt.password;
        EXPECT_EQ(error, attempt.error) << attempt.password;
    }
    // The credential on the wire: never the password itself without TLS.
    size_t selections = 0;
    for (const std::string &request : sim_->transcript().Received()) {
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix. Requests other than box selections are passed over.
        if (request.rfind(Esc("*h2p"), 0) != 0)
            continue;
        ++selections;
        // All four attempted passwords begin with these words, so one search recognises the right
        // and the wrong ones alike.
        const bool clear = request.find("a box password") != std::string::npos;
        // The password is readable in the request only with version 2 over TLS. Version 1 does not
        // send it in the clear even over TLS.
        EXPECT_EQ(clear, run.major == 2 && run.tls) << request;
        if (run.major == 2 && !run.tls) {
            // The eight characters are the escape character and the seven after it. The count of
            // 16 is the length of an MD5 digest, whatever the length of the password.
            EXPECT_EQ(request.substr(0, 8), Esc("*h2p16B"));
        }
    }
    // One selection for each attempt. Without this check the loop would also pass if no request
    // had matched the prefix.
    EXPECT_EQ(selections, 4u);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, BoxPasswordEndToEnd,
                         ::testing::Values(CredentialRun{"DesVersion1", 1, false},
                                           CredentialRun{"DesVersion1Tls", 1, true},
                                           CredentialRun{"Md5Version2", 2, false},
                                           CredentialRun{"ClearVersion2Tls", 2, true}),
                         [](const ::testing::TestParamInfo<CredentialRun> &case_info) {
                             return case_info.param.name;
                         });

}  // namespace
