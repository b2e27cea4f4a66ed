// The settings that are one acknowledged command each, against the scripted
// transport: the exact command sent, and for every setter the same faults
// (refusal with each number of its pass-through list and with numbers of
// other lists, an empty error stack, not supported, a bad value, a cancelled
// or failed read, a failed status read, a failed send).
#include "Tolvex.h"
#include "scan_settings.h"
#include "scan_settings_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Writes;

struct SetterCase {
    const char *name;
    // The lambdas capture nothing and so convert to a plain function pointer. Each fixes the value
    // to send; the casts bring setters with another return type to the common one.
    HRESULT (*run)(uint32_t *pError);  // the setter with its value
    std::string sent;                  // the command it must send
    // Used to build both the acknowledgement and the "not supported" reply, so a wrong number here
    // makes the accepted case fail too.
    std::string ackForm;               // its acknowledgement's inquiry form
    std::vector<int32_t> passedOn;     // the whole pass-through list
    std::vector<int32_t> notPassedOn;  // numbers of other lists
    // If false, the setter reports a failed send as E_FAIL and the transport's code is lost to the
    // caller.
    bool sendFailureIsOwn;             // a failed send gives the send's result
};

// These lists must be defined before kSetters, which copies them during initialization.
const std::vector<int32_t> kVersion1List = {2, 10001, 10503};
const std::vector<int32_t> kBoxResolutionList = {2, 11000, 11002, 11003};
const std::vector<int32_t> kBoxList = {2, 11000};

// Values go out in decimal with their sign: -3 becomes "*z-3T" and 0x7F becomes "127". The numbers
// not passed on are mostly taken from neighbouring lists: 11002 passes for the box resolutions and
// the document filter, but not for the box compression or file format.
const SetterCase kSetters[] = {
    {"ScanType",
     [](uint32_t *e) { return SD_SetScanType(-3, e); },
     Esc("*z-3T"),
     "20105",
     kVersion1List,
     {10002, 11000, 10012},
     true},
    {"CompressionMode",
     [](uint32_t *e) { return static_cast<HRESULT>(SD_SetCompressionMode(129, e)); },
     Esc("*a129C"),
     "10308",
     kVersion1List,
     {11000, 10502},
     true},
    {"Duplex",
     [](uint32_t *e) { return SD_EnableDuplex(1, e); },
     Esc("*z1D"),
     "20106",
     kVersion1List,
     {11000},
     true},
    {"FeedDirection",
     [](uint32_t *e) { return SD_SetFeedDirection(2, e); },
     Esc("*z2F"),
     "20103",
     kVersion1List,
     {11000},
     true},
    {"ScanMode",
     [](uint32_t *e) { return SD_SetScanMode(8, e); },
     Esc("*z8M"),
     "20108",
     kVersion1List,
     {11000},
     true},
    {"LowDensityAdjustment",
     [](uint32_t *e) { return SD_SetLowDensityAdjustment(-2, e); },
     Esc("*z-2L"),
     "20107",
     kVersion1List,
     {11000},
     true},
    // The paper code is unsigned: 65535 goes out as it is.
    {"PaperSizeCode",
     [](uint32_t *e) { return SD_SetPaperSizeCode(65535, e); },
     Esc("*z65535P"),
     "20111",
     kVersion1List,
     {11000},
     true},
    {"Binding",
     [](uint32_t *e) { return SD_SetBinding(1, e); },
     Esc("*z1B"),
     "20104",
     kVersion1List,
     {11000},
     true},
    {"BoxXResolution",
     [](uint32_t *e) { return static_cast<HRESULT>(SD_SetXResolution(600, e)); },
     Esc("*h600R"),
     "21103",
     kBoxResolutionList,
     {10001, 10503, 11004},
     true},
    {"BoxYResolution",
     [](uint32_t *e) { return static_cast<HRESULT>(SD_SetYResolution(400, e)); },
     Esc("*h400S"),
     "21106",
     kBoxResolutionList,
     {10001, 10503, 11004},
     true},
    {"BoxCompression",
     [](uint32_t *e) { return static_cast<HRESULT>(SD_SetCompression(3, e)); },
     Esc("*h3C"),
     "21105",
     kBoxList,
     {11002, 11003, 10001},
     false},
    {"BoxFileFormat",
     [](uint32_t *e) { return static_cast<HRESULT>(SD_SetFileFormat(-1, e)); },
     Esc("*h-1T"),
     "21108",
     kBoxList,
     {11002, 11003, 10001},
     false},
    {"DocumentFilter",
     [](uint32_t *e) { return static_cast<HRESULT>(SD_SetDocumentFilter(0x7F, e)); },
     Esc("*h127F"),
     "21104",
     {2, 11000, 11002},
     {11003, 10001},
     false},
};

// Runs the setter against replies; checks result, error variable and the
// bytes sent, and that every scripted reply was read.
void Expect(const SetterCase &setter, const char *scenario, const Replies &replies, HRESULT result,
            uint32_t error, const Sent &sent, int32_t writeResult = 0)
{
    // Names both the setter and the scenario, since one loop body runs many scenarios for each
    // setter.
    SCOPED_TRACE(std::string(setter.name) + ": " + scenario);
    scripted_transport::Reset();
    scripted_transport::Script(replies);
    // Applies to the first write, which is the setter's command itself. With 0 nothing is scripted
    // and the sends succeed.
    if (writeResult != 0)
        scripted_transport::ScriptWriteResults({writeResult});
    uint32_t value = kUntouched;
    EXPECT_EQ(setter.run(&value), result);
    EXPECT_EQ(value, error);
    EXPECT_EQ(Writes(), sent);
    EXPECT_EQ(PendingReplies(), 0u);
}

