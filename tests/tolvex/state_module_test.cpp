// The load step: the module state's defaults and the configuration file's
// path composed from the install folder in the registry; and the registry
// text reader behind it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "log_test_support.h"
#include "Tolvex.h"
#include "utility.h"
#include "state_install_folder.h"
#include "state_module.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

// 22 characters, appended to the folder as it stands. It brings its own backslash, so a folder
// that ends in one yields two in a row, and without a usable folder the path is this text alone.
const std::string kSuffix = "\\Impl\\conf\\Tolvex.conf";

// Registry text with the install folder value line (may be empty) and the
// log switched on.
std::string InstallRegistry(const std::string &valueLine)
{
    // The log switch "All" and the install folder value lie under the same key, so one text sets
    // up both.
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
           "\"All\"=dword:00000001\n" +
           valueLine + "\n";
}

// A folder "C:\" followed by letters, length characters in all.
std::string FolderOfLength(size_t length)
{
    // length must be at least 3, the size of the drive prefix; a smaller one would wrap around in
    // the unsigned subtraction. 233 gives the prefix and 230 letters.
    return "C:\\" + std::string(length - 3, 'q');
}

// The folder as a quoted registry text (each backslash doubled).
std::string FolderValueLine(const std::string &folder)
{
    std::string quoted;
    for (char c : folder) {
        // A backslash is the escape character in quoted registry text, so D:\Quarto has to be
        // written as D:\\Quarto to be read back unchanged.
        if (c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return "\"V2_0\"=\"" + quoted + "\"";
}

// No folder of the library's own: the registry's part of the load step
// alone, whatever lies next to the test program.
std::string NoOwnFolder()
{
    return std::string();
}

std::string OwnFolder()
{
    return "/opt/own-quarto";
}

class LoadStepTest : public ::testing::Test {
protected:
    void SetUp() override { SetInstallFolderFinder(NoOwnFolder); }
    // Runs the load step in the scratch folder, where its log file lands.
    void Load(const std::string &regText)
    {
        registry_.load(regText);
        WriteTextFile(dir_.file(kTolvexLogFileName), "");
        CurrentDirectoryScope inScratch(dir_.path());
        SD_AttachProcess();
    }
    void TearDown() override
    {
        // Leave the log off, so nothing else writes into the gone folder.
        registry_.load("");
        m_Log.Create(kTolvexLogFileName, "a", kTolvexLogSwitch);
        SetInstallFolderFinder(nullptr);
    }
    std::string Log() const { return ReadLogFile(dir_.file(kTolvexLogFileName)); }

    // Must stay declared before registry_, which is constructed from it and is destroyed first.
    ScratchDir dir_;
    TestRegistry registry_{dir_};
};

TEST_F(LoadStepTest, GivesTheConnectionStateItsDefaults)
{
    // Each member starts away from its default, so the checks below show that the load step wrote
    // it and not that it happened to be zero already.
    m_bScanStarted = 1;
    m_CompressionMode = 3;
    m_IsSSLAvailable = 1;
    m_bInverse = 1;
    m_TcpSocketIFMajorVersion = 2;
    std::memset(m_Challenge, 0xcd, sizeof m_Challenge);
    Load(InstallRegistry(FolderValueLine("C:\\Program Files\\Quarto")));

    EXPECT_EQ(m_bScanStarted, 0);
    EXPECT_EQ(m_CompressionMode, 0);
    EXPECT_EQ(m_IsSSLAvailable, 0);
    EXPECT_EQ(m_bInverse, 0);
    // The one default here that is not zero: a device counts as version 1 until something sets
    // another version.
    EXPECT_EQ(m_TcpSocketIFMajorVersion, 1);
    EXPECT_EQ(std::vector<uint8_t>(m_Challenge, m_Challenge + sizeof m_Challenge),
              std::vector<uint8_t>(kChallengeSize, 0));
    EXPECT_STREQ(m_ConfFileName, ("C:\\Program Files\\Quarto" + kSuffix).c_str());
    EXPECT_TRUE(m_Log.IsEnabled());
}

// Nothing in this executable connects, so the records are still as loaded.
TEST_F(LoadStepTest, BeforeAConnectionTheQueriesGiveZeros)
{
    Load(InstallRegistry(""));
    // Starts at -1 and is set back before each query, so a zero afterwards was written by that
    // query and not left by the one before.
    int16_t low = -1, high = -1;
    EXPECT_EQ(SD_GetXResolutionRange(&low, &high), 1);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    low = high = -1;
    EXPECT_EQ(SD_GetYResolutionRange(&low, &high), 1);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    low = high = -1;
    EXPECT_EQ(SD_GetLDARange(&low, &high), 1);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(SD_GetPaperSizeType(), 0);
    EXPECT_EQ(SD_IsDuplexSupported(), 0);
    EXPECT_EQ(SD_EnableADF(), 0);
    EXPECT_EQ(m_DeviceInfo.szInfo[0], 0);  // an empty identification text
    EXPECT_EQ(m_TargetDeviceID, 0u);
    EXPECT_EQ(m_XResolution, 0);
    EXPECT_EQ(m_BytesTotal, 0u);
    EXPECT_EQ(m_fJobRegistered, 0);
}

struct FolderCase {
    const char *name;
    std::string valueLine;  // the install folder's line in the registry
    std::string confFile;   // m_ConfFileName afterwards
    // Searched for as part of the log. When it is empty, the test checks that no "TOO LONG" line
    // was written.
    std::string logLine;    // expected in the log, or empty for none
};

TEST_F(LoadStepTest, ConfigurationFilePath)
{
    // The longest folder that fits: 233 characters and the 22 of the suffix make 255, or 256 with
    // the terminating NUL. One more character and the folder is dropped as a whole, leaving the
    // suffix alone instead of a cut path.
    const std::string fits = FolderOfLength(233);
    // Values that are missing or not plain text count as no folder and log nothing. A folder that
    // is too long logs its length when it could still be read (234); beyond 255 characters the
    // line gives only that bound.
    const FolderCase cases[] = {
        {"NoTrailingBackslash", FolderValueLine("D:\\Quarto"), "D:\\Quarto" + kSuffix, ""},
        {"TrailingBackslashJoinedAsIs", FolderValueLine("D:\\Quarto\\"), "D:\\Quarto\\" + kSuffix,
         ""},
        {"EmptyFolder", FolderValueLine(""), kSuffix, ""},
        {"NoValue", "", kSuffix, ""},
        {"NotText", "\"V2_0\"=dword:00000001", kSuffix, ""},
        {"ExpandableText", "\"V2_0\"=hex(2):43,00,3a,00,00,00", kSuffix, ""},
        {"LongestThatFits", FolderValueLine(fits), fits + kSuffix, ""},
        {"OneTooLong", FolderValueLine(FolderOfLength(234)), kSuffix,
         "SD_AttachProcess() CUtility::getRegStrData() INSTALL FOLDER TOO LONG(LENGTH=234)"},
        {"LongerThanTheBuffer", FolderValueLine(FolderOfLength(300)), kSuffix,
         "INSTALL FOLDER TOO LONG(LENGTH>255)"},
        {"LongerThanTheRegistryBuffer", FolderValueLine(FolderOfLength(600)), kSuffix,
         "INSTALL FOLDER TOO LONG(LENGTH>255)"},
    };
    for (const FolderCase &c : cases) {
        SCOPED_TRACE(c.name);
        Load(InstallRegistry(c.valueLine));
        EXPECT_EQ(std::string(m_ConfFileName), c.confFile);
        // Strictly less, so that the terminating NUL fits into the buffer as well.
        ASSERT_LT(std::strlen(m_ConfFileName), sizeof m_ConfFileName);
        const std::string log = Log();
        if (c.logLine.empty())
            EXPECT_EQ(log.find("TOO LONG"), std::string::npos) << log;
        else
            EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    }
}

TEST_F(LoadStepTest, NoInstallKeyAtAll)
{
    Load("Windows Registry Editor Version 5.00\n");
    EXPECT_EQ(std::string(m_ConfFileName), kSuffix);
    // Without the "All" value and without a switch of its own, the library's log stays off.
    EXPECT_FALSE(m_Log.IsEnabled());
}

// Without a folder in the registry the load step takes the library's own;
// the registry's folder stays first.
TEST_F(LoadStepTest, TheRegistrysFolderComesBeforeTheLibrarysOwn)
{
    SetInstallFolderFinder(OwnFolder);
    const std::string own = OwnFolder() + kSuffix;
    const FolderCase cases[] = {
        {"RegistryFolder", FolderValueLine("D:\\Quarto"), "D:\\Quarto" + kSuffix, ""},
        {"NoValue", "", own, ""},
        {"EmptyFolder", FolderValueLine(""), own, ""},
        {"NotText", "\"V2_0\"=dword:00000001", own, ""},
        // A folder that is named but does not fit is dropped, not replaced:
        // the registry said where the file is.
        {"OneTooLong", FolderValueLine(FolderOfLength(234)), kSuffix,
         "INSTALL FOLDER TOO LONG(LENGTH=234)"},
    };
    for (const FolderCase &c : cases) {
        SCOPED_TRACE(c.name);
        Load(InstallRegistry(c.valueLine));
        EXPECT_EQ(std::string(m_ConfFileName), c.confFile);
        if (!c.logLine.empty()) {
            EXPECT_NE(Log().find(c.logLine), std::string::npos) << Log();
        }
    }
}

std::string OwnFolderTooLong()
{
    return "/" + std::string(kConfFileNameSize - sizeof kConfFileSuffix, 'q');
}

TEST_F(LoadStepTest, AnOwnFolderTooLongForThePathIsLeftOut)
{
    SetInstallFolderFinder(OwnFolderTooLong);
    Load(InstallRegistry(""));
    EXPECT_EQ(std::string(m_ConfFileName), kSuffix);
}

// The reader itself, over a key of the test's own.
struct ReadCase {
    const char *name;
    std::string valueLine;  // under HKEY_CURRENT_USER\Software\NORDVALE\QuartoRegTest
    const char *valueName;
    // Counts the terminating NUL: "abcdef" needs 7, and 6 gives ERROR_MORE_DATA. An empty text
    // needs 1.
    size_t capacity;
    int32_t result;
    DWORD lastError;   // checked when result is 1
    std::string text;  // szData afterwards when result is 0
};

TEST(UtilityRegistry, GetRegStrData)
{
    ScratchDir dir;
    TestRegistry registry{dir};
    // The longest text the reader's own buffer takes: 511 characters and a NUL fill 512 bytes. One
    // character more fails even though that caller offers 1024.
    const std::string longest(511, 'x');
    const ReadCase cases[] = {
        {"Text", "\"Name\"=\"abc\"", "Name", 16, 0, 0, "abc"},
        {"EmptyText", "\"Name\"=\"\"", "Name", 1, 0, 0, ""},
        {"FitsExactly", "\"Name\"=\"abcdef\"", "Name", 7, 0, 0, "abcdef"},
        {"OneTooLongForTheCaller", "\"Name\"=\"abcdef\"", "Name", 6, 1, ERROR_MORE_DATA, ""},
        {"LongestTheRegistryBufferHolds", "\"Name\"=\"" + longest + "\"", "Name", 512, 0, 0,
         longest},
        {"LongerThanTheRegistryBuffer", "\"Name\"=\"" + longest + "y\"", "Name", 1024, 1,
         ERROR_MORE_DATA, ""},
        {"NotText", "\"Name\"=dword:00000005", "Name", 16, 1, ERROR_INVALID_DATA, ""},
        {"MultiText", "\"Name\"=hex(7):61,00,00,00", "Name", 16, 1, ERROR_INVALID_DATA, ""},
        {"NoValue", "\"Other\"=\"abc\"", "Name", 16, 1, ERROR_FILE_NOT_FOUND, ""},
        {"ZeroCapacity", "\"Name\"=\"abc\"", "Name", 0, 1, ERROR_INVALID_PARAMETER, ""},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each load has to replace the previous content: NoValue expects "Name" to be absent
        // although the cases before it stored it.
        registry.load("Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CURRENT_USER\\Software\\NORDVALE\\QuartoRegTest]\n" +
                      c.valueLine + "\n");
        // The extra byte lies just past the capacity passed on, so a write beyond the caller's
        // buffer shows. It also gives ZeroCapacity a valid pointer.
        std::vector<char> data(c.capacity + 1, '#');  // one guard byte
        // Cleared first, so the code checked after a failure was set by this call and is not left
        // over from an earlier case.
        SetLastError(0);
        EXPECT_EQ(CUtility::getRegStrData(HKEY_CURRENT_USER, "Software\\NORDVALE\\QuartoRegTest",
                                          c.valueName, data.data(), c.capacity),
                  c.result);
        EXPECT_EQ(data[c.capacity], '#');
        if (c.result == 0) {
            EXPECT_EQ(std::string(data.data()), c.text);
        } else {
            EXPECT_EQ(GetLastError(), c.lastError);
            // On failure the reader must not touch the buffer at all: no partial text and no
            // terminator.
            EXPECT_EQ(std::string(data.begin(), data.end()), std::string(c.capacity + 1, '#'));
        }
    }
}

// A text stored without its terminating NUL ends at the stored length.
TEST(UtilityRegistry, TextStoredWithoutTerminator)
{
    ScratchDir dir;
    TestRegistry registry{dir};
    // Creates the key without values. The value is then written through the registry API, which
    // gives control over the exact number of bytes stored.
    registry.load("Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_CURRENT_USER\\Software\\NORDVALE\\QuartoRegTest]\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\NORDVALE\\QuartoRegTest", 0,
                            KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    const BYTE text[] = {'A', 'B'};
    // The size is 2, the letters alone, so the stored value has no terminating NUL.
    ASSERT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, text, sizeof text), ERROR_SUCCESS);
    RegCloseKey(key);
    // The filler shows whether the reader adds the NUL itself. Without it the text would read
    // "AB#####".
    char data[8] = "#######";
    EXPECT_EQ(CUtility::getRegStrData(HKEY_CURRENT_USER, "Software\\NORDVALE\\QuartoRegTest",
                                      "Name", data, sizeof data),
              0);
    EXPECT_STREQ(data, "AB");
}

TEST(UtilityRegistry, MissingKeyReportsTheOpenFailure)
{
    ScratchDir dir;
    TestRegistry registry{dir};
    registry.load("Windows Registry Editor Version 5.00\n");
    char data[8] = "keep";
    SetLastError(0);
    // The key does not exist, so opening it fails. The caller gets 1, the reason through
    // GetLastError(), and its buffer as it was.
    EXPECT_EQ(CUtility::getRegStrData(HKEY_LOCAL_MACHINE, "Software\\NORDVALE\\Absent", "V2_0",
                                      data, sizeof data),
              1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_STREQ(data, "keep");
    // A null buffer must also end in 1, even though the capacity passed with it is not zero.
    EXPECT_EQ(CUtility::getRegStrData(HKEY_LOCAL_MACHINE, "Software", "V2_0", nullptr, 8), 1);
}

}  // namespace
