// Windows: the test's values go into the real registry (under Wine, the
// prefix's), and every key that the text names is put back afterwards as it
// was. A key that did not exist is removed; a key that existed is copied aside,
// emptied for the test and restored from the copy.
//
// The registry is one per machine (per Wine prefix), while tests run in
// parallel processes: a named mutex lets one TestRegistry at a time live in
// all of them together.
//
// Supported text: "[ROOT\path]" and "[-ROOT\path]" sections with ROOT
// HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER; values "name" or @ (the default
// value) = "text" (escapes \\ and \"), dword:8 hex digits, hex:bytes,
// hex(type):bytes (lines continued with a trailing backslash), or - (delete).
// Text values are stored byte for byte, as text in the host's ANSI code page.
#include "test_registry.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

namespace {

const char kLockName[] = "QuartoTestRegistry";
const char kBackupKey[] = "Software\\QuartoTestRegistryBackup";

// How to put one named key back.
struct KeyUndo {
    HKEY root;
    std::string path;
    bool existed;        // restore from the backup copy, else delete
    std::string backup;  // below HKEY_CURRENT_USER\kBackupKey
};

struct RegistryState {
    std::vector<KeyUndo> undo;  // in the order the keys were taken over
};

// The state of each live TestRegistry; the header has no room for it.
std::mutex stateMutex;
std::map<const TestRegistry *, RegistryState> states;
unsigned backupCounter = 0;

HANDLE RegistryLock()
{
    static HANDLE lock = CreateMutexA(nullptr, FALSE, kLockName);
    return lock;
}

bool KeyExists(HKEY root, const std::string &path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool SamePathOrBelow(const std::string &path, const std::string &base)
{
    if (path.size() < base.size() || _strnicmp(path.c_str(), base.c_str(), base.size()) != 0)
        return false;
    return path.size() == base.size() || path[base.size()] == '\\';
}

// Makes the key at path the test's own: records how to undo it and, when it
// existed, copies it aside and empties it. Keys already taken over (or below
// one) are left alone.
void TakeOver(RegistryState &state, HKEY root, const std::string &path)
{
    for (const KeyUndo &undo : state.undo)
        if (undo.root == root && SamePathOrBelow(path, undo.path))
            return;
    // The topmost missing ancestor is what a clean-up must delete.
    size_t end = 0;
    while (end != std::string::npos) {
        end = path.find('\\', end + 1);
        const std::string prefix = path.substr(0, end);
        if (!KeyExists(root, prefix)) {
            state.undo.push_back({root, prefix, false, std::string()});
            return;
        }
    }
    KeyUndo undo{root, path, true,
                 std::string(kBackupKey) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(++backupCounter)};
    HKEY source, copy;
    EXPECT_EQ(RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &source), ERROR_SUCCESS) << path;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, undo.backup.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &copy, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCopyTreeA(source, nullptr, copy), ERROR_SUCCESS) << "backing up " << path;
    RegDeleteTreeA(source, nullptr);  // values and subkeys; the key itself stays
    RegCloseKey(copy);
    RegCloseKey(source);
    state.undo.push_back(undo);
}

void Undo(const KeyUndo &undo)
{
    RegDeleteTreeA(undo.root, undo.path.c_str());
    if (!undo.existed)
        return;
    HKEY key, copy;
    if (RegCreateKeyExA(undo.root, undo.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot restore " << undo.path;
        return;
    }
    if (RegOpenKeyExA(HKEY_CURRENT_USER, undo.backup.c_str(), 0, KEY_READ, &copy) ==
        ERROR_SUCCESS) {
        RegCopyTreeA(copy, nullptr, key);
        RegCloseKey(copy);
    }
    RegCloseKey(key);
    RegDeleteTreeA(HKEY_CURRENT_USER, undo.backup.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kBackupKey);  // fails while other copies remain
}

void UndoAll(RegistryState &state)
{
    for (auto it = state.undo.rbegin(); it != state.undo.rend(); ++it)
        Undo(*it);
    state.undo.clear();
}

bool ParseRoot(const std::string &name, HKEY *root)
{
    if (_stricmp(name.c_str(), "HKEY_LOCAL_MACHINE") == 0)
        *root = HKEY_LOCAL_MACHINE;
    else if (_stricmp(name.c_str(), "HKEY_CURRENT_USER") == 0)
        *root = HKEY_CURRENT_USER;
    else
        return false;
    return true;
}

// Reads a quoted text starting at text[*pos] == '"'; *pos ends past the quote.
bool ParseQuoted(const std::string &text, size_t *pos, std::string *out)
{
    out->clear();
    for (size_t i = *pos + 1; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out->push_back(text[++i]);
        } else if (text[i] == '"') {
            *pos = i + 1;
            return true;
        } else {
            out->push_back(text[i]);
        }
    }
    return false;
}

