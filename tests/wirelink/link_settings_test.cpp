// The settings: defaults, the machine's values, the user's values over them,
// and the TlsPin text.
#include <gtest/gtest.h>

#include "link_settings.h"
#include "peer_check.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

// No values are loaded into the registry before LoadLinkSettings runs, so each expected number is
// the built-in default.
TEST(LinkSettings, DefaultsWhenNothingIsSet)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    LinkSettings settings = LoadLinkSettings();
    EXPECT_EQ(10000u, settings.connectTimeoutMs);
    EXPECT_EQ(5000u, settings.readSliceMs);
    EXPECT_EQ(120000u, settings.stallLimitMs);
    EXPECT_EQ(25000u, settings.replyLimitMs);
    EXPECT_EQ(PeerCheckMode::Tofu, settings.peerCheck);
    EXPECT_FALSE(settings.peerCheckUnknown);
    EXPECT_FALSE(settings.traceWire);
}

TEST(LinkSettings, UserValuesOverrideMachineValuesOneByOne)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    // The dword digits are hexadecimal: 64 is 100, 12c is 300, c8 is 200 and 32 is 50.
    registry.load("Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n"
                  "\"ReadSliceMs\"=dword:00000064\n"
                  "\"StallLimitMs\"=dword:0000012c\n"
                  "\"ReplyLimitMs\"=dword:000000c8\n"
                  "\"TlsVerify\"=\"pin\"\n"
                  "\"TlsPin\"=\"machine-pin\"\n"
                  "\"TraceWire\"=dword:00000001\n\n"
                  "[HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n"
                  "\"ReadSliceMs\"=dword:00000032\n"
                  "\"ConnectTimeoutMs\"=dword:00000000\n"  // 0 keeps the default
                  "\"TlsVerify\"=\"CA\"\n"
                  "\"TlsCAPath\"=\"/etc/devices-ca.pem\"\n"
                  "\"TraceWire\"=dword:00000000\n");
    LinkSettings settings = LoadLinkSettings();
    // Both keys set this one; the user's 50 wins over the machine's 100.
    EXPECT_EQ(50u, settings.readSliceMs);
    EXPECT_EQ(300u, settings.stallLimitMs);
    EXPECT_EQ(200u, settings.replyLimitMs);
    EXPECT_EQ(10000u, settings.connectTimeoutMs);
    // Written "CA" here and "ca" in the TLS tests, so the case of a mode name must not matter.
    EXPECT_EQ(PeerCheckMode::Ca, settings.peerCheck);
    EXPECT_EQ("/etc/devices-ca.pem", settings.caPath);
    // The user's key has no TlsPin, so the machine's stays, even though the mode it was set beside
    // has been overridden.
    EXPECT_EQ("machine-pin", settings.pins);
    // Here the user's 0 is a real value that switches off the machine's 1, unlike the 0 for
    // ConnectTimeoutMs.
    EXPECT_FALSE(settings.traceWire);
}

TEST(LinkSettings, UnknownModeFallsBackToTofu)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load("Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n"
                  "\"TlsVerify\"=\"off\"\n"
                  "\"ReadSliceMs\"=\"50\"\n");  // text where a number belongs: ignored
    LinkSettings settings = LoadLinkSettings();
    EXPECT_EQ(PeerCheckMode::Tofu, settings.peerCheck);
    // Tofu is also the mode when nothing is set; only this flag tells a mistyped mode from an
    // absent one.
    EXPECT_TRUE(settings.peerCheckUnknown);
    EXPECT_EQ(5000u, settings.readSliceMs);
}

TEST(LinkSettings, PinTextGivesEachWellFormedFingerprint)
{
    const std::string a(64, 'a');
    const std::string b = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    std::string bUpperWithColons;
    for (size_t i = 0; i < b.size(); i += 2)
        bUpperWithColons += (i ? ":" : "") + b.substr(i, 2);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char &c : bUpperWithColons)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));

    // Six items go in. The empty one, "short", the 64 characters ending in the non-hex g and the
    // 65-digit one are dropped, which leaves two.
    std::vector<std::string> pins = ParsePins(" " + a + " , " + bUpperWithColons + ",,short," +
                                              std::string(63, 'a') + "g," + a + "0");
    ASSERT_EQ(2u, pins.size());
    EXPECT_EQ(a, pins[0]);
    // The colons are gone and the letters are lower case again, so the same key compares equal
    // however it was typed.
    EXPECT_EQ(b, pins[1]);
    EXPECT_TRUE(ParsePins("").empty());
}

}  // namespace
