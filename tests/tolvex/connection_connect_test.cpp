// SD_ConnectDevice, SD_DisconnectDevice and SD_SetUsingSSL against the
// scripted transport: the link calls and bytes of each step, the 1000 ms
// wait after the open, the records kept, the log lines, and what each failing
// step leaves in the result and the error variable.
#include <cstring>
#include <string>
#include <vector>

#include "connection_test_fixture.h"

namespace {

using scripted_transport::LinkCalls;
using scripted_transport::Script;
using scripted_transport::ScriptCloseResult;
using scripted_transport::ScriptOpen;
using scripted_transport::ScriptWriteResults;
using scripted_transport::Writes;

// Start value of the error variable. Tests that expect 0 afterwards thereby prove that the connect
// wrote it, and did not just leave it alone.
constexpr uint32_t kUntouched = 0xDEADBEEF;
constexpr char kAddress[] = "127.0.0.1";

// The four texts after the address are empty, which is the case that the NoLogin replies and
// writes describe. The test that needs a login calls SD_ConnectDevice itself.
int32_t Connect(const char *address, uint32_t *error)
{
    return SD_ConnectDevice(address, "", "", "", "", error);
}

TEST_F(ConnectionTest, ConnectsReadsTheRecordsAndWaitsAfterTheOpen)
{
    // Replies have to be queued before the call and in the order the connect reads them: the
    // records first, then the login type.
    Script(Join(RecordReplies(), NoLoginReplies()));
    uint32_t error = kUntouched;

    EXPECT_EQ(Connect(kAddress, &error), 1);

    EXPECT_EQ(error, 0u);
    // The SSL choice reaches the transport before the open, even when it is off.
    EXPECT_EQ(LinkCalls().front(), "ND_SetUsingSSL(0)");
    EXPECT_EQ(LinkCalls().at(1), "ND_Open(127.0.0.1:59158)");
    // Exactly one wait in the whole connect.
    EXPECT_EQ(RecordedSleeps(), std::vector<uint32_t>{1000});
    EXPECT_EQ(Writes(), Join(RecordWrites(), NoLoginWrites()));
    // Nothing left over means that no step which should read a reply was skipped.
    EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
    EXPECT_EQ(m_TcpSocketIFMajorVersion, 1);
    // Compares the full size of the structure, so zero bytes inside the record count too.
    EXPECT_EQ(Bytes(m_DeviceInfo.szInfo, sizeof m_DeviceInfo), kDeviceInfo);
    EXPECT_EQ(Bytes(reinterpret_cast<const char *>(&m_DeviceCapability), sizeof m_DeviceCapability),
              kCapabilities);
    // Connected means no close.
    for (const std::string &call : LinkCalls())
        EXPECT_NE(call, "ND_Close()");
}

TEST_F(ConnectionTest, SslChoosesTheSslPortAndIsLogged)
{
    SwitchLog(true);
    // Set before the connect, which passes the choice on and picks the port by it: 59159 with SSL
    // and 59158 without.
    SD_SetUsingSSL(1);
    Script(Join(RecordReplies(), NoLoginReplies()));
    uint32_t error = kUntouched;

    // An IPv6 address is used as given, with no brackets added, so the port simply follows another
    // colon.
    EXPECT_EQ(Connect("::1", &error), 1);

    // Guards the two indexed reads below, which would be undefined on a shorter list.
    ASSERT_GE(LinkCalls().size(), 2u);
    EXPECT_EQ(LinkCalls()[0], "ND_SetUsingSSL(1)");
    EXPECT_EQ(LinkCalls()[1], "ND_Open(::1:59159)");
    EXPECT_NE(Log().find("(Tolvex.dll) SD_ConnectDevice() ND_SetUsingSSL() SSL=ON\n"),
              std::string::npos);
    EXPECT_EQ(Log().find("SSL=OFF"), std::string::npos);
}

TEST_F(ConnectionTest, PlainConnectionIsLoggedAsSslOff)
{
    SwitchLog(true);
    Script(Join(RecordReplies(), NoLoginReplies()));
    uint32_t error = kUntouched;

    EXPECT_EQ(Connect(kAddress, &error), 1);

    EXPECT_NE(Log().find("SD_ConnectDevice() ND_SetUsingSSL() SSL=OFF\n"), std::string::npos);
}

// The expected texts are the values in the capability record that RecordReplies delivers, some in
// decimal and the bit masks in hexadecimal.
TEST_F(ConnectionTest, CapabilityFieldsAreLoggedInOffsetOrderWhenTheLogIsOn)
{
    SwitchLog(true);
    Script(Join(RecordReplies(), NoLoginReplies()));
    uint32_t error = kUntouched;
    ASSERT_EQ(Connect(kAddress, &error), 1);

    const std::vector<std::string> expected = {
        "MAX X RESOLUTION=600",
        "MIN X RESOLUTION=75",
        "MAX Y RESOLUTION=1200",
        "MIN Y RESOLUTION=50",
        "ADF SUPPORT=1",
        "DUPLEX SUPPORT=1",
        "COLOR TYPE=0x7",
        "MAX LDA VALUE=100",
        "MIN LDA VALUE=-5",
        "STEP OF LDA VALUE=1",
        "STEP OF LDA DENOMINATOR VALUE=2",
        "SCAN MODE CAPS=0x1ff",
        "COMPRESSION CAPS=0xf",
        "PAPERSIZE TYPE CAPS=0x8000",
    };
    const std::string log = Log();
    // Each search starts behind the line found before it, so a line that is present but out of
    // order counts as missing. After a miss the position stays, and the remaining lines are still
    // checked.
    size_t from = 0;
    for (const std::string &message : expected) {
        const std::string line =
            "(Tolvex.dll) SD_ConnectDevice() SD_GetDeviceCapabilities() " + message + "\n";
        const size_t at = log.find(line, from);
        EXPECT_NE(at, std::string::npos) << message;
        if (at != std::string::npos)
            from = at + line.size();
    }
    // The field at offset 0 is not interpreted, and not logged.
    EXPECT_EQ(log.find("=9\n"), std::string::npos);
}

TEST_F(ConnectionTest, CapabilityLinesAreLeftOutWhenTheLogIsOffAndNothingElseChanges)
{
    SwitchLog(false);
    Script(Join(RecordReplies(), NoLoginReplies()));
    uint32_t error = kUntouched;

    EXPECT_EQ(Connect(kAddress, &error), 1);

    // Logging is the only thing that may differ: the writes and the stored fields below are the
    // same as with the log on.
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Writes(), Join(RecordWrites(), NoLoginWrites()));
    EXPECT_EQ(m_DeviceCapability.sMaxXResolution, 600);
    // The bits 0x8000 read as a signed 16-bit number. The log test shows the same field as 0x8000.
    EXPECT_EQ(m_DeviceCapability.sPaperSizeTypeCaps, -32768);
}

