// SD_GetTargetDeviceCode: the configuration file's "SUPPORTED_DEVICE" values
// against the connected device's name.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Tolvex.h"
#include "scratch_dir.h"
#include "state_module.h"

namespace {

// Runs SD_GetTargetDeviceCode against configuration files written for the purpose. The function
// takes its input from two globals, m_ConfFileName and m_DeviceInfo, so a test first sets the path
// with Install and the name with Connected, then compares the code returned, 0 meaning none. The
// fixture saves both globals before a test and puts them back afterwards.
struct CodeCase {
    const char *name;
    const char *deviceName;  // "" before a connection
    std::string conf;
    int32_t expected;
};

// A value: name padded with blanks to 28 characters, then the code character.
std::string Device(const std::string &name, char code)
{
    // The name may have at most 28 characters, as the unsigned subtraction would wrap beyond that.
    // "Alpha" gets 23 blanks, which puts the code at index 28 of a 29-character value.
    return "SUPPORTED_DEVICE:" + name + std::string(28 - name.size(), ' ') + code + ";\n";
}

class TargetDeviceCodeTest : public ::testing::TestWithParam<CodeCase> {
protected:
    void SetUp() override
    {
        std::memcpy(savedConf_, m_ConfFileName, sizeof savedConf_);
        savedInfo_ = m_DeviceInfo;
    }
    void TearDown() override
    {
        std::memcpy(m_ConfFileName, savedConf_, sizeof savedConf_);
        m_DeviceInfo = savedInfo_;
    }
    // The configuration file below an install folder, named as the load
    // step names it: the folder, then "\Impl\conf\Tolvex.conf".
    void Install(const std::string &text)
    {
        std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "Impl" / "conf");
        WriteTextFile(dir_.file("Impl/conf/Tolvex.conf"), text);
        const std::string path = dir_.path() + kConfFileSuffix;
        // Strictly less leaves room for a terminating zero, which the memset below supplies; it
        // also clears the tail of a longer earlier path.
        ASSERT_LT(path.size(), sizeof m_ConfFileName);
        std::memset(m_ConfFileName, 0, sizeof m_ConfFileName);
        std::memcpy(m_ConfFileName, path.data(), path.size());
    }
    void Connected(const char *deviceName)
    {
        std::memset(&m_DeviceInfo, 0, sizeof m_DeviceInfo);
        // strncpy adds no terminator when it fills its limit, so the last byte stays the zero set
        // above.
        std::strncpy(m_DeviceInfo.szInfo, deviceName, sizeof m_DeviceInfo.szInfo - 1);
    }

    ScratchDir dir_;
    char savedConf_[kConfFileNameSize];
    _DEVINFO savedInfo_;
};

TEST_P(TargetDeviceCodeTest, FirstValueBeginningWithTheDeviceNameGivesTheCode)
{
    Install(GetParam().conf);
    Connected(GetParam().deviceName);
    EXPECT_EQ(SD_GetTargetDeviceCode(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TargetDeviceCodeTest,
    ::testing::Values(
        CodeCase{"Matching", "NORDVALE Quarto 4250", Device("NORDVALE Quarto 4250", '2'), 2},
        CodeCase{"SecondValueMatches", "Beta", Device("Alpha", '3') + Device("Beta", '4'), 4},
        CodeCase{"FirstMatchWins", "Alpha", Device("Alpha X", '3') + Device("Alpha", '4'), 3},
        CodeCase{"NameIsAPrefixOfTheValue", "Alpha", Device("Alphabet", '1'), 1},
        CodeCase{"NoConnectionFirstValueWins", "", Device("Beta", '4') + Device("Alpha", '3'), 4},
        CodeCase{"CodeAboveNine", "R3", Device("R3", '?'), 15},
        CodeCase{"NoMatch", "Gamma", Device("Alpha", '3'), 0},
        CodeCase{"ValueShorterThan29GivesNone", "Alpha",
                 "SUPPORTED_DEVICE:Alpha   3;\n" + Device("Alpha", '4'), 0},
        CodeCase{"ValueOf29", "A", "SUPPORTED_DEVICE:" + std::string(28, 'A') + "5;\n", 5},
        CodeCase{"NoSupportedDeviceLine", "Alpha", "OTHER:x;\n", 0},
        CodeCase{"BlankBeforeColonIsNoValue", "Alpha",
                 "SUPPORTED_DEVICE :Alpha                       3;\n", 0}),
    [](const ::testing::TestParamInfo<CodeCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST_F(TargetDeviceCodeTest, MissingFileGivesNone)
{
    // Install is not called, so the path names a file that the scratch folder does not hold.
    const std::string path = dir_.path() + kConfFileSuffix;
    std::memset(m_ConfFileName, 0, sizeof m_ConfFileName);
    std::memcpy(m_ConfFileName, path.data(), path.size());
    Connected("Alpha");
    EXPECT_EQ(SD_GetTargetDeviceCode(), 0);
}

TEST_F(TargetDeviceCodeTest, NameWithoutItsNulMatchesNothing)
{
    Install(Device("Alpha", '3'));
    // Fills the whole struct, leaving no terminator inside szInfo.
    std::memset(&m_DeviceInfo, 'A', sizeof m_DeviceInfo);
    EXPECT_EQ(SD_GetTargetDeviceCode(), 0);
}

TEST_F(TargetDeviceCodeTest, InstalledFileGivesTheSimulatedDeviceItsCode)
{
    const std::string installed =
        ReadTextFile(std::string(QUARTO_INSTALL_FOLDER) + "/Impl/conf/Tolvex.conf");
    // An empty read stops the test here instead of showing up later as a puzzling code 0.
    ASSERT_NE(installed, "");
    Install(installed);
    Connected("NORDVALE Quarto 4250");
    EXPECT_EQ(SD_GetTargetDeviceCode(), 2);
}

}  // namespace
