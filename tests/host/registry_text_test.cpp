// Reading hand-written registry files: both headers, UTF-16LE with a BOM,
// escapes, continuation lines, deletions, and lines that must be skipped.
#include <gtest/gtest.h>

#include <string>

#include "host/win32.h"
#include "registry_test_util.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

using namespace std::string_literals;

const char kSdk[] = "SOFTWARE\\NORDVALE\\Quarto_SDK";

// A file as an administrator might write it, with some mistakes in it.
const std::string kHandWritten =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "; a comment\n"
    "\"Orphan\"=\"before any section\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
    "\"V2_0\"=\"C:\\\\Program Files\\\\Quarto\"\n"
    "\"Quote\" = \"say \\\"hi\\\"\"\n"
    "\"All\"=dword:0000001f\n"
    "@=\"default\"\n"
    "\"Blob\"=hex:01,02,0a,\\\n"
    "  ff,10\n"
    "\"Multi\"=hex(7):61,00,62,00,00,00,63,00,00,00,00,00\n"
    "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"
    "this line is nonsense\n"
    "\"Broken\"=dword:xyz\n"
    "\"Unterminated\"=\"abc\n"
    "\"TooWide\"=dword:123456789\n"
    "\"BadHex\"=hex:01,zz\n"
    "\"Gone\"=\"x\"\n"
    "\"Gone\"=-\n"
    "\"Text\"=\"\xE6\x97\xA5\xE6\x9C\xAC\"\n"  // two kanji in UTF-8
    "\n"
    "[HKLM\\SOFTWARE\\Short]\n"
    "\"Form\"=\"short\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Removed\\Child]\n"
    "\"x\"=dword:1\n"
    "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Removed]\n"
    "\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n"
    "\"UserOnly\"=\"u\"\n"
    "\"Wrapped\"=hex:01,\\\n"
    "  02\n";

struct ValueCase {
    const char *key;
    const char *name;
    LSTATUS result;
    DWORD type;
    std::string data;
};

const ValueCase kMachineCases[] = {
    {"", "Orphan", ERROR_FILE_NOT_FOUND, 0, ""},
    {kSdk, "V2_0", ERROR_SUCCESS, REG_SZ, "C:\\Program Files\\Quarto\0"s},
    {kSdk, "Quote", ERROR_SUCCESS, REG_SZ, "say \"hi\"\0"s},
    {kSdk, "All", ERROR_SUCCESS, REG_DWORD, "\x1f\0\0\0"s},
    {kSdk, "", ERROR_SUCCESS, REG_SZ, "default\0"s},
    {kSdk, nullptr, ERROR_SUCCESS, REG_SZ, "default\0"s},
    {kSdk, "Blob", ERROR_SUCCESS, REG_BINARY, "\x01\x02\x0a\xff\x10"s},
    {kSdk, "Multi", ERROR_SUCCESS, REG_MULTI_SZ, "ab\0c\0\0"s},
    {kSdk, "Expand", ERROR_SUCCESS, REG_EXPAND_SZ, "%A%\0"s},
    {kSdk, "Broken", ERROR_FILE_NOT_FOUND, 0, ""},
    {kSdk, "Unterminated", ERROR_FILE_NOT_FOUND, 0, ""},
    {kSdk, "TooWide", ERROR_FILE_NOT_FOUND, 0, ""},
    {kSdk, "BadHex", ERROR_FILE_NOT_FOUND, 0, ""},
    {kSdk, "Gone", ERROR_FILE_NOT_FOUND, 0, ""},
    // The ANSI call hands text out in the ANSI code page, 932 by default.
    {kSdk, "Text", ERROR_SUCCESS, REG_SZ, "\x93\xfa\x96\x7b\0"s},
    {"SOFTWARE\\Short", "Form", ERROR_SUCCESS, REG_SZ, "short\0"s},
    {"SOFTWARE\\Removed\\Child", "x", ERROR_FILE_NOT_FOUND, 0, ""},
    // Another root's section in the machine file is not the machine's.
    {"SOFTWARE\\Other", "UserOnly", ERROR_FILE_NOT_FOUND, 0, ""},
};

