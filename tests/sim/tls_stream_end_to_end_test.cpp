// TLS against the simulator over the real transport: the handshake under
// each way of checking the device's key, an exchange through it, and the
// clean failures of mixing a plain client with the TLS port and back.
#include <gtest/gtest.h>

#include <string>

#include "command_table.h"
#include "exchange.h"
#include "scratch_dir.h"
#include "sim_test_support.h"
#include "test_registry.h"
#include "wirelink.h"

namespace {

std::string TransportSettings(const std::string &values)
{
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n" +
           values;
}

class TlsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim_ = StartSimulator(ScenarioOf(R"({"inquiries": {"1042": 2}})"));
        ASSERT_TRUE(sim_);
    }
    void TearDown() override
    {
        ND_Close();
        ND_SetUsingSSL(0);
        sim_.reset();
    }

    // One number inquiry over the open link; its result.
    HRESULT InquireVersion(int32_t *value)
    {
        return SD_InquireNumber(XCMD_IF_MAJOR_VERSION, 'E', value);
    }

    void ExpectOneExchangeOverTls()
    {
        ND_SetUsingSSL(1);
        uint32_t error = 99;
        ASSERT_EQ(ND_Open(sim_->tlsPortName().c_str(), &error), WL_OK);
        EXPECT_EQ(error, 0u);
        int32_t value = 0;
        EXPECT_EQ(InquireVersion(&value), S_OK);
        EXPECT_EQ(value, 2);
        EXPECT_EQ(sim_->transcript().Received(), std::vector<std::string>{Esc("*s21004E")});
        EXPECT_EQ(sim_->transcript().Sent(), std::vector<std::string>{Esc("*s21004d2V")});
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<mfpsim::Simulator> sim_;
};

TEST_F(TlsEndToEnd, HandshakeAndExchangeWithTheCheckOff)
{
    registry_.load(TransportSettings("\"TlsVerify\"=\"none\"\n"));
    ExpectOneExchangeOverTls();
}

TEST_F(TlsEndToEnd, HandshakeAndExchangeWithThePinnedKey)
{
    registry_.load(TransportSettings("\"TlsVerify\"=\"pin\"\n\"TlsPin\"=\"" +
                                     sim_->keyFingerprint() + "\"\n"));
    ExpectOneExchangeOverTls();
}

TEST_F(TlsEndToEnd, AnotherPinnedKeyRefusesTheDevice)
{
    registry_.load(
        TransportSettings("\"TlsVerify\"=\"pin\"\n\"TlsPin\"=\"" + std::string(64, 'a') + "\"\n"));
    ND_SetUsingSSL(1);
    uint32_t error = 0;
    EXPECT_EQ(ND_Open(sim_->tlsPortName().c_str(), &error), WL_E_CERT_MISMATCH);
    EXPECT_EQ(error, static_cast<uint32_t>(-WL_E_CERT_MISMATCH));
    // Nothing was sent to a device whose key did not match.
    EXPECT_TRUE(sim_->transcript().Entries().empty());
}

TEST_F(TlsEndToEnd, FirstUseRecordsTheKeyInTheTestsOwnRegistry)
{
    // Default mode (trust on first use), in this test's registry files.
    ExpectOneExchangeOverTls();
    EXPECT_NE(ReadTextFile(registry_.userFile()).find(sim_->keyFingerprint()), std::string::npos)
        << "the known-devices record holds the device's key";
}

TEST_F(TlsEndToEnd, PlainClientAgainstTheTlsPortFailsCleanly)
{
    ND_SetUsingSSL(0);
    uint32_t error = 0;
    // The TCP connection itself is accepted; the first exchange then fails,
    // because the device waits for a TLS handshake and drops the stream.
    ASSERT_EQ(ND_Open(sim_->tlsPortName().c_str(), &error), WL_OK);
    int32_t value = 7;
    EXPECT_LT(InquireVersion(&value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(sim_->transcript().Entries().empty());
}

TEST_F(TlsEndToEnd, TlsClientAgainstThePlainPortFailsCleanly)
{
    registry_.load(TransportSettings("\"TlsVerify\"=\"none\"\n"));
    ND_SetUsingSSL(1);
    uint32_t error = 0;
    EXPECT_EQ(ND_Open(sim_->plainPortName().c_str(), &error), WL_E_TLS_HANDSHAKE);
    EXPECT_EQ(error, static_cast<uint32_t>(-WL_E_TLS_HANDSHAKE));
}

}  // namespace