class ScanSettersTest : public ScanSettingsFixture {};

// Runs the same faults against every setter, so a new row in kSetters is covered without further
// code.
TEST_F(ScanSettersTest, AcceptedAndFaults)
{
    for (const SetterCase &s : kSetters) {
        const Sent command{s.sent};
        Expect(s, "accepted", {AckReply(s.ackForm, "1")}, S_OK, kUntouched, command);
        // An acknowledgement of 0 is a refusal and makes the setter read the status. With nothing
        // on the error stack the caller still gets a number, 10007.
        Expect(s, "empty error stack", Replies{AckReply(s.ackForm, "0")} + StatusReplies(0),
               S_FALSE, 10007, command + StatusWrites(0));
        // Handled like a refusal, status read included. Number 2 is used because it is in the
        // pass-through list of every setter.
        Expect(s, "not supported", Replies{AckNotSupported(s.ackForm)} + StatusReplies(2), S_FALSE,
               2, command + StatusWrites(2));
        // Only 0 and 1 are meaningful. Any other value is a failure without a status read, so just
        // the command has been sent.
        Expect(s, "value 3", {AckReply(s.ackForm, "3")}, E_FAIL, kUntouched, command);
        Expect(s, "another command's ack", {AckReply("20999", "1")}, E_FAIL, kUntouched, command);
        Expect(s, "read fails", {{WL_E_RESET}}, E_FAIL, kUntouched, command);
        Expect(s, "read cancelled", {{WL_CANCELLED}}, WL_CANCELLED, kUntouched, command);
        // The first status inquiry goes out, its reply fails, and the sequence ends there with the
        // error variable unwritten.
        Expect(s, "status read fails", {AckReply(s.ackForm, "0"), {WL_E_PEER_CLOSED}}, E_FAIL,
               kUntouched, command + Sent{Inquiry("257")});
        // No reply is scripted because nothing is read after a failed send. The transport records
        // the command nevertheless, so it is still expected in the sent bytes.
        Expect(s, "send fails", {}, s.sendFailureIsOwn ? WL_E_TIMEOUT : E_FAIL, kUntouched, command,
               WL_E_TIMEOUT);
    }
}

TEST_F(ScanSettersTest, RefusalsPassOnOnlyTheirOwnList)
{
    for (const SetterCase &s : kSetters) {
        // The string made for the scenario name is a temporary that lives until the Expect() call
        // ends, so passing its c_str() is valid here.
        for (int32_t number : s.passedOn)
            Expect(s, ("passed on " + std::to_string(number)).c_str(),
                   Replies{AckReply(s.ackForm, "0")} + StatusReplies(number), S_FALSE,
                   static_cast<uint32_t>(number), Sent{s.sent} + StatusWrites(number));
        for (int32_t number : s.notPassedOn)
            Expect(s, ("not passed on " + std::to_string(number)).c_str(),
                   Replies{AckReply(s.ackForm, "0")} + StatusReplies(number), S_FALSE, 10007,
                   Sent{s.sent} + StatusWrites(number));
    }
}

TEST_F(ScanSettersTest, CompressionModeIsRecordedOnlyWhenAccepted)
{
    // Starts from a value other than 130, so that a mode stored before the acknowledgement was
    // checked would be seen after the refusal or the bad value 5.
    m_CompressionMode = 0;
    uint32_t error = kUntouched;
    Fresh(Replies{AckReply("10308", "0")} + StatusReplies(10001));
    EXPECT_EQ(SD_SetCompressionMode(130, &error), S_FALSE);
    EXPECT_EQ(m_CompressionMode, 0);
    Fresh({AckReply("10308", "5")});
    EXPECT_EQ(SD_SetCompressionMode(130, &error), E_FAIL);
    EXPECT_EQ(m_CompressionMode, 0);
    Fresh({AckReply("10308", "1")});
    EXPECT_EQ(SD_SetCompressionMode(130, &error), S_OK);
    EXPECT_EQ(m_CompressionMode, 130);
}

TEST_F(ScanSettersTest, ErrorVariableMayBeNull)
{
    // Uses a refusal because that is the path that has an error number to store. The status is
    // read in full even with no variable to receive it, as the check for pending replies shows.
    Fresh(Replies{AckReply("20105", "0")} + StatusReplies(10001));
    EXPECT_EQ(SD_SetScanType(1, nullptr), S_FALSE);
    EXPECT_EQ(PendingReplies(), 0u);
}

TEST_F(ScanSettersTest, InverseIsRecordedWithoutAnExchange)
{
    // Set and cleared in turn, so the test does not depend on the flag's starting value. Nothing
    // is sent, so there is no acknowledgement that could refuse it.
    SD_SetInverse(1);
    EXPECT_EQ(m_bInverse, 1);
    SD_SetInverse(0);
    EXPECT_EQ(m_bInverse, 0);
    EXPECT_TRUE(Writes().empty());
}

}  // namespace
