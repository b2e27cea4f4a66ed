// Reading hand-written registry files: both headers, UTF-16LE with a BOM,
// escapes, continuation lines, deletions, and lines that must be skipped; and
// writing into them, which changes the lines of what is written and no byte
// else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/win32.h"
#include "registry_test_util.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

using namespace std::string_literals;

// Puts registry files written by hand in front of the registry calls and checks two things: which
// values the calls find in them, and which bytes a write changes. One sample text, sound lines
// mixed with broken ones, is stored as UTF-8, as UTF-8 with a BOM and as UTF-16LE, and must give
// the same values each time. The write rows state a file before and after in UTF-8 with LF; a
// helper turns both into the stored form, the writes run through the API in between, and the
// results are compared byte for byte and then read back.
const char kSdk[] = "SOFTWARE\\NORDVALE\\Quarto_SDK";

// A file as an administrator might write it, with some mistakes in it.
const std::string kHandWritten = "Windows Registry Editor Version 5.00\n"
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

// An expected query result. type and data are compared when result is ERROR_SUCCESS and are
// placeholders otherwise. A null name asks for the default value, as an empty one does.
struct ValueCase {
    const char *key;
    const char *name;
    LSTATUS result;
    DWORD type;
    std::string data;
};

// Broken lines must make their value absent without hiding the lines after them: TooWide has nine
// hex digits where a number holds eight, and Unterminated lacks its closing quote. Gone is set and
// then deleted by the line below it. The list in Multi is stored as UTF-16LE, so 61,00,62,00,00,00
// is "ab" and its NUL and comes back as three bytes. The number 1f comes back as four bytes, low
// byte first.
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

// Queries one value and compares it with its row. The ASSERT leaves this function alone, so a
// caller that loops over rows goes on to the next one after a failure.
void ExpectValue(HKEY root, const ValueCase &expected)
{
    // A null name is replaced for the trace, because building a std::string from a null pointer is
    // undefined.
    SCOPED_TRACE(std::string(expected.key) + " / " + (expected.name ? expected.name : "(null)"));
    QueriedValue value = QueryValue(root, expected.key, expected.name);
    ASSERT_EQ(value.result, expected.result);
    // After an expected failure there is no type or data to compare.
    if (expected.result != ERROR_SUCCESS)
        return;
    EXPECT_EQ(value.type, expected.type);
    EXPECT_EQ(value.data, expected.data);
}

void ExpectMachineCases()
{
    // Every test that stores the sample text in another encoding runs these same rows, so a
    // difference between the encodings shows as a failed row.
    for (const ValueCase &expected : kMachineCases)
        ExpectValue(HKEY_LOCAL_MACHINE, expected);
}

// text with CRLF line ends.
std::string Crlf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        // The CR goes in before each LF, so "a\nb" becomes "a\r\nb". The text must come with bare
        // LF: a CR already there would be doubled.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// text as UTF-16LE with a BOM and CRLF line ends, as regedit exports.
std::string AsRegeditExport(const std::string &text)
{
    // Line ends are changed while the text is still UTF-8, so the CRs are widened together with
    // everything else.
    const std::string crlf = Crlf(text);
    // The first call has no output buffer and returns the number of UTF-16 units needed. The
    // length is passed instead of -1, so no terminating NUL is counted or converted.
    int units =
        MultiByteToWideChar(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(units), u'\0');
    // Same input and flags as the sizing call, so the result fills the string exactly.
    MultiByteToWideChar(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), &wide[0], units);
    // The two bytes of the UTF-16LE byte order mark, put in front before any unit is added.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : wide) {
        // Low byte first, whatever the byte order of the host: '[' becomes 5B 00, and the kanji
        // U+65E5 becomes E5 65.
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
    // The same text is now read as the user's file. Sections of HKEY_CURRENT_USER count here,
    // while the machine rows expect UserOnly to be absent.
    ExpectValue(HKEY_CURRENT_USER, {"SOFTWARE\\Other", "UserOnly", ERROR_SUCCESS, REG_SZ, "u\0"s});
    // The continued value ends on the last line of the text, so its second byte must not be lost
    // at the end of the file.
    ExpectValue(HKEY_CURRENT_USER,
                {"SOFTWARE\\Other", "Wrapped", ERROR_SUCCESS, REG_BINARY, "\x01\x02"s});
    // The mirror case: a machine section in the user's file gives the user no value.
    ExpectValue(HKEY_CURRENT_USER, {kSdk, "All", ERROR_FILE_NOT_FOUND, 0, ""});
}