// ---- A step after the open fails: the link is closed again ----

struct FailingStepCase {
    const char *name;
    std::vector<ScriptedReply> replies;  // everything up to the failing step
    std::vector<std::string> sent;       // before the disconnect's logout
    uint32_t error;                      // dwError afterwards
};

// Runs one case: the connect must return 0, send only what the case lists and then go through the
// disconnect, which means a logout followed by the close.
void ExpectFailingStep(const FailingStepCase &c)
{
    SCOPED_TRACE(c.name);
    // Clears the calls, writes and replies of the previous case, which would otherwise mix with
    // this one.
    scripted_transport::Reset();
    Script(c.replies);
    // Queued behind the replies of the step, because the disconnect sends its logout after the
    // failure and reads an answer to it.
    Script({LogoutAck()});
    uint32_t error = kUntouched;

    EXPECT_EQ(Connect(kAddress, &error), 0);

    EXPECT_EQ(error, c.error);
    // An exact comparison, so a further connect step tried after the failure would show up between
    // the listed writes and the logout.
    EXPECT_EQ(Writes(), Join(c.sent, {kUserLogout}));
    ASSERT_FALSE(LinkCalls().empty());
    // The close comes last; before it the link is still needed for the logout.
    EXPECT_EQ(LinkCalls().back(), "ND_Close()");
    EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
}

