// SD_GetTcpSocketIFVersion, SD_GetDeviceInformation and
// SD_GetDeviceInformation2 against the scripted transport: results, values,
// the error variable after a refusal and the version log lines.
#include <string>
#include <vector>

#include "connection_test_fixture.h"

namespace {

using scripted_transport::Script;
using scripted_transport::Writes;

// Puts scripted replies in front of the version and device information calls and checks what comes
// back to the caller and what went out on the wire. A table row passes through an Expect helper,
// which resets the transport, queues the row's replies, makes the call, then compares the result,
// the output variables and the requests in order. Output variables start at sentinel values, so a
// row can tell a variable left alone from one written. The closing check for pending replies
// catches a call that stops reading too early.
constexpr uint32_t kUntouched = 0xDEADBEEF;
// Differs from the version numbers in the table, so a row that expects it shows the call returned
// before storing anything there.
constexpr int32_t kUnset = 77;

// ---- Interface version ----

struct VersionCase {
    const char *name;
    std::vector<ScriptedReply> replies;
    HRESULT result;
    // Expected contents after the call, on failure too: 0 means the call cleared the variable,
    // kUnset that it never reached it.
    int32_t major, minor;
    std::vector<std::string> sent;
};

void ExpectVersion(const VersionCase &c)
{
    SCOPED_TRACE(c.name);
    scripted_transport::Reset();
    Script(c.replies);
    int32_t major = kUnset, minor = kUnset;

    EXPECT_EQ(SD_GetTcpSocketIFVersion(&major, &minor), c.result);

    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    // Compares order as well as content, so a minor inquiry sent ahead of the major one fails the
    // row.
    EXPECT_EQ(Writes(), c.sent);
    EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
}

TEST_F(ConnectionTest, InterfaceVersion)
{
    const std::vector<std::string> both = {kMajorVersionInquiry, kMinorVersionInquiry};
    // A failure and a cancel at the major inquiry differ in the minor output: the failure leaves 0
    // there, the cancel leaves 77. A number read before a later failure is kept, as with major 1
    // followed by a reset. The malformed row answers with form 21005 where 21004 was asked, so its
    // value 1 must not be taken as the major version.
    const std::vector<VersionCase> cases = {
        {"version 2.1", {MajorVersion("2"), MinorVersion("1")}, S_OK, 2, 1, both},
        {"no minor version", {MajorVersion("2"), MinorVersion("N")}, S_FALSE, 2, 0, both},
        // Only a failed inquiry fails the call: the minor result stands.
        {"no major version", {MajorVersion("N"), MinorVersion("0")}, S_OK, 0, 0, both},
        // A failed major inquiry ends the exchange: the minor one is not sent.
        {"major fails in the transport", {{WL_E_TIMEOUT}}, E_FAIL, 0, 0, {kMajorVersionInquiry}},
        {"minor fails in the transport", {MajorVersion("1"), {WL_E_RESET}}, E_FAIL, 1, 0, both},
        {"malformed major reply",
         {{WL_OK, Esc("*s21005d1V")}},
         E_FAIL,
         0,
         0,
         {kMajorVersionInquiry}},
        {"cancelled at the major inquiry",
         {{WL_CANCELLED}},
         WL_CANCELLED,
         0,
         kUnset,
         {kMajorVersionInquiry}},
        {"cancelled at the minor inquiry",
         {MajorVersion("2"), {WL_CANCELLED}},
         WL_CANCELLED,
         2,
         0,
         both},
    };
    for (const VersionCase &c : cases)
        ExpectVersion(c);
}

TEST_F(ConnectionTest, InterfaceVersionIsLogged)
{
    SwitchLog(true);
    Script({MajorVersion("2"), MinorVersion("N")});
    int32_t major = 0, minor = 0;
    SD_GetTcpSocketIFVersion(&major, &minor);

    const std::string log = Log();
    // The newline in the searched text ends the number, so a logged 21 would not match 2.
    const size_t majorLine =
        log.find("(Tolvex.dll) SD_GetTcpSocketIFVersion()  Tcp Socket IF Major Version=2\n");
    const size_t minorLine =
        log.find("(Tolvex.dll) SD_GetTcpSocketIFVersion()  Tcp Socket IF Minor Version=0\n");
    EXPECT_NE(majorLine, std::string::npos) << log;
    // Needed before the order check: a missing minor line gives npos, the largest size_t, and the
    // comparison below would still hold.
    EXPECT_NE(minorLine, std::string::npos) << log;
    EXPECT_LT(majorLine, minorLine);
}

TEST_F(ConnectionTest, InterfaceVersionWithANullPointerSendsNothing)
{
    int32_t value = 0;
    EXPECT_EQ(SD_GetTcpSocketIFVersion(nullptr, &value), E_INVALIDARG);
    EXPECT_EQ(SD_GetTcpSocketIFVersion(&value, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Writes().empty());
}

// ---- Device information ----

using InformationCall = int32_t(TOLVEX_CALL *)(_DEVINFO *, uint32_t, uint32_t *);

struct InformationCase {
    const char *name;
    std::vector<ScriptedReply> replies;  // after the upload request
    HRESULT result;
    // Stays kUntouched where the call must not write the variable, which covers success as well as
    // transport failures and cancels.
    uint32_t error;                      // *pError afterwards
    std::vector<std::string> sentAfter;  // after the upload request
};

// Runs one row for either call; the kind number is part of the expected upload request and of the
// trace, since both forms share the row names.
void ExpectInformation(InformationCall call, int kind, const InformationCase &c)
{
    SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(kind));
    scripted_transport::Reset();
    Script(c.replies);
    // Starts zeroed, so a first character of 0 after a failed call shows that no name was copied.
    _DEVINFO info{};
    uint32_t error = kUntouched;

    EXPECT_EQ(call(&info, sizeof info, &error), c.result);

    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Writes(), Join({UploadRequest(kind)}, c.sentAfter));
    EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
    if (c.result == S_OK)
        EXPECT_STREQ(info.szInfo, "NORDVALE Quarto 4250");
    else
        EXPECT_EQ(info.szInfo[0], 0);
}

