// The content of one registry root as held in memory: its keys (sections of
// the backing file) with their values, plus the sections of other roots that
// share the file, kept untouched.
#ifndef QUARTO_HOST_REGISTRY_DOCUMENT_H
#define QUARTO_HOST_REGISTRY_DOCUMENT_H

#include <string>
#include <vector>

#include "host/win32.h"

namespace host {

enum class RegistryRoot { LocalMachine, CurrentUser };

// The root's name as a section header spells it ("HKEY_LOCAL_MACHINE").
const char *RegistryRootName(RegistryRoot root);

struct RegistryValue {
    std::string name;  // UTF-8; "" is the default value
    DWORD type = REG_NONE;
    // The bytes as Windows keeps them: string types (REG_SZ, REG_EXPAND_SZ,
    // REG_MULTI_SZ) as UTF-16LE with whatever terminators they were given.
    std::string data;
};

struct RegistrySection {
    // Key path below the root, normalised (components joined by one
    // backslash, no leading or trailing one; "" is the root itself). UTF-8.
    std::string path;
    std::vector<RegistryValue> values;
    // A section of another root: foreignText holds its lines as read.
    bool foreign = false;
    std::string foreignText;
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
// Replaces the value of the same name (keeping its spelling) or appends it.
void SetRegistryValue(RegistrySection &section, const RegistryValue &value);
void DeleteRegistryValue(RegistrySection &section, const std::string &name);

}  // namespace host

#endif