TEST_F(ConnectionTest, AFailingStepDisconnectsAndFailsTheConnect)
{
    const std::vector<ScriptedReply> versions = {MajorVersion("1"), MinorVersion("0")};
    const std::vector<std::string> versionWrites = {kMajorVersionInquiry, kMinorVersionInquiry};
    const std::vector<std::string> infoWrites =
        Join(versionWrites, {UploadRequest(TOLVEX_UPLOAD_DEVICE_INFO2)});
    const std::vector<ScriptedReply> throughInfo =
        Join(versions, {UploadReply(TOLVEX_UPLOAD_DEVICE_INFO2, kDeviceInfo)});
    const std::vector<FailingStepCase> cases = {
        {"the device does not support the version inquiry",
         {MajorVersion("N"), MinorVersion("N")},
         versionWrites,
         0},
        {"no minor version: the version inquiry answers S_FALSE",
         {MajorVersion("2"), MinorVersion("N")},
         versionWrites,
         0},
        {"the version inquiry fails in the transport", {{WL_E_PEER_CLOSED}}, {Esc("*s21004E")}, 0},
        {"information refused, device status 2",
         Join(Join(versions, {UploadRefused(TOLVEX_UPLOAD_DEVICE_INFO2)}), StatusReplies(2)),
         Join(infoWrites, StatusWrites(2)), 2},
        {"information refused, another status",
         Join(Join(versions, {UploadRefused(TOLVEX_UPLOAD_DEVICE_INFO2)}), StatusReplies(10020)),
         Join(infoWrites, StatusWrites(10020)), 10007},
        {"information refused with an empty error stack",
         Join(Join(versions, {UploadRefused(TOLVEX_UPLOAD_DEVICE_INFO2)}), StatusReplies(0)),
         Join(infoWrites, StatusWrites(0)), 10007},
        {"information reply malformed", Join(versions, {{WL_OK, Esc("*s264d1V")}}), infoWrites, 0},
        {"capabilities refused",
         Join(throughInfo, {UploadRefused(TOLVEX_UPLOAD_DEVICE_CAPABILITY)}),
         Join(infoWrites, {UploadRequest(TOLVEX_UPLOAD_DEVICE_CAPABILITY)}), 0},
        {"the login type inquiry is not supported",
         Join(Join(throughInfo, {UploadReply(TOLVEX_UPLOAD_DEVICE_CAPABILITY, kCapabilities)}),
              Join({NumberReply("20002", "N")}, StatusReplies(0))),
         Join(Join(RecordWrites(), {kUserLoginTypeInquiry}), StatusWrites(0)), 0},
    };
    for (const FailingStepCase &c : cases)
        ExpectFailingStep(c);
}

TEST_F(ConnectionTest, ALoginOverAnUnknownInterfaceVersionFailsTheConnect)
{
    // Version 3 is read and kept, but no login method serves it.
    Script({MajorVersion("3"), MinorVersion("0"),
            UploadReply(TOLVEX_UPLOAD_DEVICE_INFO2, kDeviceInfo),
            UploadReply(TOLVEX_UPLOAD_DEVICE_CAPABILITY, kCapabilities), NumberReply("20002", "1"),
            NumberReply("20004", "0"), NumberReply("20006", "0"), LogoutAck()});
    uint32_t error = kUntouched;

    EXPECT_EQ(SD_ConnectDevice(kAddress, "user", "pw", "", "", &error), 0);

    EXPECT_EQ(m_TcpSocketIFMajorVersion, 3);
    EXPECT_EQ(Writes().back(), kUserLogout);
    EXPECT_EQ(LinkCalls().back(), "ND_Close()");
}

