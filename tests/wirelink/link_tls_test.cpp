// The link over TLS against the test's own TLS device: the exchange, the
// certificate checks of each mode, and TLS meeting plain TCP either way.
#include <fstream>

#include "key_fingerprint.h"
#include "known_devices.h"
#include "link_fixture.h"
#include "test_identity.h"

namespace {

// Pairs each device script with the client steps that match it: ServeExchange with ExpectExchange,
// ServeRefusal with ExpectRefusal. Serve comes first, and the Expect method joins the device, so a
// test can run several pairs in a row on one device. The identity is passed on by pointer and must
// live until that join.
class LinkTlsTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ND_SetUsingSSL(1);
    }

    // The device answers one command with a reply, a large frame and an
    // empty one, then closes.
    void ServeExchange(const TestIdentity &identity)
    {
        device_->Serve(
            [this](PeerConnection &peer) {
                std::string command;
                // Without a command there is nothing to answer; returning early makes the client's
                // reads fail instead of hiding the loss.
                if (!peer.ReceiveFrame(&command))
                    return;
                received_ = command;
                peer.SendFrame("\x1b*s25d1V");
                peer.SendFrame(std::string(70000, 'i'));
                peer.SendFrame("");
                peer.Close();
            },
            &identity);
    }

    // Opens, sends a command, reads what ServeExchange sends.
    void ExpectExchange()
    {
        OpenDevice();
        const std::string command = "\x1b*s25E";
        ASSERT_EQ(WL_OK, ND_Write(command.data(), uint32_t(command.size()), nullptr));
        std::string bytes;
        EXPECT_EQ(WL_OK, Read(256, &bytes));
        EXPECT_EQ("\x1b*s25d1V", bytes);
        std::string image;
        // 70000 bytes need at least three reads of up to 32768.
        while (image.size() < 70000) {
            ASSERT_EQ(WL_OK, Read(32768, &bytes));
            // An empty piece would mean the frame ended early, and the loop would make no progress
            // on it.
            ASSERT_FALSE(bytes.empty());
            image += bytes;
        }
        EXPECT_EQ(std::string(70000, 'i'), image);
        EXPECT_EQ(WL_OK, Read(256, &bytes));
        EXPECT_EQ("", bytes);
        EXPECT_EQ(WL_OK, ND_Close());
        device_->Join();
        // Compared after Join, as the device's thread writes received_.
        EXPECT_EQ(command, received_);
    }

    // The device expects the client to leave without sending a byte.
    void ServeRefusal(const TestIdentity &identity)
    {
        device_->Serve(
            [this](PeerConnection &peer) { closedQuietly_ = peer.ClientClosedQuietly(); },
            &identity);
    }

    // ND_Open gives result (and its magnitude as the error), and nothing
    // reaches the device.
    void ExpectRefusal(int32_t result)
    {
        uint32_t error = 0;
        EXPECT_EQ(result, ND_Open(device_->portText().c_str(), &error));
        // The error is the result without its sign: a result of -5 is reported as 5.
        EXPECT_EQ(uint32_t(-result), error);
        device_->Join();
        // If the refusal already broke the handshake on the device's side, its script never ran
        // and closedQuietly_ says nothing. If the handshake completed there, the client must have
        // left without sending.
        if (!device_->handshakeFailed()) {
            EXPECT_TRUE(closedQuietly_);
        }
        // Reset so that a later refusal in the same test cannot pass on this one's value.
        closedQuietly_ = false;
    }

    // Writes the certificate without its key and returns the path, ready to be used as TlsCAPath.
    std::string WritePem(const std::string &name, const TestIdentity &identity)
    {
        std::string path = dir_.file(name);
        WriteTextFile(path, identity.certificatePem());
        return path;
    }

    std::string received_;
    bool closedQuietly_ = false;
};

TEST_F(LinkTlsTest, TofuRecordsTheFirstKeyThenRefusesAnother)
{
    // Both identities have the same name and address and differ in their keys, so only the key can
    // cause the refusal.
    TestIdentity first("device", "IP:127.0.0.1");
    TestIdentity second("device", "IP:127.0.0.1");
    std::string firstPrint = KeyFingerprint(first.certificate());
    std::string secondPrint = KeyFingerprint(second.certificate());

    ServeExchange(first);
    ExpectExchange();
    EXPECT_EQ(firstPrint, FindKnownDevice(device_->deviceName()));

    ServeRefusal(second);
    ExpectRefusal(WL_E_CERT_MISMATCH);
    std::string log = LogText();
    size_t line = log.find("the device's key changed");
    ASSERT_NE(std::string::npos, line);
    // Cut to a single line, so that both fingerprints must stand in the same message and not just
    // somewhere in the log.
    std::string mismatch = log.substr(line, log.find('\n', line) - line);
    EXPECT_NE(std::string::npos, mismatch.find(firstPrint));
    EXPECT_NE(std::string::npos, mismatch.find(secondPrint));
    EXPECT_EQ(firstPrint, FindKnownDevice(device_->deviceName()));  // the record stays

    // The refused key must not have locked out the recorded one: the first identity still
    // connects.
    ServeExchange(first);
    ExpectExchange();
}

TEST_F(LinkTlsTest, ForgettingTheRecordAcceptsTheDevicesNewKey)
{
    TestIdentity first("device", "IP:127.0.0.1");
    TestIdentity second("device", "IP:127.0.0.1");
    ServeExchange(first);
    ExpectExchange();
    ServeRefusal(second);
    ExpectRefusal(WL_E_CERT_MISMATCH);

    uint32_t forgotten = 0;
    EXPECT_EQ(WL_OK, ND_ForgetKnownDevice("127.0.0.1", &forgotten));
    EXPECT_EQ(1u, forgotten);
    EXPECT_EQ("", FindKnownDevice(device_->deviceName()));
    ServeExchange(second);
    ExpectExchange();
    // With the record gone, the second key counts as a first meeting and is recorded in its turn.
    EXPECT_EQ(KeyFingerprint(second.certificate()), FindKnownDevice(device_->deviceName()));
}