TEST(RegistryText, ReadsUtf16RegeditExport)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    // Stored as ready-made bytes, with the BOM and zero bytes that the conversion put in.
    WriteTextFile(registry.machineFile(), AsRegeditExport(kHandWritten));
    ExpectMachineCases();
}

TEST(RegistryText, ReadsUtf8WithBom)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    // The mark comes before the header line. It must not keep the header from being known or
    // change any value.
    WriteTextFile(registry.machineFile(), "\xEF\xBB\xBF" + kHandWritten);
    ExpectMachineCases();
}

TEST(RegistryText, Version4FileHoldsStringsAsEightBitText)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    // Under this header hex(7) holds one byte for each character: 61,00,62,63,00,00 is "a", "bc"
    // and the closing NUL. Read as UTF-16 pairs, 62,63 would be a single character instead.
    registry.load("REGEDIT4\n"
                  "\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n"
                  "\"Multi\"=hex(7):61,00,62,63,00,00\n"
                  "\"Name\"=\"value\"\n");
    ExpectValue(HKEY_LOCAL_MACHINE,
                {"SOFTWARE\\Old", "Multi", ERROR_SUCCESS, REG_MULTI_SZ, "a\0bc\0\0"s});
    ExpectValue(HKEY_LOCAL_MACHINE, {"SOFTWARE\\Old", "Name", ERROR_SUCCESS, REG_SZ, "value\0"s});
}

TEST(RegistryText, LaterSectionOfSameKeyAddsToIt)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    // The second header differs in case and has a trailing backslash but names the same key. Its b
    // replaces the earlier B, so 2 wins over 1, and A from the first section stays.
    registry.load("Windows Registry Editor Version 5.00\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Twice]\n"
                  "\"A\"=dword:00000001\n"
                  "\"B\"=dword:00000001\n"
                  "[hkey_local_machine\\software\\TWICE\\]\n"
                  "\"b\"=dword:00000002\n");
    ExpectValue(HKEY_LOCAL_MACHINE,
                {"SOFTWARE\\Twice", "A", ERROR_SUCCESS, REG_DWORD, "\x01\0\0\0"s});
    ExpectValue(HKEY_LOCAL_MACHINE,
                {"SOFTWARE\\Twice", "B", ERROR_SUCCESS, REG_DWORD, "\x02\0\0\0"s});
}

TEST(RegistryText, WriteKeepsARegeditExportAsItWas)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    WriteTextFile(registry.machineFile(), AsRegeditExport(kHandWritten));
    // The key is new, so the write has to add a section and not just a line, in the encoding and
    // with the line ends that the file already has.
    ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", "Added", REG_DWORD, "\x07\0\0\0"s),
              ERROR_SUCCESS);

    // Still UTF-16LE with a BOM and CRLF, every line kept, the new key last.
    EXPECT_EQ(ReadTextFile(registry.machineFile()),
              AsRegeditExport(kHandWritten +
                              "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n\"Added\"=dword:00000007\n"));
    // The old values must still read back as well, with the new section behind them.
    ExpectMachineCases();
    ExpectValue(HKEY_LOCAL_MACHINE,
                {"SOFTWARE\\New", "Added", ERROR_SUCCESS, REG_DWORD, "\x07\0\0\0"s});
}

