// Selecting a box against the scripted transport: the wire bytes with and
// without a credential, the refusal table, the end lines of the log, and the
// credential that SD_SetBoxNumber2 makes per interface version, with and
// without SSL, checked with ciphers computed in the test.
#include "Tolvex.h"
#include "box_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Writes;

// Passed to AckReply for every scripted acknowledgement; the second argument then decides the
// outcome: "1" is acceptance, "0" a refusal that leads to a status inquiry, and "2" ends in
// E_FAIL.
const std::string kBoxAck = "21100";

// Builds the whole expected write: box 2 with a 16-byte digest gives Esc("*h2p16B") followed
// directly by the 16 raw bytes. The count is what delimits the credential, so it may hold zero
// bytes.
Bytes WithCredential(int32_t box, const Bytes &credential)
{
    return Esc("*h" + std::to_string(box) + "p" + std::to_string(credential.size()) + "B") +
           credential;
}

// ---- SD_SetBoxNumber: the wire ----

struct WireCase {
    const char *name;
    int32_t box;
    const char *password;  // null: no credential
    // Passed independently of the pointer, so a row can pair a null pointer with a length or a
    // text with length zero. In both cases the p field must be left out of the command.
    int32_t length;
    Bytes sent;
};

TEST_F(BoxTest, SetBoxNumberSendsTheBoxAndItsCredential)
{
    // The explicit size keeps the zero in the second position; built from the pointer alone the
    // string would end after one byte. SD_SetBoxNumber must send by length, not up to a
    // terminator.
    const Bytes binary("\x01\x00\xff\x7f", 4);
    const WireCase cases[] = {
        {"NoCredential", 5, nullptr, 0, Esc("*h5B")},
        {"CredentialOfLengthZero", 5, "abcd", 0, Esc("*h5B")},
        {"NullCredentialWithALength", 5, nullptr, 4, Esc("*h5B")},
        {"FourBytes", 5, binary.data(), 4, Esc("*h5p4B") + binary},
        {"NegativeBox", -3, nullptr, 0, Esc("*h-3B")},
    };
    for (const WireCase &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh({AckReply(kBoxAck, "1")});
        // A marker value: after a success it must still be there, because the error is written
        // only when the box is refused.
        uint32_t error = kUntouched;
        EXPECT_EQ(
            SD_SetBoxNumber(c.box, &error, reinterpret_cast<const uint8_t *>(c.password), c.length),
            S_OK);
        // The expected list has one entry, so command and credential must leave in a single write.
        EXPECT_EQ(Writes(), Sent{c.sent});
        EXPECT_EQ(error, kUntouched);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

TEST_F(BoxTest, SetBoxNumberRefusesWhatCannotBeSent)
{
    // Here the length matches the text exactly, so size alone is the ground for refusal, unlike
    // the row with length -1.
    const Bytes tooLong(300, 'x');
    const struct {
        const char *name;
        Bytes credential;
        int32_t length;
    } cases[] = {{"NegativeLength", "abcd", -1}, {"LongerThanTheCommand", tooLong, 300}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No reply is scripted, since the arguments must be turned down before anything is written
        // or read.
        Fresh({});
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetBoxNumber(1, &error, reinterpret_cast<const uint8_t *>(c.credential.data()),
                                  c.length),
                  E_INVALIDARG);
        EXPECT_TRUE(Writes().empty());
        EXPECT_EQ(error, kUntouched);
    }
}

// ---- SD_SetBoxNumber: acknowledgement and refusals ----

struct AckCase {
    const char *name;
    Replies replies;
    HRESULT result;
    // Stays kUntouched for every row that does not end in S_FALSE, including those that return
    // E_FAIL or WL_CANCELLED.
    uint32_t error;
    Sent sent;
    // Handed to Fresh as the scripted result of the send. Rows that leave it out get 0, a send
    // that works.
    int32_t writeResult = 0;
};

// Builds the outcomes of selecting box 2. After a refusal the device status is read, and its
// number is either passed on or replaced by 10007: 10003 and an empty stack (0) both come out as
// 10007, whereas 10005 comes out as 10005.
std::vector<AckCase> AckCases()
{
    const Bytes cmd = Esc("*h2B");
    std::vector<AckCase> cases = {
        {"Accepted", {AckReply(kBoxAck, "1")}, S_OK, kUntouched, {cmd}},
        {"RefusedNotPassedOn", Replies{AckReply(kBoxAck, "0")} + StatusReplies(10003), S_FALSE,
         10007, Sent{cmd} + StatusWrites(10003)},
        {"RefusedEmptyStack", Replies{AckReply(kBoxAck, "0")} + StatusReplies(0), S_FALSE, 10007,
         Sent{cmd} + StatusWrites(0)},
        {"NotSupportedIsARefusal", Replies{AckNotSupported(kBoxAck)} + StatusReplies(11001),
         S_FALSE, 11001, Sent{cmd} + StatusWrites(11001)},
        {"ValueTwo", {AckReply(kBoxAck, "2")}, E_FAIL, kUntouched, {cmd}},
        {"Cancelled", {{WL_CANCELLED}}, WL_CANCELLED, kUntouched, {cmd}},
        {"AckReadFails", {{WL_E_PEER_CLOSED}}, E_FAIL, kUntouched, {cmd}},
        {"StatusReadFails",
         {AckReply(kBoxAck, "0"), {WL_E_RESET}},
         E_FAIL,
         kUntouched,
         {cmd, kDepthInquiry}},
        // A failed send is returned as the send gave it.
        {"SendFails", {}, WL_E_TIMEOUT, kUntouched, {cmd}, WL_E_TIMEOUT},
    };
    // The numbers that reach the caller unchanged. Each row scripts a refusal followed by the
    // status replies for that number, and expects the status writes right after the command.
    for (int32_t number : {2, 10005, 10011, 11000, 11001})
        cases.push_back({"RefusedPassedOn", Replies{AckReply(kBoxAck, "0")} + StatusReplies(number),
                         S_FALSE, static_cast<uint32_t>(number), Sent{cmd} + StatusWrites(number)});
    return cases;
}

TEST_F(BoxTest, SetBoxNumberAcknowledgementAndRefusals)
{
    for (const AckCase &c : AckCases()) {
        // The rows added by the loop share one name, so the expected error number is added to tell
        // them apart in a failure message.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.error));
        Fresh(c.replies, {c.writeResult});
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetBoxNumber(2, &error, nullptr, 0), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        // No scripted reply may be left over. With the comparison of writes this fixes the whole
        // exchange: a status inquiry follows a refusal, but not the value 2, a cancel or a failed
        // read.
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

// A finished receive logs two end lines, one with HRESULT and error and one with the response.
// When the acknowledgement is cancelled or the status after a refusal can't be read, the log stops
// at the receive's START line.
TEST_F(BoxTest, SetBoxNumberLogsTheEndLinesExceptAfterCancelOrFailedStatus)
{
    SwitchLog(true);
    const struct {
        const char *name;
        const uint8_t *credential;
        Replies replies;
        // The complete list in order, so one extra or missing line fails the case.
        std::vector<std::string> lines;
    } cases[] = {
        {"Plain",
         nullptr,
         {AckReply(kBoxAck, "1")},
         {"SD_SetBoxNumber() SD_SendCommand() SEND COMMAND START",
          "SD_SetBoxNumber() SD_SendCommand() SEND COMMAND END >> box=4",
          "SD_SetBoxNumber() SD_RcvInquireNumber() RECEIVE INQUIRENUMBER START",
          "SD_SetBoxNumber() SD_RcvInquireNumber() RECEIVE INQUIRENUMBER END >> "
          "HRESULT=0 error=7",
          "SD_SetBoxNumber() SD_RcvInquireNumber() RECEIVE INQUIRENUMBER END >> "
          "response=1"}},
        {"RefusedWithCredential",
         reinterpret_cast<const uint8_t *>("pw"),
         Replies{AckReply(kBoxAck, "0")} + StatusReplies(11001),
         {"SD_SetBoxNumber() SD_SendCommandWithPassword() SEND "
          "COMMAND(+PASSWORD) START",
          "SD_SetBoxNumber() SD_SendCommandWithPassword() SEND "
          "COMMAND(+PASSWORD) END",
          "SD_SetBoxNumber() SD_RcvInquireNumber() RECEIVE INQUIRENUMBER START",
          "SD_SetBoxNumber() SD_RcvInquireNumber() RECEIVE INQUIRENUMBER END >> "
          "HRESULT=1 "
          "error=11001",
          "SD_SetBoxNumber() SD_RcvInquireNumber() RECEIVE INQUIRENUMBER END >> "
          "response=0"}},
        {"Cancelled",
         nullptr,
         {{WL_CANCELLED}},
         {"SD_SetBoxNumber() SD_SendCommand() SEND COMMAND START",
          "SD_SetBoxNumber() SD_SendCommand() SEND COMMAND END >> box=4",
          "SD_SetBoxNumber() SD_RcvInquireNumber() RECEIVE INQUIRENUMBER START"}},
        {"StatusFails",
         nullptr,
         {AckReply(kBoxAck, "0"), {WL_E_RESET}},
         {"SD_SetBoxNumber() SD_SendCommand() SEND COMMAND START",
          "SD_SetBoxNumber() SD_SendCommand() SEND COMMAND END >> box=4",
          "SD_SetBoxNumber() SD_RcvInquireNumber() RECEIVE INQUIRENUMBER START"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SwitchLog(true);  // a fresh file per case
        // Removed between the two SwitchLog calls so that lines of the previous case can't end up
        // in this case's list.
        std::remove(logFile_.c_str());
        SwitchLog(true);
        Fresh(c.replies);
        // Any recognisable number would do. The accepted case expects it back in the log as
        // error=7, as a success leaves the caller's value alone; the refused case shows 11001
        // instead.
        uint32_t error = 7;
        // The length is 2 for the one credential used, "pw", and 0 when there is none.
        SD_SetBoxNumber(4, &error, c.credential, c.credential != nullptr ? 2 : 0);
        EXPECT_EQ(LogLinesOf("SD_SetBoxNumber()"), c.lines);
        // Searches the whole log, not just the lines compared above. The search is case-sensitive,
        // so the PASSWORD in the fixed log texts doesn't match.
        EXPECT_EQ(Log().find("pw"), std::string::npos);
    }
}

// ---- SD_SetBoxNumber2: the credential per connection ----

TEST_F(BoxTest, SetBoxNumber2SendsNoCredentialForAnEmptyPassword)
{
    // Version 3 is included on purpose: with a real password it yields E_FAIL, so success here
    // shows that an empty password is recognised before the version matters.
    const struct {
        int32_t version;
        bool ssl;
    } connections[] = {{1, false}, {1, true}, {2, false}, {2, true}, {3, false}};
    for (const auto &connection : connections) {
        // A password counts as empty if the pointer is null, the text is empty or the length is
        // zero, whatever the other argument says.
        for (const auto &password :
             {std::pair<const char *, int32_t>{nullptr, 4}, {"", 0}, {"1234", 0}, {"", 4}}) {
            SCOPED_TRACE(std::to_string(connection.version) + (connection.ssl ? " ssl " : " ") +
                         std::to_string(password.second));
            SetConnection(connection.version, connection.ssl);
            Fresh({AckReply(kBoxAck, "1")});
            uint32_t error = kUntouched;
            EXPECT_EQ(SD_SetBoxNumber2(3, &error, password.first, password.second), S_OK);
            // For version 2 without SSL this single write also proves that no challenge is
            // requested when there is nothing to digest.
            EXPECT_EQ(Writes(), Sent{Esc("*h3B")});
        }
    }
}

TEST_F(BoxTest, SetBoxNumber2MakesTheCredentialTheConnectionRequires)
{
    struct CredentialCase {
        const char *name;
        int32_t version;
        bool ssl;
        const char *password;
        // May differ from the text's real length. For "123456" with length 3, the digest still
        // covers all six characters, while the clear form sends "123".
        int32_t length;
        Bytes credentialText;  // what the device recovers from the credential
    };
    const CredentialCase cases[] = {
        {"DesVersionOne", 1, false, "1234", 4, "1234"},
        {"DesVersionOneOverSsl", 1, true, "secret12", 8, "secret12"},
        {"DesOneByte", 1, false, "x", 1, "x"},
        {"Md5", 2, false, "1234", 4, "1234"},
        {"Md5LongPassword", 2, false, "a much longer box password", 26,
         "a much longer box password"},
        // The digest covers the text up to its zero, whatever pwdlength says.
        {"Md5ShortLength", 2, false, "123456", 3, "123456"},
        {"Clear", 2, true, "1234", 4, "1234"},
        {"ClearShortLength", 2, true, "123456", 3, "123"},
        // Nothing behind the terminating zero is read.
        {"ClearLengthBeyondTheText", 2, true, "1234", 40, "1234"},
    };
    for (const CredentialCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetConnection(c.version, c.ssl);
        // Version 2 needs a challenge only without SSL; over SSL it sends the password as text.
        // Version 1 enciphers with DES either way.
        const bool md5 = c.version == 2 && !c.ssl;
        // The challenge must be scripted first, because it is fetched before the box command can
        // be built.
        Fresh(md5 ? Replies{ChallengeReply(kChallengeB), AckReply(kBoxAck, "1")}
                  : Replies{AckReply(kBoxAck, "1")});
        uint32_t error = kUntouched;
        ASSERT_EQ(SD_SetBoxNumber2(7, &error, c.password, c.length), S_OK);
        const Sent &sent = Writes();
        ASSERT_EQ(sent.size(), md5 ? 2u : 1u);
        if (md5) {
            EXPECT_EQ(sent[0], kChallengeRequest);
        }
        const Bytes &command = sent.back();
        // The first B is the one that ends the command header, since only digits and lower-case
        // letters come before it. A B inside the credential lies further on and does no harm.
        const size_t head = command.find('B') + 1;
        const Bytes credential = command.substr(head);
        // The announced count must equal the number of bytes that really follow; otherwise the
        // device would cut the credential or take command bytes into it.
        EXPECT_EQ(command.substr(0, head), Esc("*h7p" + std::to_string(credential.size()) + "B"));
        if (c.version == 1) {
            // The cipher text is checked by deciphering it with the test's own DES, so the padding
            // need not be spelled out here.
            EXPECT_EQ(DesDecipher(DefaultDeviceKey(), credential), c.credentialText);
            EXPECT_NE(credential.find(c.credentialText), 0u);
        } else if (md5) {
            // Always 16 bytes, whatever the password's length.
            EXPECT_EQ(credential, Md5(kChallengeB + c.credentialText));
            EXPECT_EQ(Bytes(reinterpret_cast<char *>(m_Challenge), 16), kChallengeB);
        } else {
            EXPECT_EQ(credential, c.credentialText);
        }
    }
}

// The same box and password are selected twice, yet the second digest must use the second
// challenge. Reusing the stored one would drop a request and give the first digest again.
TEST_F(BoxTest, SetBoxNumber2FetchesAChallengeForEachSelection)
{
    SetConnection(2, false);
    Fresh({ChallengeReply(kChallengeA), AckReply(kBoxAck, "1"), ChallengeReply(kChallengeB),
           AckReply(kBoxAck, "1")});
    uint32_t error = kUntouched;
    EXPECT_EQ(SD_SetBoxNumber2(2, &error, "1234", 4), S_OK);
    EXPECT_EQ(SD_SetBoxNumber2(2, &error, "1234", 4), S_OK);
    EXPECT_EQ(Writes(), (Sent{kChallengeRequest, WithCredential(2, Md5(kChallengeA + "1234")),
                              kChallengeRequest, WithCredential(2, Md5(kChallengeB + "1234"))}));
}

// When the required credential can't be made, the call ends with E_FAIL and no box command goes
// out, so there is no fallback to the clear text. Version 0 over SSL shows that SSL alone does not
// permit the clear form.
TEST_F(BoxTest, SetBoxNumber2FailsWithoutSendingTheClearPassword)
{
    const struct {
        const char *name;
        int32_t version;
        bool ssl;
        Replies replies;
        Sent sent;
    } cases[] = {
        {"ChallengeNotSupported", 2, false, {{WL_OK, Esc("*s261tN")}}, {kChallengeRequest}},
        {"ChallengeShort",
         2,
         false,
         {ChallengeReply(kChallengeA.substr(0, 15))},
         {kChallengeRequest}},
        {"ChallengeReadFails", 2, false, {{WL_E_PEER_CLOSED}}, {kChallengeRequest}},
        {"UnknownVersion", 3, false, {}, {}},
        {"VersionZeroOverSsl", 0, true, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetConnection(c.version, c.ssl);
        Fresh(c.replies);
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetBoxNumber2(2, &error, "1234", 4), E_FAIL);
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(error, kUntouched);
    }
}

// Version 2 over SSL needs no challenge, so the refusal is the first reply read. Result and error
// number must arrive as SD_SetBoxNumber delivers them.
TEST_F(BoxTest, SetBoxNumber2PassesTheRefusalOn)
{
    SetConnection(2, true);
    Fresh(Replies{AckReply(kBoxAck, "0")} + StatusReplies(10011));
    uint32_t error = kUntouched;
    EXPECT_EQ(SD_SetBoxNumber2(9, &error, "wrong", 5), S_FALSE);
    EXPECT_EQ(error, 10011u);
}

TEST_F(BoxTest, NoLogLineCarriesThePasswordItsCipherTextOrItsDigest)
{
    const char kPassword[] = "Box-Secret-77";
    // The array's size includes the terminating zero, which is not part of the password.
    const int32_t length = static_cast<int32_t>(sizeof kPassword - 1);
    // One connection for each form of credential: DES, digest and clear text.
    const struct {
        int32_t version;
        bool ssl;
    } connections[] = {{1, false}, {2, false}, {2, true}};
    for (const auto &connection : connections) {
        SCOPED_TRACE(std::to_string(connection.version) + (connection.ssl ? " ssl" : ""));
        std::remove(logFile_.c_str());
        SwitchLog(true);
        SetConnection(connection.version, connection.ssl);
        const bool md5 = connection.version == 2 && !connection.ssl;
        Fresh(md5 ? Replies{ChallengeReply(kChallengeB), AckReply(kBoxAck, "1")}
                  : Replies{AckReply(kBoxAck, "1")});
        uint32_t error = kUntouched;
        ASSERT_EQ(SD_SetBoxNumber2(1, &error, kPassword, length), S_OK);
        const Bytes command = Writes().back();
        const Bytes credential = command.substr(command.find('B') + 1);
        const std::string log = Log();
        // An empty log would pass all the searches below without showing anything.
        EXPECT_FALSE(log.empty());
        // The credential is looked for raw and in both hexadecimal forms, as a log might print it
        // either way. The digest is searched for on every connection.
        for (const Bytes &secret : {Bytes(kPassword), credential, ToHex(credential),
                                    ToHex(credential, true), Md5(kChallengeB + kPassword)})
            EXPECT_EQ(log.find(secret), std::string::npos) << log;
        if (md5) {
            // The challenge itself is expected in the log; only the digest made from it and the
            // password must stay out.
            EXPECT_NE(log.find("SD_SetBoxNumber2()  Challenge=0x" + ToHex(kChallengeB)),
                      std::string::npos)
                << log;
        }
    }
}

}  // namespace