TEST_F(LinkTlsTest, CaModeAcceptsTheRightCaAndRefusesAnother)
{
    // A null issuer makes each CA sign itself; device and elsewhere are both signed by ca and
    // differ in the address they are made out to.
    TestIdentity ca("device CA", "", nullptr, true);
    TestIdentity otherCa("other CA", "", nullptr, true);
    TestIdentity device("device", "IP:127.0.0.1", &ca);
    TestIdentity elsewhere("device", "IP:127.0.0.2", &ca);
    std::string caFile = WritePem("ca.pem", ca);
    std::string otherFile = WritePem("other.pem", otherCa);

    Configure(TextValue("TlsVerify", "ca") + TextValue("TlsCAPath", caFile));
    ServeExchange(device);
    ExpectExchange();
    EXPECT_EQ("", FindKnownDevice(device_->deviceName()));  // tofu records nothing here

    ServeRefusal(elsewhere);  // signed by the CA, for another address
    ExpectRefusal(WL_E_CERT_UNTRUSTED);

    // The same device certificate as in the exchange above, now checked against a CA that did not
    // sign it.
    Configure(TextValue("TlsVerify", "ca") + TextValue("TlsCAPath", otherFile));
    ServeRefusal(device);
    ExpectRefusal(WL_E_CERT_UNTRUSTED);
    EXPECT_NE(std::string::npos, LogText().find("does not verify against TlsCAPath"));

    // Choosing ca mode without naming a CA file must end in a refusal, not in accepting whatever
    // the device shows.
    Configure(TextValue("TlsVerify", "ca"));
    ServeRefusal(device);
    ExpectRefusal(WL_E_CERT_UNTRUSTED);
}

TEST_F(LinkTlsTest, PinModeAcceptsOnlyAConfiguredKey)
{
    TestIdentity device("device", "IP:127.0.0.1");
    TestIdentity other("device", "IP:127.0.0.1");
    std::string pin = KeyFingerprint(device.certificate());

    // The matching key comes second, after a comma and a space, so the whole list has to be
    // searched.
    Configure(TextValue("TlsVerify", "pin") +
              TextValue("TlsPin", KeyFingerprint(other.certificate()) + ", " + pin));
    ServeExchange(device);
    ExpectExchange();

    Configure(TextValue("TlsVerify", "pin") + TextValue("TlsPin", pin));
    ServeRefusal(other);
    ExpectRefusal(WL_E_CERT_MISMATCH);
}

TEST_F(LinkTlsTest, NoneModeAcceptsAnyKeyAndSaysSo)
{
    // The certificate carries no address at all, and the exchange must still work in this mode.
    TestIdentity device("device", "");
    Configure(TextValue("TlsVerify", "none"));
    ServeExchange(device);
    ExpectExchange();
    EXPECT_NE(std::string::npos, LogText().find("certificate check is off (TlsVerify=none)"));
}

TEST_F(LinkTlsTest, PlainClientAgainstTlsPortFailsCleanly)
{
    ND_SetUsingSSL(0);
    TestIdentity device("device", "IP:127.0.0.1");
    device_->Serve([](PeerConnection &) {}, &device);
    // Opening succeeds because a plain client needs just the TCP connection; the mismatch shows
    // once data is exchanged.
    OpenDevice();
    const std::string command = "\x1b*s25E";
    // The result is ignored: the write may succeed or fail, depending on when the device gives up
    // the connection.
    ND_Write(command.data(), uint32_t(command.size()), nullptr);
    std::string bytes;
    int32_t result = Read(256, &bytes);
    // Any error will do, since the way the connection ends decides which one is seen; what matters
    // is that no bytes are delivered as data.
    EXPECT_LT(result, 0);
    EXPECT_EQ("", bytes);
    device_->Join();
    EXPECT_TRUE(device_->handshakeFailed());
}

TEST_F(LinkTlsTest, TlsClientAgainstPlainPortFailsTheHandshake)
{
    device_->Serve([](PeerConnection &peer) {
        std::string hello;
        // A TLS handshake record starts with byte 0x16, not with the marker 'Q', so ReceiveFrame
        // gives false and the device closes in the middle of the client's handshake.
        peer.ReceiveFrame(&hello);  // a TLS record is no frame
        peer.Close();
    });
    uint32_t error = 0;
    EXPECT_EQ(WL_E_TLS_HANDSHAKE, ND_Open(device_->portText().c_str(), &error));
    EXPECT_EQ(6u, error);
}

TEST_F(LinkTlsTest, SilentDeviceDuringHandshakeIsATimeOut)
{
    Configure(DwordValue("ConnectTimeoutMs", 300));
    Gate done;
    // The TCP connection is accepted but no TLS answer is sent. The gate holds it open well beyond
    // the 300 ms, so the client meets silence and not a close, which would be another error.
    device_->Serve([&done](PeerConnection &peer) {
        done.Wait();
        peer.Close();
    });
    uint32_t error = 0;
    EXPECT_EQ(WL_E_TIMEOUT, ND_Open(device_->portText().c_str(), &error));
    EXPECT_EQ(5u, error);
    // Opened after ND_Open has returned; otherwise Join would wait until the gate's own time
    // limit.
    done.Open();
    device_->Join();
}

}  // namespace