void ExpectValue(HKEY root, const ValueCase &expected)
{
    SCOPED_TRACE(std::string(expected.key) + " / " + (expected.name ? expected.name : "(null)"));
    QueriedValue value = QueryValue(root, expected.key, expected.name);
    ASSERT_EQ(value.result, expected.result);
    if (expected.result != ERROR_SUCCESS)
        return;
    EXPECT_EQ(value.type, expected.type);
    EXPECT_EQ(value.data, expected.data);
}

void ExpectMachineCases()
{
    for (const ValueCase &expected : kMachineCases)
        ExpectValue(HKEY_LOCAL_MACHINE, expected);
}

// text as UTF-16LE with a BOM and CRLF line ends, as regedit exports.
std::string AsRegeditExport(const std::string &text)
{
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    int units = MultiByteToWideChar(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), &wide[0], units);
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : wide) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(RegistryText, ReadsHandWrittenFileSkippingBadLines)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load(kHandWritten);
    ExpectMachineCases();
}

TEST(RegistryText, UserFileReadsOnlyUserSections)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load(kHandWritten);
    ExpectValue(HKEY_CURRENT_USER, {"SOFTWARE\\Other", "UserOnly", ERROR_SUCCESS, REG_SZ, "u\0"s});
    ExpectValue(HKEY_CURRENT_USER, {"SOFTWARE\\Other", "Wrapped", ERROR_SUCCESS, REG_BINARY, "\x01\x02"s});
    ExpectValue(HKEY_CURRENT_USER, {kSdk, "All", ERROR_FILE_NOT_FOUND, 0, ""});
}

TEST(RegistryText, ReadsUtf16RegeditExport)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    WriteTextFile(registry.machineFile(), AsRegeditExport(kHandWritten));
    ExpectMachineCases();
}

TEST(RegistryText, ReadsUtf8WithBom)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    WriteTextFile(registry.machineFile(), "\xEF\xBB\xBF" + kHandWritten);
    ExpectMachineCases();
}

TEST(RegistryText, Version4FileHoldsStringsAsEightBitText)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load("REGEDIT4\n"
                  "\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n"
                  "\"Multi\"=hex(7):61,00,62,63,00,00\n"
                  "\"Name\"=\"value\"\n");
    ExpectValue(HKEY_LOCAL_MACHINE, {"SOFTWARE\\Old", "Multi", ERROR_SUCCESS, REG_MULTI_SZ, "a\0bc\0\0"s});
    ExpectValue(HKEY_LOCAL_MACHINE, {"SOFTWARE\\Old", "Name", ERROR_SUCCESS, REG_SZ, "value\0"s});
}

TEST(RegistryText, LaterSectionOfSameKeyAddsToIt)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load("Windows Registry Editor Version 5.00\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Twice]\n"
                  "\"A\"=dword:00000001\n"
                  "\"B\"=dword:00000001\n"
                  "[hkey_local_machine\\software\\TWICE\\]\n"
                  "\"b\"=dword:00000002\n");
    ExpectValue(HKEY_LOCAL_MACHINE, {"SOFTWARE\\Twice", "A", ERROR_SUCCESS, REG_DWORD, "\x01\0\0\0"s});
    ExpectValue(HKEY_LOCAL_MACHINE, {"SOFTWARE\\Twice", "B", ERROR_SUCCESS, REG_DWORD, "\x02\0\0\0"s});
}

TEST(RegistryText, RewriteKeepsEverythingAndOtherRootsSections)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    WriteTextFile(registry.machineFile(), AsRegeditExport(kHandWritten));
    ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", "Added", REG_DWORD, "\x07\0\0\0"s),
              ERROR_SUCCESS);

    std::string text = ReadTextFile(registry.machineFile());
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u) << "UTF-8, no BOM";
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"UserOnly\"=\"u\"\n"
                        "\"Wrapped\"=hex:01,\\\n  02\n"),
              std::string::npos)
        << text;
    ExpectMachineCases();
    ExpectValue(HKEY_LOCAL_MACHINE, {"SOFTWARE\\New", "Added", ERROR_SUCCESS, REG_DWORD, "\x07\0\0\0"s});
}

}  // namespace