bool ParseHexBytes(const std::string &text, std::vector<BYTE> *out)
{
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t first = item.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        char *end = nullptr;
        const unsigned long byte = std::strtoul(item.c_str() + first, &end, 16);
        if (end == item.c_str() + first || byte > 0xFF)
            return false;
        out->push_back(static_cast<BYTE>(byte));
    }
    return true;
}

// Writes one value line (name=data) into key; false for a line it cannot read.
bool ApplyValue(HKEY key, const std::string &line)
{
    std::string name;
    size_t pos = 0;
    if (line[0] == '@')
        pos = 1;
    else if (!ParseQuoted(line, &pos, &name))
        return false;
    if (pos >= line.size() || line[pos] != '=')
        return false;
    const std::string data = line.substr(pos + 1);
    if (data == "-") {
        RegDeleteValueA(key, name.c_str());
        return true;
    }
    DWORD type;
    std::vector<BYTE> bytes;
    if (!data.empty() && data[0] == '"') {
        std::string textValue;
        size_t end = 0;
        if (!ParseQuoted(data, &end, &textValue))
            return false;
        type = REG_SZ;
        bytes.assign(textValue.begin(), textValue.end());
        bytes.push_back(0);
    } else if (data.rfind("dword:", 0) == 0 && data.size() == 14) {
        char *end = nullptr;
        const unsigned long number = std::strtoul(data.c_str() + 6, &end, 16);
        if (*end != '\0')
            return false;
        type = REG_DWORD;
        const DWORD value = static_cast<DWORD>(number);
        bytes.assign(reinterpret_cast<const BYTE *>(&value),
                     reinterpret_cast<const BYTE *>(&value) + sizeof value);
    } else if (data.rfind("hex:", 0) == 0) {
        type = REG_BINARY;
        if (!ParseHexBytes(data.substr(4), &bytes))
            return false;
    } else if (data.rfind("hex(", 0) == 0) {
        const size_t close = data.find("):");
        if (close == std::string::npos)
            return false;
        type = static_cast<DWORD>(std::strtoul(data.c_str() + 4, nullptr, 16));
        if (!ParseHexBytes(data.substr(close + 2), &bytes))
            return false;
    } else {
        return false;
    }
    return RegSetValueExA(key, name.c_str(), 0, type, bytes.data(),
                          static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

// The text's logical lines: continuations joined, line ends and outer blanks gone.
std::vector<std::string> LogicalLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::stringstream input(text);
    std::string line, pending;
    while (std::getline(input, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        line = first == std::string::npos ? std::string() : line.substr(first);
        // Only hex data are continued: a text value ends with its quote.
        if (!line.empty() && line.back() == '\\') {
            pending += line.substr(0, line.size() - 1);
            continue;
        }
        lines.push_back(pending + line);
        pending.clear();
    }
    if (!pending.empty())
        lines.push_back(pending);
    return lines;
}

void Import(RegistryState &state, const std::string &regText)
{
    HKEY key = nullptr;
    int number = 0;
    for (const std::string &line : LogicalLines(regText)) {
        ++number;
        if (line.empty() || line[0] == ';' || line.rfind("Windows Registry Editor", 0) == 0 ||
            line == "REGEDIT4")
            continue;
        if (line[0] == '[') {
            if (key)
                RegCloseKey(key);
            key = nullptr;
            const bool remove = line.size() > 1 && line[1] == '-';
            const std::string full = line.substr(remove ? 2 : 1, line.size() - (remove ? 3 : 2));
            const size_t slash = full.find('\\');
            HKEY root;
            if (line.back() != ']' || slash == std::string::npos ||
                !ParseRoot(full.substr(0, slash), &root)) {
                ADD_FAILURE() << "registry text entry " << number << ": bad section " << line;
                continue;
            }
            const std::string path = full.substr(slash + 1);
            TakeOver(state, root, path);
            if (remove)
                RegDeleteTreeA(root, path.c_str());
            else if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                     &key, nullptr) != ERROR_SUCCESS)
                ADD_FAILURE() << "cannot create " << full;
            continue;
        }
        if (!key || !ApplyValue(key, line))
            ADD_FAILURE() << "registry text entry " << number << ": cannot apply " << line;
    }
    if (key)
        RegCloseKey(key);
}

}  // namespace

TestRegistry::TestRegistry(const ScratchDir &dir) : dir_(dir)
{
    // Abandoned (a test process died holding it) still hands the lock over.
    WaitForSingleObject(RegistryLock(), INFINITE);
    std::lock_guard<std::mutex> guard(stateMutex);
    states[this];
}

TestRegistry::~TestRegistry()
{
    {
        std::lock_guard<std::mutex> guard(stateMutex);
        UndoAll(states[this]);
        states.erase(this);
    }
    ReleaseMutex(RegistryLock());
}

void TestRegistry::load(const std::string &regText)
{
    std::lock_guard<std::mutex> guard(stateMutex);
    RegistryState &state = states[this];
    UndoAll(state);
    Import(state, regText);
}
