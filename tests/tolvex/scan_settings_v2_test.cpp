// The version 2 dialect against the scripted transport: the 24-byte
// SCANPARAMETERS record after ESC *z24G, its one acknowledgement and its
// pass-through list.
#include <cstring>

#include "Tolvex.h"
#include "scan_settings.h"
#include "scan_settings_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Writes;

// The form of the single acknowledgement that answers the whole record, where version 1 reads one
// for each command.
const std::string kAckForm = "20116";

_SCANPARAM_1 Parameters()
{
    _SCANPARAM_1 p;
    // The bytes the library does not read are the caller's: fill them.
    std::memset(&p, 0xA5, sizeof p);
    // The two bytes differ, so a swapped byte order shows: 0x0102 must go out as 02 01. The feed
    // direction does the same with 03 and 04.
    p.sScanType = 0x0102;
    p.lDuplex = 2;
    p.sLDA = -2;
    p.sCompressionMode = 129;
    p.sFeedDirection = 0x0304;
    p.sScanMode = 8;
    p.lPixelType = 0x00010208;  // bits 8 to 15: class 2, bits 0 to 7: depth 8
    p.lXResolution = 0x0001012C;
    p.lYResolution = 600;
    // Gives the same two bytes as the LDA of -2, FE FF. Signed and unsigned fields are both
    // written as their plain 16-bit pattern.
    p.wPaperSizeCode = 0xFFFE;
    p.sBinding = -1;
    // Set but expected nowhere: none of the twelve fields of the record carries it.
    p.lADFMode = 1;
    return p;
}

// The record of Parameters(), field by field, little-endian.
const std::string kRecord = std::string("\x2C\x01"   // X resolution: low 16 bits of 0x1012C
                                        "\x58\x02"   // Y resolution 600
                                        "\x02\x00"   // pixel class
                                        "\x08\x00"   // bit depth
                                        "\x81\x00"   // compression mode 129
                                        "\x02\x00"   // duplex: 2 as it is
                                        "\xFE\xFF"   // LDA -2
                                        "\x04\x03"   // feed direction
                                        "\xFF\xFF"   // binding -1
                                        "\x02\x01"   // scan type
                                        "\x08\x00"   // scan mode
                                        "\xFE\xFF",  // paper size code 0xFFFE
                                        24);
// The 24 in the command is the byte count of the record. The record string is built with an
// explicit length because it holds zero bytes; without it the string would end after five bytes,
// in the middle of the pixel class.
const std::string kSent = Esc("*z24G") + kRecord;

TEST(ScanParametersRecord, FieldsInOrderLittleEndian)
{
    const auto record = SD_EncodeScanParameters(Parameters());
    EXPECT_EQ(std::string(record.begin(), record.end()), kRecord);
}

TEST(ScanParametersRecord, PixelTypeIsReadAsTwoBytes)
{
    // The low byte is the depth and the next one the class; the upper 16 bits are ignored.
    // 0xFFFF010C therefore gives class 1 and depth 12 (0x0C).
    struct {
        int32_t pixelType;
        uint8_t pixelClass, depth;
    } const cases[] = {
        // Gray 8 in the version 1 form: class 0, depth 8 here.
        {0x00010008, 0, 8},
        {0x00000208, 2, 8},
        {0x00000101, 1, 1},
        {static_cast<int32_t>(0xFFFF010C), 1, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixelType);
        _SCANPARAM_1 p = Parameters();
        p.lPixelType = c.pixelType;
        const auto record = SD_EncodeScanParameters(p);
        // The two resolutions take bytes 0 to 3, so the class starts at 4 and the depth at 6. Both
        // are 16-bit fields whose high byte stays 0.
        EXPECT_EQ(record[4], c.pixelClass);
        EXPECT_EQ(record[5], 0);
        EXPECT_EQ(record[6], c.depth);
        EXPECT_EQ(record[7], 0);
    }
}

class ScanSettingsV2Test : public ScanSettingsFixture {
protected:
    void SetUp() override
    {
        ScanSettingsFixture::SetUp();
        // Set after the base SetUp(), so that nothing done there can replace it.
        // SD_SetScanParameters chooses the dialect by this value.
        m_TcpSocketIFMajorVersion = 2;
    }
};

struct RecordCase {
    const char *name;
    Replies replies;
    HRESULT result;      // of SD_SetScanParameters2
    HRESULT dispatched;  // of SD_SetScanParameters on a version 2 device
    uint32_t error;
    Sent sent;
    // Zero means that no write result is scripted and the send succeeds.
    int32_t writeResult = 0;
};

