// The registry calls as the libraries use them: values of every type round
// trip, names compare without case, sizes follow Windows, and keys enumerate.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/win32.h"
#include "registry_test_util.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

using namespace std::string_literals;

const char kKey[] = "SOFTWARE\\NORDVALE\\Quarto_SDK";

// Each test gets a fresh folder and registry. The registry is built from dir, so dir must stay
// declared first; it is then also destroyed last.
class RegistryApi : public ::testing::Test {
protected:
    ScratchDir dir;
    TestRegistry registry{dir};
};

// One value to write and read back. The label what doubles as the value's name, so it must be
// unique among the cases, also when compared without case.
struct RoundTrip {
    const char *what;
    DWORD type;
    // The raw bytes, with a terminator just where the case spells one. The s literals keep
    // embedded NULs, which a plain const char pointer would cut off.
    std::string data;
};

TEST_F(RegistryApi, EveryTypeRoundTripsThroughTheFile)
{
    // Data must come back byte for byte: text stored without a NUL gains none, and a two-byte
    // REG_DWORD stays two bytes long. The 0x5C trail byte equals a backslash, so escaping has to
    // tell it from a real one. The longer binary case is 4 + 60 = 64 bytes, its first four given
    // with an explicit length because they start with a NUL.
    const RoundTrip cases[] = {
        {"text", REG_SZ, "C:\\Quarto \"SDK\"\0"s},
        {"text without NUL", REG_SZ, "abc"s},
        {"text with line break", REG_SZ, "two\r\nlines\0"s},
        {"empty text", REG_SZ, "\0"s},
        {"Shift-JIS text", REG_SZ,
         "\x93\xfa\x96\x7b\x83\x5c\0"s},  // two kanji and a 0x5C trail byte
        {"number", REG_DWORD, "\x78\x56\x34\x12"s},
        {"short number", REG_DWORD, "\x01\x02"s},
        {"bytes", REG_BINARY, std::string("\0\x01\xff\0", 4) + std::string(60, '\x5a')},
        {"no bytes", REG_BINARY, ""},
        {"list", REG_MULTI_SZ, "one\0two\0\0"s},
        {"expandable", REG_EXPAND_SZ, "%TEMP%\\x\0"s},
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, kKey, c.what, c.type, c.data), ERROR_SUCCESS);
    }
    // Read back only after all writes, so each rewrite had to keep the others.
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.what);
        QueriedValue value = QueryValue(HKEY_LOCAL_MACHINE, kKey, c.what);
        ASSERT_EQ(value.result, ERROR_SUCCESS);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(value.data, c.data);
    }
    // The file holds text as UTF-8, readable by an administrator.
    EXPECT_NE(ReadTextFile(registry.machineFile()).find("\xE6\x97\xA5\xE6\x9C\xAC\xE3\x82\xBD"),
              std::string::npos);
}

TEST_F(RegistryApi, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    // The second write differs from the first in case alone, so it must replace the value 1 by 2
    // in the same key instead of adding a second entry.
    ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, "Software\\Quarto", "MyValue", REG_DWORD, "\1\0\0\0"s),
              ERROR_SUCCESS);
    ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\QUARTO", "myVALUE", REG_DWORD, "\2\0\0\0"s),
              ERROR_SUCCESS);
    QueriedValue value = QueryValue(HKEY_LOCAL_MACHINE, "software\\quarto", "MYVALUE");
    ASSERT_EQ(value.result, ERROR_SUCCESS);
    EXPECT_EQ(value.data, "\2\0\0\0"s);
    std::string text = ReadTextFile(registry.machineFile());
    // The first write's spelling of key and value stays in the file, with the second write's
    // number: the bytes 02 00 00 00 are the little-endian 2.
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Quarto]\n\"MyValue\"=dword:00000002\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("myVALUE"), std::string::npos);
}