// One registry call of a write case: a value set (after creating its key), or
// a key created (name null).
struct Write {
    const char *key;
    // A null name makes this a key creation; type and data are then unused. An empty string would
    // be a value name, that of the default value.
    const char *name;
    DWORD type;
    // The bytes as handed to the call, with any NUL included, and also what a later query must
    // give back.
    std::string data;
    // The result the call must give. A row can expect a refusal, and the file text after it then
    // shows that nothing was written.
    LSTATUS result;
};

Write SetDword(const char *key, const char *name, unsigned char low)
{
    // Low byte first, then three zero bytes: SetDword(key, name, 7) holds 07 00 00 00, which the
    // file shows as dword:00000007. The s suffix is needed, since a plain "\0\0\0" would add
    // nothing.
    return {key, name, REG_DWORD, std::string(1, static_cast<char>(low)) + "\0\0\0"s,
            ERROR_SUCCESS};
}

Write SetText(const char *key, const char *name, const std::string &text)
{
    // The terminator is part of the data, as Windows programs store text. text is in the ANSI code
    // page of the API and not in UTF-8: the bytes 96 7B given for "Kanji" stand in the file as E6
    // 9C AC.
    return {key, name, REG_SZ, text + '\0', ERROR_SUCCESS};
}

Write CreateKey(const char *key)
{
    // Expects success; a creation that must be refused is written out in its row.
    return {key, nullptr, REG_NONE, "", ERROR_SUCCESS};
}

// How a file is stored: byte order mark, line ends and encoding. A write must keep all three as it
// found them.
enum class Form { Utf8, Utf8Crlf, Utf8BomCrlf, RegeditExport };

// A file, the writes made through the registry calls, and the whole file
// after them. before and after are UTF-8 with LF; form says how both are
// stored.
struct WriteCase {
    const char *what;
    // Picks the file as well as the handle: the machine's file for HKEY_LOCAL_MACHINE, the user's
    // otherwise.
    HKEY root;
    Form form;
    // May lack a line end at its end. A value added behind such a last line has none either, while
    // a new section added there ends its lines as usual.
    std::string before;
    // Made in this order, each through its own call, so a later write finds the file as the
    // earlier ones left it. New values of one section therefore stand in the order of the writes.
    std::vector<Write> writes;
    // New lines go below any deletion of the same name, since one above it would be undone on
    // reading: a new y stands under "y"=-, and a deleted key gets a new section after its [-...]
    // line.
    std::string after;
};

std::string Stored(Form form, const std::string &text)
{
    // Applied to before and after alike, so the two differ in nothing but what the writes changed.
    switch (form) {
    case Form::Utf8:
        return text;
    case Form::Utf8Crlf:
        return Crlf(text);
    case Form::Utf8BomCrlf:
        // The mark is put on last, in front of the converted text.
        return "\xEF\xBB\xBF" + Crlf(text);
    case Form::RegeditExport:
        return AsRegeditExport(text);
    }
    return text;
}

// A char array, so a row needs a std::string on the other side of the +; two plain literals could
// not be added. It ends with the blank line that parts the header from the first section.
const char kHeader[] = "Windows Registry Editor Version 5.00\n\n";
const char kSdkSection[] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n";