TEST_F(ConnectionTest, DeviceInformationInBothForms)
{
    struct Form {
        InformationCall call;
        int kind;
    };
    for (const Form form :
         {Form{&SD_GetDeviceInformation, 259}, Form{&SD_GetDeviceInformation2, 264}}) {
        const int k = form.kind;
        // Built anew for each form because the replies carry the kind. A refusal leads to a status
        // read: status 2 reaches the caller, while 10001 and an empty stack both become 10007. If
        // that read itself fails or is cancelled, its result replaces S_FALSE and the error
        // variable keeps its old value. A reply of kind 260 to a request for 259 is a failure.
        const std::vector<InformationCase> cases = {
            {"given", {UploadReply(k, kDeviceInfo)}, S_OK, kUntouched, {}},
            {"refused, status 2", Join({UploadRefused(k)}, StatusReplies(2)), S_FALSE, 2,
             StatusWrites(2)},
            {"refused, status 10001", Join({UploadRefused(k)}, StatusReplies(10001)), S_FALSE,
             10007, StatusWrites(10001)},
            {"refused, empty error stack", Join({UploadRefused(k)}, StatusReplies(0)), S_FALSE,
             10007, StatusWrites(0)},
            {"refused, the status read fails",
             {UploadRefused(k), {WL_E_PEER_CLOSED}},
             E_FAIL,
             kUntouched,
             {Inquiry("257")}},
            {"refused, the status read is cancelled",
             {UploadRefused(k), {WL_CANCELLED}},
             WL_CANCELLED,
             kUntouched,
             {Inquiry("257")}},
            {"transport failure", {{WL_E_PEER_CLOSED}}, E_FAIL, kUntouched, {}},
            {"cancelled", {{WL_CANCELLED}}, WL_CANCELLED, kUntouched, {}},
            {"another kind answered", {UploadReply(k + 1, kDeviceInfo)}, E_FAIL, kUntouched, {}},
            // The record announces more than arrived: nothing is copied.
            {"short record",
             {{WL_OK, Esc("*s" + std::to_string(k) + "t130WNORD")}},
             E_FAIL,
             kUntouched,
             {}},
        };
        for (const InformationCase &c : cases)
            ExpectInformation(form.call, form.kind, c);
    }
}

TEST_F(ConnectionTest, DeviceInformationLongerThanTheBufferIsCutToIt)
{
    Script({UploadReply(TOLVEX_UPLOAD_DEVICE_INFO2, Bytes(200, 'x'))});
    char buffer[sizeof(_DEVINFO) + 8];
    std::memset(buffer, '-', sizeof buffer);
    uint32_t error = kUntouched;

    EXPECT_EQ(
        SD_GetDeviceInformation2(reinterpret_cast<_DEVINFO *>(buffer), sizeof(_DEVINFO), &error),
        S_OK);

    EXPECT_EQ(std::string(buffer, sizeof(_DEVINFO)), std::string(sizeof(_DEVINFO), 'x'));
    EXPECT_EQ(std::string(buffer + sizeof(_DEVINFO), 8), std::string(8, '-'));
}

TEST_F(ConnectionTest, DeviceInformationRefusedWithoutAnErrorVariable)
{
    Script(Join({UploadRefused(TOLVEX_UPLOAD_DEVICE_INFO)}, StatusReplies(2)));
    _DEVINFO info{};
    EXPECT_EQ(SD_GetDeviceInformation(&info, sizeof info, nullptr), S_FALSE);
    EXPECT_EQ(SD_GetDeviceInformation(nullptr, sizeof info, nullptr), E_INVALIDARG);
}

}  // namespace
