// The link against a TLS peer that no one here wrote: the openssl command's
// s_server on loopback, with a certificate made by the openssl command too.
// Skipped where the command is missing.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "known_devices.h"
#include "link_fixture.h"
#include "test_environment.h"

namespace {

// Runs a shell command line; true when it exits with 0.
bool RunShell(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

// A port that was free a moment ago on 127.0.0.1.
uint16_t FreePort()
{
    TestDevice probe;
    return probe.port();
}

// Polls until file holds text, for at most kPeerWaitMs.
bool WaitForText(const std::string &file, const std::string &text)
{
    for (int waited = 0; waited < kPeerWaitMs; waited += 20) {
        if (ReadTextFile(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SServerTest : public LinkTest {
protected:
    void TearDown() override
    {
        ND_Close();
        std::string pid = ReadTextFile(dir_.file("server.pid"));
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == '\r'))
            pid.pop_back();
        if (!pid.empty())
            RunShell("kill " + pid + " 2>/dev/null");
        LinkTest::TearDown();
    }
};

TEST_F(SServerTest, ExchangesWithOpensslServerAndRecordsItsKey)
{
    if (!RunShell("openssl version > /dev/null 2>&1"))
        SKIP_OR_FAIL_FOR_MACHINE("the openssl command is not installed");
    const std::string folder = dir_.path();
    ASSERT_TRUE(RunShell("cd '" + folder +
                         "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes"
                         " -keyout key.pem -out cert.pem -subj /CN=device -days 2"
                         " > req.txt 2>&1"));
    // The key's fingerprint as the openssl command computes it.
    ASSERT_TRUE(RunShell("cd '" + folder +
                         "' && openssl x509 -in cert.pem -pubkey -noout"
                         " | openssl pkey -pubin -outform DER"
                         " | openssl dgst -sha256 -r > print.txt"));
    std::string expected = ReadTextFile(dir_.file("print.txt")).substr(0, 64);

    uint16_t port = 0;
    for (int attempt = 0; attempt < 5 && port == 0; ++attempt) {
        uint16_t candidate = FreePort();
        std::string out = dir_.file("server.txt");
        WriteTextFile(out, "");
        // Its input is a FIFO it holds open at both ends: s_server ends at the
        // end of its input, and this one never ends.
        RunShell("cd '" + folder +
                 "' && rm -f input && mkfifo input && (openssl s_server"
                 " -accept 127.0.0.1:" +
                 std::to_string(candidate) +
                 " -cert cert.pem -key key.pem 0<>input > server.txt 2>&1 &"
                 " echo $! > server.pid)");
        if (WaitForText(out, "ACCEPT"))
            port = candidate;
        else
            RunShell("kill $(cat '" + folder + "/server.pid') 2>/dev/null");
    }
    ASSERT_NE(0, port) << ReadTextFile(dir_.file("server.txt"));

    ND_SetUsingSSL(1);
    std::string portText = "127.0.0.1:" + std::to_string(port);
    uint32_t error = 99;
    ASSERT_EQ(WL_OK, ND_Open(portText.c_str(), &error)) << LogText();
    EXPECT_EQ(0u, error);
    EXPECT_EQ(expected, FindKnownDevice(portText));

    const std::string payload = "hello from the link";
    ASSERT_EQ(WL_OK, ND_Write(payload.data(), uint32_t(payload.size()), nullptr));
    EXPECT_TRUE(WaitForText(dir_.file("server.txt"), payload))
        << ReadTextFile(dir_.file("server.txt"));
}

}  // namespace