// A rewritten line uses the spelling in which the name first stands: writing Tolvex gives
// "tolvex"=dword:00000001, and the line "b" in the second section of Twice becomes
// "B"=dword:00000007. That B is changed there because the later line is the one in force. Data of
// 26 bytes is wrapped, with 25 on the first line and the last one on a continued line. A value
// that already holds the data keeps its line: writing 1 over dword:1 leaves the short form. A line
// that cannot be read counts as a line of its section, so new values go after it.
const WriteCase kWriteCases[] = {
    {.what =
         "a changed value is rewritten on its line; comments, typos and an unfinished line stay",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + "; Settings of the scanner libraries, by hand.\n"s + kSdkSection +
               "\"V2_0\"=\"C:\\\\Quarto\"\n"
               "\"Broken\"=dwrd:1\n"
               "  \"tolvex\" = dword:0   \n"
               "\"Unfinished\"=\"abc\n",
     .writes = {SetDword(kSdk, "Tolvex", 1)},
     .after = kHeader + "; Settings of the scanner libraries, by hand.\n"s + kSdkSection +
              "\"V2_0\"=\"C:\\\\Quarto\"\n"
              "\"Broken\"=dwrd:1\n"
              "\"tolvex\"=dword:00000001\n"
              "\"Unfinished\"=\"abc\n"},
    {.what = "a new value goes after the last line of its section, before blank lines and comments",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + std::string(kSdkSection) +
               "\"V2_0\"=\"C:\\\\Quarto\"\n"
               "\"Broken\"=dwrd:1\n"
               "\n"
               "; the next key\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Next]\n",
     .writes = {SetDword(kSdk, "Tolvex", 1), SetText(kSdk, "Path", "C:\\Temp")},
     .after = kHeader + std::string(kSdkSection) +
              "\"V2_0\"=\"C:\\\\Quarto\"\n"
              "\"Broken\"=dwrd:1\n"
              "\"Tolvex\"=dword:00000001\n"
              "\"Path\"=\"C:\\\\Temp\"\n"
              "\n"
              "; the next key\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Next]\n"},
    {.what = "a value continued over lines is rewritten whole; another one stays as it was",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8Crlf,
     .before = kHeader + std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keys]\n") +
               "\"Key\"=hex:01,02,\\\n"
               "   03,04\n"
               "\"Other\"=hex:aa,\\\n"
               "\tbb\n",
     .writes = {{kSdk, "Long", REG_BINARY, std::string(26, '\x11'), ERROR_SUCCESS},
                {"SOFTWARE\\Keys", "Key", REG_BINARY, std::string(26, '\x22'), ERROR_SUCCESS}},
     .after = kHeader + std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keys]\n") +
              "\"Key\"=hex:22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,22,"
              "22,\\\n"
              "  22\n"
              "\"Other\"=hex:aa,\\\n"
              "\tbb\n"
              "\n" +
              kSdkSection +
              "\"Long\"=hex:11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,"
              "11,11,\\\n"
              "  11\n"},
    {.what = "a regedit export stays UTF-16LE with a BOM and CRLF",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::RegeditExport,
     .before = kHeader + std::string(kSdkSection) +
               "\"Tolvex\"=dword:00000000\n"
               "\"Text\"=\"\xE6\x97\xA5\"\n"
               "\n"
               "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n"
               "\"UserOnly\"=\"u\"\n",
     .writes = {SetDword(kSdk, "Tolvex", 1), SetText(kSdk, "Kanji", "\x96\x7b"),
                CreateKey("SOFTWARE\\New")},
     .after = kHeader + std::string(kSdkSection) +
              "\"Tolvex\"=dword:00000001\n"
              "\"Text\"=\"\xE6\x97\xA5\"\n"
              "\"Kanji\"=\"\xE6\x9C\xAC\"\n"
              "\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n"
              "\"UserOnly\"=\"u\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n"},
    {.what = "UTF-8 with a BOM and CRLF keeps both",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8BomCrlf,
     .before = kHeader + std::string(kSdkSection) + "\"All\"=dword:00000000\n",
     .writes = {SetDword(kSdk, "All", 1), SetDword("SOFTWARE\\New", "x", 2)},
     .after = kHeader + std::string(kSdkSection) + "\"All\"=dword:00000001\n" +
              "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n\"x\"=dword:00000002\n"},
    {.what = "a key twice: a value changes where it stands, a new one goes to the last section",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Twice]\n"s +
               "\"A\"=dword:00000001\n"
               "\"B\"=dword:00000001\n"
               "\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Between]\n"
               "\n"
               "[hkey_local_machine\\software\\TWICE\\]\n"
               "\"b\"=dword:00000002\n"
               "\"C\"=dword:00000003\n"
               "\n",
     .writes = {SetDword("SOFTWARE\\Twice", "A", 5), SetDword("SOFTWARE\\Twice", "B", 7),
                SetDword("SOFTWARE\\Twice", "D", 9)},
     .after = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Twice]\n"s +
              "\"A\"=dword:00000005\n"
              "\"B\"=dword:00000001\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Between]\n"
              "\n"
              "[hkey_local_machine\\software\\TWICE\\]\n"
              "\"B\"=dword:00000007\n"
              "\"C\"=dword:00000003\n"
              "\"D\"=dword:00000009\n"
              "\n"},
    {.what = "a deleted key gets a new section, a deleted value a new line after its deletion",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\n"s +
               "\"x\"=dword:00000001\n"
               "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\n"
               "\"after\"=dword:00000001\n"
               "\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept]\n"
               "\"y\"=\"a\"\n"
               "\"y\"=-\n",
     .writes = {SetDword("SOFTWARE\\Gone", "x", 2), SetText("SOFTWARE\\Kept", "y", "b")},
     .after = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\n"s +
              "\"x\"=dword:00000001\n"
              "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\n"
              "\"after\"=dword:00000001\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept]\n"
              "\"y\"=\"a\"\n"
              "\"y\"=-\n"
              "\"y\"=\"b\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\n"
              "\"x\"=dword:00000002\n"},
    {.what = "the user's file keeps the machine's sections and writes only its own",
     .root = HKEY_CURRENT_USER,
     .form = Form::Utf8,
     .before = kHeader + std::string(kSdkSection) +
               "\"Tolvex\"=dword:00000000\n"
               "\n"
               "[HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
               "\"Tolvex\"=dword:00000000\n"
               "\n"
               "[HKLM\\SOFTWARE\\Short]\n"
               "\"Tolvex\"=dword:00000000\n",
     .writes = {SetDword(kSdk, "Tolvex", 1), SetDword("SOFTWARE\\Short", "Tolvex", 1)},
     .after = kHeader + std::string(kSdkSection) +
              "\"Tolvex\"=dword:00000000\n"
              "\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
              "\"Tolvex\"=dword:00000001\n"
              "\n"
              "[HKLM\\SOFTWARE\\Short]\n"
              "\"Tolvex\"=dword:00000000\n"
              "\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Short]\n"
              "\"Tolvex\"=dword:00000001\n"},
    {.what = "a last line without a line end keeps having none",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + std::string(kSdkSection) + "\"A\"=dword:00000001",
     .writes = {SetDword(kSdk, "B", 2)},
     .after = kHeader + std::string(kSdkSection) + "\"A\"=dword:00000001\n\"B\"=dword:00000002"},
    {.what = "a new key after a last line without a line end",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + std::string(kSdkSection) + "; the end",
     .writes = {SetDword("SOFTWARE\\New", "x", 2)},
     .after = kHeader + std::string(kSdkSection) +
              "; the end\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n"
              "\"x\"=dword:00000002\n"},
    {.what = "a value continued into the end of the file is ended by a blank line before a new one",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + std::string(kSdkSection) + "\"Blob\"=hex:01,\\\n",
     .writes = {SetDword(kSdk, "B", 2)},
     .after = kHeader + std::string(kSdkSection) + "\"Blob\"=hex:01,\\\n\n\"B\"=dword:00000002\n"},
    {.what = "lines outside any section, after a deletion and under an unclosed header stay there",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + "\"Orphan\"=\"x\"\n"s +
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Open\n"
               "\"y\"=dword:00000001\n"
               "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Open]\n"
               "\"z\"=dword:00000001\n",
     .writes = {SetDword("SOFTWARE\\Open", "y", 2)},
     .after = kHeader + "\"Orphan\"=\"x\"\n"s +
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Open\n"
              "\"y\"=dword:00000001\n"
              "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Open]\n"
              "\"z\"=dword:00000001\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Open]\n"
              "\"y\"=dword:00000002\n"},
    {.what = "a REGEDIT4 file stays version 4: its string lists are 8-bit text",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n\"Multi\"=hex(7):61,00,00\n",
     .writes = {{"SOFTWARE\\Old", "Multi", REG_MULTI_SZ, "b\0c\0\0"s, ERROR_SUCCESS}},
     .after = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n\"Multi\"=hex(7):62,00,63,00,00\n"},
    {.what = "writing what a value already holds changes no byte",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + std::string(kSdkSection) + "\"All\"=dword:1\n",
     .writes = {SetDword(kSdk, "All", 1), CreateKey(kSdk)},
     .after = kHeader + std::string(kSdkSection) + "\"All\"=dword:1\n"},
    {.what = "an empty file gets the header",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = "",
     .writes = {SetDword(kSdk, "All", 1)},
     .after = kHeader + std::string(kSdkSection) + "\"All\"=dword:00000001\n"},
    {.what = "a name with a line break is refused: the file could not hold it",
     .root = HKEY_LOCAL_MACHINE,
     .form = Form::Utf8,
     .before = kHeader + std::string(kSdkSection),
     .writes = {{kSdk, "two\n[HKEY_LOCAL_MACHINE\\X]\n\"lines", REG_DWORD, "\1\0\0\0"s,
                 ERROR_INVALID_PARAMETER},
                {"SOFTWARE\\two\nlines", nullptr, REG_NONE, "", ERROR_INVALID_PARAMETER}},
     .after = kHeader + std::string(kSdkSection)},
};

