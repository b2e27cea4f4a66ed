// quarto.conf: the lines the backend takes, the ones it skips and says why,
// where the file is looked for, and the device names front ends see.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "sane_config.h"
#include "scratch_dir.h"

namespace {

// The text mixes comment lines, a trailing comment, an empty line, repeated blanks and a leading
// tab, and none of these may change a value or count as a problem.
TEST(SaneConfigTest, ReadsNamesDevicesAndTheDiscoverySwitch)
{
    std::vector<std::string> problems;
    const SaneConfig config = ParseSaneConfig("# devices of the office\n"
                                              "user  demo   # the login\n"
                                              "account sales\n"
                                              "\n"
                                              "discover on\n"
                                              "127.0.0.1\n"
                                              "\t192.0.2.7 ssl\n"
                                              "[::1]\n",
                                              &problems);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(config.user, "demo");
    EXPECT_EQ(config.account, "sales");
    EXPECT_TRUE(config.discover);
    // The count is asserted first because the lines below index the vector. Devices keep the order
    // of their lines, and the brackets of [::1] stay part of the host.
    ASSERT_EQ(config.devices.size(), 3u);
    EXPECT_EQ(config.devices[0].host, "127.0.0.1");
    EXPECT_FALSE(config.devices[0].ssl);
    EXPECT_EQ(config.devices[1].host, "192.0.2.7");
    EXPECT_TRUE(config.devices[1].ssl);
    EXPECT_EQ(config.devices[2].host, "[::1]");
}

TEST(SaneConfigTest, SkipsLinesItCannotReadAndNamesThem)
{
    struct Case {
        const char *line;
        const char *problem;
    };
    const Case cases[] = {
        {"user", "line 1: \"user\" takes one name"},
        {"user a b", "line 1: \"user\" takes one name"},
        {"discover maybe", "line 1: \"discover\" takes on or off"},
        {"127.0.0.1 tls", "line 1: a device line is a host, optionally followed by \"ssl\""},
        {"127.0.0.1 ssl extra", "line 1: a device line is a host, optionally followed by \"ssl\""},
        {"\x01host", "line 1: a device line is a host, optionally followed by \"ssl\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> problems;
        const SaneConfig config = ParseSaneConfig(c.line, &problems);
        EXPECT_TRUE(config.devices.empty());
        EXPECT_TRUE(config.user.empty());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], c.problem);
    }
    // A host of 256 characters is refused as well. The null second argument shows that a caller
    // may do without the list of problems.
    EXPECT_EQ(ParseSaneConfig(std::string(256, 'h'), nullptr).devices.size(), 0u);
}

TEST(SaneConfigTest, DeviceNamesRoundTripWithOrWithoutTheBackendsPrefix)
{
    // An IPv6 host contains colons itself, so in "::1:ssl" only the last part is the switch for
    // TLS and "::1" remains the host.
    const SaneDeviceEntry plain{"127.0.0.1", false}, secure{"::1", true};
    EXPECT_EQ(SaneDeviceName(plain), "127.0.0.1");
    EXPECT_EQ(SaneDeviceName(secure), "::1:ssl");
    for (const char *name : {"127.0.0.1", "quarto:127.0.0.1", "::1:ssl", "quarto:::1:ssl"}) {
        SCOPED_TRACE(name);
        SaneDeviceEntry entry;
        ASSERT_TRUE(ParseSaneDeviceName(name, &entry));
        // Either spelling of a device must give back the short name, so "quarto:::1:ssl" becomes
        // "::1:ssl". The search for "127" tells which of the two devices the name stands for.
        EXPECT_EQ(SaneDeviceName(entry),
                  std::string(name).find("127") != std::string::npos ? "127.0.0.1" : "::1:ssl");
    }
    // An empty name, a prefix with nothing after it and a host with a blank inside are refused
    // rather than turned into an entry.
    SaneDeviceEntry entry;
    EXPECT_FALSE(ParseSaneDeviceName("", &entry));
    EXPECT_FALSE(ParseSaneDeviceName("quarto:", &entry));
    EXPECT_FALSE(ParseSaneDeviceName("a host", &entry));
}

TEST(SaneConfigTest, FindsTheFileInTheFirstFolderThatHoldsIt)
{
    ScratchDir scratch;
    const std::string empty = scratch.file("empty"), full = scratch.file("full");
    ASSERT_EQ(::mkdir(empty.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(full.c_str(), 0700), 0);
    WriteTextFile(full + "/quarto.conf", "127.0.0.1\n");
    // The list is separated by colons and searched from the left. The first folder exists but
    // lacks the file, so the search must go on to the second one. With no match the result is an
    // empty string.
    EXPECT_EQ(FindSaneConfigFile((empty + ":" + full).c_str()), full + "/quarto.conf");
    EXPECT_EQ(FindSaneConfigFile(empty.c_str()), "");
    std::string text;
    ASSERT_TRUE(ReadSaneConfigFile(full + "/quarto.conf", &text));
    EXPECT_EQ(text, "127.0.0.1\n");
    EXPECT_FALSE(ReadSaneConfigFile(empty + "/quarto.conf", &text));
}

// The quarto.conf that the packages install (sane/config/quarto.conf) names
// no device, and every example it gives, once uncommented, is a line the
// backend takes as the comment above it says.
TEST(SaneConfigTest, TheInstalledFileAndItsExamplesAreLinesTheBackendTakes)
{
    std::string text;
    ASSERT_TRUE(ReadSaneConfigFile(QUARTO_SANE_INSTALLED_CONFIG, &text));
    std::vector<std::string> problems;
    const SaneConfig installed = ParseSaneConfig(text, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(installed.devices.empty());
    EXPECT_TRUE(installed.user.empty());
    EXPECT_FALSE(installed.discover);

    // The examples are the commented lines without a blank after the '#'.
    std::string examples;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at the end of the text. The step to end + 1 then puts
        // start past the size, which ends the loop.
        end = end == std::string::npos ? text.size() : end;
        const std::string line = text.substr(start, end - start);
        // The length is tested first so that line[1] exists; a line holding just "#" is passed
        // over.
        if (line.size() > 1 && line[0] == '#' && line[1] != ' ')
            examples += line.substr(1) + "\n";
        start = end + 1;
    }
    const SaneConfig uncommented = ParseSaneConfig(examples, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(uncommented.user, "demo");
    EXPECT_EQ(uncommented.account, "sales");
    EXPECT_TRUE(uncommented.discover);
    // Comparing with the installed file's value, not a literal, shows that the examples leave the
    // discovery type as it is without them.
    EXPECT_EQ(uncommented.discoverType, installed.discoverType);
    ASSERT_EQ(uncommented.devices.size(), 2u);
    EXPECT_FALSE(uncommented.devices[0].ssl);
    EXPECT_TRUE(uncommented.devices[1].ssl);
}

}  // namespace
