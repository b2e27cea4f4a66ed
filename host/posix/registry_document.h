// The content of one registry root as held in memory: its keys (sections of
// the backing file) with their values, and where each stands in the file it
// was read from, so that a write can change those lines and no others.
#ifndef QUARTO_HOST_REGISTRY_DOCUMENT_H
#define QUARTO_HOST_REGISTRY_DOCUMENT_H

#include <stddef.h>

#include <string>
#include <vector>

#include "host/win32.h"

namespace host {

enum class RegistryRoot { LocalMachine, CurrentUser };

// The root's name as a section header spells it ("HKEY_LOCAL_MACHINE").
const char *RegistryRootName(RegistryRoot root);

// One line of the file a document was read from (a value continued with
// backslashes spans several; a section, all of its), as byte offsets into
// the file: begin is where
// its text starts, end where its text stops before the line end ("\n" or
// "\r\n"), next where the line after it starts (end when it is the file's
// last line and has no line end).
struct RegistryTextLine {
    size_t begin = 0;
    size_t end = 0;
    size_t next = 0;
};

struct RegistryValue {
    std::string name;  // UTF-8; "" is the default value
    DWORD type = REG_NONE;
    // The bytes as Windows keeps them: string types (REG_SZ, REG_EXPAND_SZ,
    // REG_MULTI_SZ) as UTF-16LE with whatever terminators they were given.
    std::string data;
    // The lines that set the value since it was last absent, in file order;
    // the value stands at the last. Empty for a value not read from a file.
    std::vector<RegistryTextLine> lines;
};

struct RegistrySection {
    // Key path below the root, normalised (components joined by one
    // backslash, no leading or trailing one; "" is the root itself). UTF-8.
    std::string path;
    std::vector<RegistryValue> values;
    // Read from a file: its sections since it was last deleted, each from
    // its header to the next section line (or the end of the file), as
    // begin and end (== next). Empty for a key that has no section in the
    // file.
    std::vector<RegistryTextLine> lines;
    // Where a new value of the key goes: after the last line of its last
    // section that is neither blank nor a comment. Meaningful when lines is
    // not empty.
    RegistryTextLine lastLine;
};

// Names compare case-insensitively in ASCII, as Windows compares them.
bool SameRegistryName(const std::string &a, const std::string &b);

// "a\\\\b\\" -> "a\\b": drops empty components.
std::string NormaliseKeyPath(const std::string &path);
// parent and child joined by one backslash; either may be "".
std::string JoinKeyPath(const std::string &parent, const std::string &child);

class RegistryDocument {
public:
    // The section whose path names the key, or null (a key may still exist
    // without one, as the parent of a deeper section).
    RegistrySection *findSection(const std::string &path);
    const RegistrySection *findSection(const std::string &path) const;

    // True for the root, a key with a section, or a parent of one.
    bool keyExists(const std::string &path) const;

    // Names of the key's direct subkeys, in the order they first appear,
    // spelt as they first appear.
    std::vector<std::string> subkeyNames(const std::string &path) const;

    // The key's section, added at the end when missing. *created (may be
    // null) tells whether the key did not exist before.
    RegistrySection &createKey(const std::string &path, bool *created = nullptr);

    // Removes the key and all keys below it.
    void deleteKey(const std::string &path);

    std::vector<RegistrySection> sections;
};

const RegistryValue *FindRegistryValue(const RegistrySection &section, const std::string &name);
// Replaces the type and data of the value of the same name (keeping its
// spelling and adding value's lines to its own) or appends it.
void SetRegistryValue(RegistrySection &section, const RegistryValue &value);
void DeleteRegistryValue(RegistrySection &section, const std::string &name);

}  // namespace host

#endif