std::vector<RecordCase> RecordCases()
{
    std::vector<RecordCase> cases = {
        {"Accepted", {AckReply(kAckForm, "1")}, S_OK, S_OK, kUntouched, {kSent}},
        {"RefusedEmptyStack", Replies{AckReply(kAckForm, "0")} + StatusReplies(0), S_FALSE, S_FALSE,
         10007, Sent{kSent} + StatusWrites(0)},
        {"RefusedNotPassedOn", Replies{AckReply(kAckForm, "0")} + StatusReplies(10011), S_FALSE,
         S_FALSE, 10007, Sent{kSent} + StatusWrites(10011)},
        {"RefusedNotPassedOn10024", Replies{AckReply(kAckForm, "0")} + StatusReplies(10024),
         S_FALSE, S_FALSE, 10007, Sent{kSent} + StatusWrites(10024)},
        {"NotSupported", Replies{AckNotSupported(kAckForm)} + StatusReplies(10503), S_FALSE,
         S_FALSE, 10503, Sent{kSent} + StatusWrites(10503)},
        {"ValueTwo", {AckReply(kAckForm, "2")}, E_FAIL, E_FAIL, kUntouched, {kSent}},
        {"Cancelled", {{WL_CANCELLED}}, WL_CANCELLED, WL_CANCELLED, kUntouched, {kSent}},
        // The send's own result, which the dispatching call reports as E_FAIL.
        {"SendFails", {}, WL_E_RESET, E_FAIL, kUntouched, {kSent}, WL_E_RESET},
    };
    // These numbers reach the caller unchanged. The range runs from 10012 to 10023, and the cases
    // above test its neighbours 10011 and 10024, which both turn into 10007.
    for (int32_t number : {2, 10001, 10012, 10013, 10014, 10015, 10016, 10017, 10018, 10019, 10020,
                           10021, 10022, 10023, 10503})
        cases.push_back({"PassedOn", Replies{AckReply(kAckForm, "0")} + StatusReplies(number),
                         S_FALSE, S_FALSE, static_cast<uint32_t>(number),
                         Sent{kSent} + StatusWrites(number)});
    return cases;
}

TEST_F(ScanSettingsV2Test, OneRecordOneAcknowledgement)
{
    for (const RecordCase &c : RecordCases()) {
        // Each case runs through both entry points with the same script. They must send the same
        // bytes and give the same error; only the result may differ, as in SendFails, with
        // WL_E_RESET direct and E_FAIL dispatched.
        for (bool dispatched : {false, true}) {
            // The error number is part of the trace because the cases added in the loop all share
            // the name PassedOn.
            SCOPED_TRACE(std::string(c.name) + (dispatched ? " dispatched" : " direct") +
                         " error " + std::to_string(c.error));
            Fresh(c.replies, c.writeResult != 0 ? std::vector<int32_t>{c.writeResult}
                                                : std::vector<int32_t>{});
            uint32_t error = kUntouched;
            const HRESULT result = dispatched ? SD_SetScanParameters(Parameters(), &error)
                                              : SD_SetScanParameters2(Parameters(), &error);
            EXPECT_EQ(result, dispatched ? c.dispatched : c.result);
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(Writes(), c.sent);
            EXPECT_EQ(PendingReplies(), 0u);
        }
    }
}

TEST_F(ScanSettingsV2Test, RecordsNothing)
{
    // None of these values matches what Parameters() asks for (depth 8, 300 by 600, compression
    // 129). An accepted record leaves them as they are, whereas the version 1 setters would have
    // replaced all four.
    m_BitsPerPixel = 99;
    m_XResolution = 111;
    m_YResolution = 222;
    m_CompressionMode = 7;
    Fresh({AckReply(kAckForm, "1")});
    uint32_t error = kUntouched;
    ASSERT_EQ(SD_SetScanParameters(Parameters(), &error), S_OK);
    EXPECT_EQ(m_BitsPerPixel, 99);
    EXPECT_EQ(m_XResolution, 111);
    EXPECT_EQ(m_YResolution, 222);
    EXPECT_EQ(m_CompressionMode, 7);
}

TEST_F(ScanSettingsV2Test, LogsTheSendWithoutText)
{
    SwitchLog(true);
    Fresh({AckReply(kAckForm, "1")});
    uint32_t error = kUntouched;
    ASSERT_EQ(SD_SetScanParameters2(Parameters(), &error), S_OK);
    // The line ends with two blanks after the called function and has no message. The comparison
    // covers the complete list, so a second line from this caller would fail it too.
    EXPECT_EQ(LogLinesOf("SD_SetScanParameters2()"),
              std::vector<std::string>{"SD_SetScanParameters2() SD_SendCommandWithBinary()  "});
}

}  // namespace