TEST_F(ConnectionTest, ARecordsStepThatFailsLeavesWhatWasReadBefore)
{
    Script({MajorVersion("2"), MinorVersion("0"),
            UploadReply(TOLVEX_UPLOAD_DEVICE_INFO2, kDeviceInfo),
            UploadRefused(TOLVEX_UPLOAD_DEVICE_CAPABILITY), LogoutAck()});
    std::memset(&m_DeviceCapability, 0x55, sizeof m_DeviceCapability);
    uint32_t error = kUntouched;

    EXPECT_EQ(Connect(kAddress, &error), 0);

    EXPECT_EQ(m_TcpSocketIFMajorVersion, 2);
    EXPECT_STREQ(m_DeviceInfo.szInfo, "NORDVALE Quarto 4250");
    // Zeroed before the upload that was refused.
    EXPECT_EQ(m_DeviceCapability.sMaxXResolution, 0);
}

// ---- The open ----

TEST_F(ConnectionTest, AFailedOpenReportsTheTransportErrorAndDoesNotWait)
{
    // The second value is what the open leaves in the error variable.
    ScriptOpen(WL_E_REFUSED, 4);
    // With no open link, both the logout and the close that follow answer that nothing is open.
    ScriptWriteResults({WL_E_NOT_OPEN});
    ScriptCloseResult(WL_E_NOT_OPEN);
    uint32_t error = kUntouched;

    EXPECT_EQ(Connect(kAddress, &error), 0);

    // The value from the open survives; the failing logout and close do not replace it.
    EXPECT_EQ(error, 4u);
    // The 1000 ms wait belongs to a successful open only.
    EXPECT_TRUE(RecordedSleeps().empty());
    // The disconnect runs: its logout fails on the closed link, and the
    // close follows; no step of the connect is tried.
    EXPECT_EQ(LinkCalls(),
              (std::vector<std::string>{"ND_SetUsingSSL(0)", "ND_Open(127.0.0.1:59158)", "ND_Write",
                                        "ND_Close()"}));
    EXPECT_EQ(Writes(), std::vector<std::string>{kUserLogout});
}

TEST_F(ConnectionTest, AnAddressThatDoesNotFitThePortTextOpensNothing)
{
    // 1017 characters, ":59158" and the NUL fill the 1024 bytes exactly.
    struct Case {
        size_t length;
        int32_t result;
        bool opened;
    };
    // 1017 + 6 + 1 is 1024, so the first case just fits. 1018 would need 1025 bytes and is
    // refused, as is a length far beyond the buffer.
    for (const Case c : {Case{1017, 1, true}, Case{1018, 0, false}, Case{5000, 0, false}}) {
        SCOPED_TRACE(c.length);
        scripted_transport::Reset();
        // The first case sleeps once, and that entry must be gone before the refused cases expect
        // an empty list.
        RecordedSleeps().clear();
        if (c.opened)
            Script(Join(RecordReplies(), NoLoginReplies()));
        const std::string address(c.length, 'a');
        uint32_t error = kUntouched;

        EXPECT_EQ(Connect(address.c_str(), &error), c.result);

        if (c.opened) {
            EXPECT_EQ(LinkCalls().at(1), "ND_Open(" + address + ":59158)");
            EXPECT_EQ(error, 0u);
        } else {
            // Unlike a failed open, an address that is refused leads to no logout and no close;
            // the SSL choice is the only call made.
            EXPECT_EQ(LinkCalls(), std::vector<std::string>{"ND_SetUsingSSL(0)"});
            EXPECT_TRUE(Writes().empty());
            EXPECT_TRUE(RecordedSleeps().empty());
            // As the transport reports a port text that does not parse.
            EXPECT_EQ(error, static_cast<uint32_t>(-WL_E_BAD_ADDRESS));
        }
    }
}