void RunWriteCase(const WriteCase &c)
{
    SCOPED_TRACE(c.what);
    // A new folder and registry for each case, so no case depends on one that ran before.
    ScratchDir dir;
    TestRegistry registry(dir);
    const std::string &file =
        c.root == HKEY_LOCAL_MACHINE ? registry.machineFile() : registry.userFile();
    // Written directly, since the form needs exact bytes: marks, line ends, and a last line that
    // may have no end.
    WriteTextFile(file, Stored(c.form, c.before));
    for (const Write &write : c.writes) {
        SCOPED_TRACE(std::string(write.key) + " / " + (write.name ? write.name : "(key)"));
        // ValueCase-like rows without a name create a key and stop there; the others go through
        // SetValue.
        if (!write.name) {
            // Starts null, so a creation that is refused as expected leaves no handle to close.
            HKEY key = nullptr;
            // ASSERT and not EXPECT: after an unexpected result the file text below would fail as
            // well and tell nothing new.
            ASSERT_EQ(RegCreateKeyExA(c.root, write.key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_ALL_ACCESS, nullptr, &key, nullptr),
                      write.result);
            if (key)
                RegCloseKey(key);
            continue;
        }
        // Compared with the row's result instead of success, so refused names run through the same
        // path.
        ASSERT_EQ(SetValue(c.root, write.key, write.name, write.type, write.data), write.result);
    }
    // Checked after all writes and before anything is read back. For a refused write this shows
    // that no part of the name reached the file, such as the section header hidden behind its line
    // break.
    EXPECT_EQ(ReadTextFile(file), Stored(c.form, c.after));
    // What was written reads back.
    for (const Write &write : c.writes) {
        // Key creations have no data to query, and refused writes left none. The query comes after
        // the last write, so a row that set one value twice with different data would fail here
        // for the first of them.
        if (write.name && write.result == ERROR_SUCCESS)
            ExpectValue(c.root, {write.key, write.name, ERROR_SUCCESS, write.type, write.data});
    }
}

TEST(RegistryText, WriteChangesOnlyWhatItWrites)
{
    // A failed ASSERT in a case returns from RunWriteCase alone, so the remaining cases still run.
    for (const WriteCase &c : kWriteCases)
        RunWriteCase(c);
}

}  // namespace