TEST_F(RegistryApi, SubKeyPathsToleratePaddingBackslashes)
{
    // Empty path parts are dropped: the leading, doubled and trailing backslashes leave SOFTWARE
    // and Padded, which the plain path then finds.
    ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\\\Padded\\", "V", REG_SZ, "x\0"s),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Padded", "V").result, ERROR_SUCCESS);

    HKEY software = nullptr, same = nullptr, child = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &software), ERROR_SUCCESS);
    // An empty subkey gives a further handle to the same key, and a subkey path is resolved from
    // the key of the handle it is opened on.
    ASSERT_EQ(RegOpenKeyExA(software, "", 0, KEY_READ, &same), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(same, "Padded", 0, KEY_READ, &child), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(child, "V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    // Starts as a non-null value, so the check below proves that a failed open sets the handle to
    // null.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(software, "Absent", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    for (HKEY handle : {child, same, software})
        EXPECT_EQ(RegCloseKey(handle), ERROR_SUCCESS);
    // A closed handle is told apart from a live one, both on a second close and on a query.
    EXPECT_EQ(RegCloseKey(software), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(software, "V", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
}

TEST_F(RegistryApi, MissingFileIsEmptyAndWritingCreatesIt)
{
    // Neither the file nor its folders exist yet. Reading must treat that as an empty registry,
    // and the first key created must make the folders too.
    setenv("QUARTO_REGISTRY_FILE", dir.file("new/folder/registry.reg").c_str(), 1);
    EXPECT_EQ(QueryValue(HKEY_LOCAL_MACHINE, kKey, "All").result, ERROR_FILE_NOT_FOUND);
    HKEY handle = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(handle);
    // SOFTWARE was never created by itself; it exists because the key made above lies under it. So
    // the create call merely opens it, and read access is enough.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_READ, nullptr,
                              &handle, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY) << "a parent of a key exists";
    RegCloseKey(handle);
    EXPECT_NE(ReadTextFile(dir.file("new/folder/registry.reg"))
                  .find("[HKEY_LOCAL_MACHINE\\" + std::string(kKey) + "]"),
              std::string::npos);
}

// One stored value queried with a given buffer size, and what the caller must see afterwards in
// the result, the size and the buffer.
struct SizeCase {
    const char *what;
    DWORD type;
    std::string stored;
    DWORD capacity;  // 0xFFFFFFFF: no data buffer, size query only
    LSTATUS result;
    DWORD size;            // *lpcbData afterwards
    std::string received;  // the buffer's first bytes afterwards ('#' untouched)
};

TEST_F(RegistryApi, QuerySizesFollowWindows)
{
    // Marks a query without a buffer. It cannot clash with a real capacity, as those are at most 8
    // here.
    const DWORD kSizeOnly = 0xFFFFFFFF;
    // The size reported is that of the stored data, even when a NUL is added. "abc" stored without
    // one and read into 8 bytes gives size 3 and a NUL as fourth byte; read into 3 bytes it still
    // succeeds, unterminated. A REG_BINARY value gets no such NUL. When the buffer is too small,
    // the size tells how much is needed: 6 for "hello" with its NUL in 5 bytes.
    const SizeCase cases[] = {
        {"size query", REG_SZ, "hello\0"s, kSizeOnly, ERROR_SUCCESS, 6, ""},
        {"one short", REG_SZ, "hello\0"s, 5, ERROR_MORE_DATA, 6, ""},
        {"exact", REG_SZ, "hello\0"s, 6, ERROR_SUCCESS, 6, "hello\0##"s},
        {"unterminated, room left", REG_SZ, "abc"s, 8, ERROR_SUCCESS, 3, "abc\0##"s},
        {"unterminated, no room", REG_SZ, "abc"s, 3, ERROR_SUCCESS, 3, "abc###"s},
        {"list, no room", REG_MULTI_SZ, "a\0\0"s, 2, ERROR_MORE_DATA, 3, ""},
        {"number, no room", REG_DWORD, "\1\0\0\0"s, 2, ERROR_MORE_DATA, 4, ""},
        {"bytes get no NUL", REG_BINARY, "ab"s, 8, ERROR_SUCCESS, 2, "ab##"s},
        {"empty bytes", REG_BINARY, "", 0, ERROR_SUCCESS, 0, "##"s},
        {"kanji are two bytes each", REG_SZ, "\x93\xfa\x96\x7b\0"s, 4, ERROR_MORE_DATA, 5, ""},
    };
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RegSetValueExA(key, c.what, 0, c.type,
                                 reinterpret_cast<const BYTE *>(c.stored.data()),
                                 static_cast<DWORD>(c.stored.size())),
                  ERROR_SUCCESS);
        // Larger than every capacity in the table and filled with a marker, so bytes written past
        // the data show up as a missing '#'.
        std::string buffer(16, '#');
        // size goes in as the buffer's capacity and comes back as the data's size, so it is set
        // anew for each case.
        DWORD type = 0, size = c.capacity;
        LSTATUS result = c.capacity == kSizeOnly
                             ? RegQueryValueExA(key, c.what, nullptr, &type, nullptr, &size)
                             : RegQueryValueExA(key, c.what, nullptr, &type,
                                                reinterpret_cast<BYTE *>(&buffer[0]), &size);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(type, c.type) << "the type is reported also with ERROR_MORE_DATA";
        EXPECT_EQ(size, c.size);
        // Compares as many bytes as the case lists. An empty received therefore checks nothing,
        // which leaves the buffer's content open after ERROR_MORE_DATA.
        EXPECT_EQ(buffer.substr(0, c.received.size()), c.received);
    }
    DWORD type = 0;
    // Data and size may both be left out to ask for the type alone, but a buffer without a size is
    // refused, since its capacity would be unknown.
    EXPECT_EQ(RegQueryValueExA(key, "exact", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    BYTE byte;
    EXPECT_EQ(RegQueryValueExA(key, "exact", nullptr, &type, &byte, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryApi, EnumeratesSubKeysInFileOrder)
{
    // Beta and Gamma12 are plain subkeys. The key alpha first appears as a mere parent of
    // Deeper\Still and then again as ALPHA, which must count as the same key. CardsNot shares the
    // prefix but is no child of Cards.
    registry.load("Windows Registry Editor Version 5.00\n"
                  "[HKEY_LOCAL_MACHINE\\Cards\\Beta]\n"
                  "[HKEY_LOCAL_MACHINE\\Cards\\alpha\\Deeper\\Still]\n"
                  "[HKEY_LOCAL_MACHINE\\Cards\\ALPHA]\n"
                  "\"ServiceName\"=\"{0A}\"\n"
                  "[HKEY_LOCAL_MACHINE\\Cards\\Gamma12]\n"
                  "\"A\"=dword:1\n"
                  "\"Longest\"=\"0123456789\"\n"
                  "[HKEY_LOCAL_MACHINE\\CardsNot]\n");
    HKEY cards = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Cards", 0, KEY_READ, &cards), ERROR_SUCCESS);
    std::vector<std::string> names;
    char name[32];
    for (DWORD index = 0;; ++index) {
        // Goes in as the room including the NUL and comes back as the length without it, so it
        // must be reset before each call.
        DWORD length = sizeof name;
        LSTATUS result =
            RegEnumKeyExA(cards, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        EXPECT_EQ(length, strlen(name));
        names.push_back(name);
    }
    // Order of first appearance, not alphabetical; alpha is listed once, in the spelling met
    // first, and Deeper is not listed as it lies a level further down.
    EXPECT_EQ(names, (std::vector<std::string>{"Beta", "alpha", "Gamma12"}));

    DWORD length = 7;  // "Gamma12" without room for its NUL
    EXPECT_EQ(RegEnumKeyExA(cards, 2, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    // Seven characters and the NUL just fit; the length that comes back is again 7, without the
    // NUL.
    length = 8;
    EXPECT_EQ(RegEnumKeyExA(cards, 2, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(length, 7u);

    // values starts at 9 so that the 0 expected for Cards must have been written by the call.
    DWORD subKeys = 0, maxSubKey = 0, values = 9, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKeyA(cards, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr,
                               &values, &maxName, &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 3u);
    // The length of "Gamma12", counted without its NUL.
    EXPECT_EQ(maxSubKey, 7u);
    EXPECT_EQ(values, 0u);
    HKEY gamma = nullptr;
    ASSERT_EQ(RegOpenKeyExA(cards, "gamma12", 0, KEY_READ, &gamma), ERROR_SUCCESS);
    ASSERT_EQ(RegQueryInfoKeyA(gamma, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                               &values, &maxName, &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 2u);
    // Name lengths leave out the NUL while data sizes include it: "Longest" gives 7, and its ten
    // digits with their NUL give 11, more than the 4 bytes of the number.
    EXPECT_EQ(maxName, 7u);
    EXPECT_EQ(maxData, 11u);
    RegCloseKey(gamma);
    RegCloseKey(cards);
}

TEST_F(RegistryApi, EnumeratesAndDeletesValuesInFileOrder)
{
    // The names are out of alphabetical order, so a sorted enumeration would fail the test.
    registry.load("Windows Registry Editor Version 5.00\n"
                  "[HKEY_CURRENT_USER\\Known]\n"
                  "\"b:1\"=\"beta\"\n"
                  "\"A:2\"=dword:00000007\n"
                  "\"c:3\"=\"gamma\"\n");
    HKEY known = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Known", 0, KEY_READ | KEY_SET_VALUE, &known),
              ERROR_SUCCESS);
    // Lists the values as name=data from index 0 on every call, through the open handle, so it can
    // run again after the deletion. It returns a value, which rules out the ASSERT macros; a wrong
    // result is reported by EXPECT and ends the loop instead. Numbers are shown by their lowest
    // byte, enough for the 7 used here.
    const auto all = [&] {
        std::vector<std::string> names;
        for (DWORD index = 0;; ++index) {
            char name[16];
            BYTE data[16] = {};
            // Both length and size are overwritten by each call, so they are set to the full room
            // again for every value.
            DWORD length = sizeof name, type = 0, size = sizeof data;
            const LSTATUS result =
                RegEnumValueA(known, index, name, &length, nullptr, &type, data, &size);
            if (result != ERROR_SUCCESS) {
                EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
                break;
            }
            EXPECT_EQ(length, strlen(name));
            names.push_back(std::string(name) + "=" +
                            (type == REG_SZ ? std::string(reinterpret_cast<char *>(data))
                                            : std::to_string(data[0])));
        }
        return names;
    };
    EXPECT_EQ(all(), (std::vector<std::string>{"b:1=beta", "A:2=7", "c:3=gamma"}));

    char name[3];
    DWORD length = sizeof name;  // "b:1" without room for its NUL
    EXPECT_EQ(RegEnumValueA(known, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    // This time the name fits and the data does not: the 2 bytes offered are too few, and size
    // must come back as what is needed.
    char wide[8];
    BYTE small[2];
    DWORD size = sizeof small;
    length = sizeof wide;
    EXPECT_EQ(RegEnumValueA(known, 0, wide, &length, nullptr, nullptr, small, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);  // "beta" and its NUL

    EXPECT_EQ(RegDeleteValueA(known, "a:2"), ERROR_SUCCESS);  // names without case
    EXPECT_EQ(RegDeleteValueA(known, "A:2"), ERROR_FILE_NOT_FOUND);
    // The later value moves up to index 1, so the enumeration has no gap where the deleted one
    // stood.
    EXPECT_EQ(all(), (std::vector<std::string>{"b:1=beta", "c:3=gamma"}));
    // The file is checked while the handle is still open: a deletion must reach it at once and not
    // wait for the close.
    EXPECT_EQ(ReadTextFile(registry.userFile()).find("A:2"), std::string::npos);
    RegCloseKey(known);

    HKEY readOnly = nullptr;
    // KEY_QUERY_VALUE lacks the right to set values, which deleting needs as well.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Known", 0, KEY_QUERY_VALUE, &readOnly),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(readOnly, "b:1"), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
}

TEST_F(RegistryApi, HandleOpenedForReadingMayNotWrite)
{
    ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, kKey, "All", REG_DWORD, "\1\0\0\0"s), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD zero = 0;
    // The user file or machine file may well be writable here; what denies the write is the access
    // asked for when the handle was opened.
    EXPECT_EQ(RegSetValueExA(key, "All", 0, REG_DWORD, reinterpret_cast<BYTE *>(&zero), 4),
              ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // Reads through a new handle, to show that the refused write left the stored 1 in place.
    EXPECT_EQ(QueryValue(HKEY_LOCAL_MACHINE, kKey, "All").data, "\1\0\0\0"s);
}

TEST_F(RegistryApi, WritingKeyRemovedMeanwhileFails)
{
    ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, kKey, "All", REG_DWORD, "\1\0\0\0"s), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Replaces the file's content under the open handle, so the key behind it is gone. The write
    // must report that and not bring the key back.
    registry.load("Windows Registry Editor Version 5.00\n");
    DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(key, "All", 0, REG_DWORD, reinterpret_cast<BYTE *>(&one), 4),
              ERROR_KEY_DELETED);
    RegCloseKey(key);
}

// Every write to a machine file the process may not write is denied, and the
// file stays as it was; the user's own file stays writable.
void ExpectMachineWritesDenied(const std::string &machineFile, const std::string &before)
{
    HKEY key = nullptr;
    // The denial comes at the open already, because KEY_WRITE is asked for, not at a later write.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_WRITE, &key), ERROR_ACCESS_DENIED);
    // Only read access is asked for, but the key does not exist, and creating it would change the
    // file.
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", 0, nullptr, 0, KEY_READ, nullptr,
                              &key, nullptr),
              ERROR_ACCESS_DENIED);
    DWORD zero = 0;
    // A root key is used without being opened first, so no earlier access check covers it and the
    // write itself must be denied.
    EXPECT_EQ(
        RegSetValueExA(HKEY_LOCAL_MACHINE, "All", 0, REG_DWORD, reinterpret_cast<BYTE *>(&zero), 4),
        ERROR_ACCESS_DENIED);
    // Reading the same key must still work, so the denials above concern writing and not the file
    // as a whole.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ReadTextFile(machineFile), before);
    EXPECT_EQ(SetValue(HKEY_CURRENT_USER, kKey, "All", REG_DWORD, "\0\0\0\0"s), ERROR_SUCCESS);
}

// The unprivileged user and group of most Linux systems.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

TEST_F(RegistryApi, ReadOnlyFileDeniesWriting)
{
    registry.load("Windows Registry Editor Version 5.00\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
                  "\"All\"=dword:00000001\n");
    // Taken before any attempt, as the text the file must still hold afterwards.
    const std::string before = ReadTextFile(registry.machineFile());
    ASSERT_EQ(chmod(registry.machineFile().c_str(), 0444), 0);
    // For a normal user the mode 0444 is enough, and the checks can run in this process.
    if (geteuid() != 0) {
        ExpectMachineWritesDenied(registry.machineFile(), before);
        return;
    }
    // access(2) grants root every write: as root, the checks run in a child
    // that drops to the user nobody, which owns the scratch folder and the
    // user's file as a normal user owns them, but not the machine file.
    ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNoGroup), 0);
    // The user's file may not exist yet. The child can then create it itself, since it owns the
    // folder by now.
    if (access(registry.userFile().c_str(), F_OK) == 0) {
        ASSERT_EQ(chown(registry.userFile().c_str(), kNobody, kNoGroup), 0);
    }
    // Output still buffered would be copied by fork and printed twice, once by each process.
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: dropping the groups needs root's rights, which setuid gives up, so
        // the user changes last.
        if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0) {
            std::fprintf(stderr, "cannot become the user nobody: %s\n", std::strerror(errno));
            // _exit leaves without the destructors and exit handlers copied from the parent. Code
            // 2 tells a failed setup from failed checks, which give 1.
            _exit(2);
        }
        ExpectMachineWritesDenied(registry.machineFile(), before);
        // _exit does not flush stdio, so without this the child's failure messages could be lost.
        std::fflush(stdout);
        // A failure above is printed by the child's own GoogleTest.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child exited by itself; one ended by a signal is
    // reported here with its raw status.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (its output is above)";
}

}  // namespace