TEST_F(ConnectionTest, ANullAddressOpensNothing)
{
    uint32_t error = kUntouched;
    EXPECT_EQ(Connect(nullptr, &error), 0);
    // Handled like an address that is too long: no open is tried and no disconnect runs.
    EXPECT_EQ(LinkCalls(), std::vector<std::string>{"ND_SetUsingSSL(0)"});
    // The error variable holds the transport's code with its sign changed.
    EXPECT_EQ(error, static_cast<uint32_t>(-WL_E_BAD_ADDRESS));
}

TEST_F(ConnectionTest, ANullErrorVariableIsAllowed)
{
    Script(
        Join(Join({MajorVersion("1"), MinorVersion("0"), UploadRefused(TOLVEX_UPLOAD_DEVICE_INFO2)},
                  StatusReplies(2)),
             {LogoutAck()}));
    EXPECT_EQ(Connect(kAddress, nullptr), 0);
    EXPECT_EQ(LinkCalls().back(), "ND_Close()");
}

// ---- Disconnect ----

TEST_F(ConnectionTest, DisconnectWithoutAConnectionTriesTheLogoutAndReturnsTheClose)
{
    ScriptWriteResults({WL_E_NOT_OPEN});
    ScriptCloseResult(WL_E_NOT_OPEN);

    // The result is that of the close; the failed logout is not reported separately.
    EXPECT_EQ(SD_DisconnectDevice(), WL_E_NOT_OPEN);

    EXPECT_EQ(LinkCalls(), (std::vector<std::string>{"ND_Write", "ND_Close()"}));
    EXPECT_EQ(Writes(), std::vector<std::string>{kUserLogout});
}

TEST_F(ConnectionTest, DisconnectReturnsTheCloseWhateverTheLogoutGives)
{
    struct Case {
        const char *name;
        std::vector<ScriptedReply> logoutReplies;
        // Set apart from the logout's outcome: in the last case the logout ends in WL_E_RESET and
        // the close in WL_E_IO, and WL_E_IO is returned.
        int32_t closeResult;
    };
    const std::vector<Case> cases = {
        {"accepted", {LogoutAck("1")}, WL_OK},
        {"refused", Join({LogoutAck("0")}, StatusReplies(10005)), WL_OK},
        {"cancelled", {{WL_CANCELLED}}, WL_OK},
        {"link broken, close fails", {{WL_E_RESET}}, WL_E_IO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.logoutReplies);
        ScriptCloseResult(c.closeResult);

        EXPECT_EQ(SD_DisconnectDevice(), c.closeResult);

        // The logout is the first write but not always the last, since a refused logout is
        // followed by the status inquiries.
        EXPECT_EQ(Writes().front(), kUserLogout);
        EXPECT_EQ(LinkCalls().back(), "ND_Close()");
        EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
    }
}

TEST_F(ConnectionTest, TheSslChoiceHoldsForLaterConnects)
{
    SD_SetUsingSSL(1);
    // Resetting the transport between the two connects leaves the SSL choice alone, and so does
    // connecting, so both have to use port 59159.
    for (int i = 0; i < 2; ++i) {
        scripted_transport::Reset();
        Script(Join(RecordReplies(), NoLoginReplies()));
        uint32_t error = kUntouched;
        EXPECT_EQ(Connect(kAddress, &error), 1);
        EXPECT_EQ(LinkCalls().at(1), "ND_Open(127.0.0.1:59159)");
    }
    // The choice changes only through another call, and the next connect goes back to port 59158.
    SD_SetUsingSSL(0);
    scripted_transport::Reset();
    Script(Join(RecordReplies(), NoLoginReplies()));
    uint32_t error = kUntouched;
    EXPECT_EQ(Connect(kAddress, &error), 1);
    EXPECT_EQ(LinkCalls().at(1), "ND_Open(127.0.0.1:59158)");
}

}  // namespace
