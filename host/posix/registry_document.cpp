/*
 * Finds and edits keys in a flat list of sections by scanning it from front to back and comparing
 * backslash-joined paths without regard to ASCII case. A key needs no section of its own: a deeper
 * section whose path runs through it is enough, and the existence test, the listing of subkeys and
 * deletion share one helper for that. Paths are compared as given, so they must be normalised
 * before a lookup.
 */
#include "registry_document.h"

#include <algorithm>

namespace host {

namespace {

// Independent of the locale. Bytes of multi-byte UTF-8 characters pass through unchanged, so
// accented letters still differ by case.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when path lies strictly below ancestor; *next receives the component
// right below ancestor.
bool IsBelow(const std::string &path, const std::string &ancestor, std::string *next)
{
    size_t start = 0;
    if (!ancestor.empty()) {
        // The size test comes first so that the index is in range and something follows the
        // backslash. With ancestor "Soft", "soft\App" passes, while "Software" fails because its
        // byte 4 is 'w'.
        if (path.size() <= ancestor.size() + 1 || path[ancestor.size()] != '\\' ||
            !SameRegistryName(path.substr(0, ancestor.size()), ancestor))
            return false;
        start = ancestor.size() + 1;
    } else if (path.empty()) {
        return false;
    }
    if (next) {
        // For path "A\B\C" and ancestor "A", start is 2 and end is 3, which gives "B".
        size_t end = path.find('\\', start);
        *next = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return true;
}

}  // namespace

const char *RegistryRootName(RegistryRoot root)
{
    return root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

bool SameRegistryName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::string NormaliseKeyPath(const std::string &path)
{
    std::string result;
    size_t start = 0;
    // The last component ends with the text instead of a backslash. start then moves one past the
    // size and ends the loop, for an empty path too.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            result = JoinKeyPath(result, path.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string JoinKeyPath(const std::string &parent, const std::string &child)
{
    if (parent.empty())
        return child;
    if (child.empty())
        return parent;
    return parent + "\\" + child;
}

RegistrySection *RegistryDocument::findSection(const std::string &path)
{
    for (RegistrySection &section : sections)
        if (SameRegistryName(section.path, path))
            return &section;
    return nullptr;
}

const RegistrySection *RegistryDocument::findSection(const std::string &path) const
{
    // The other overload only reads, so casting const away changes nothing.
    return const_cast<RegistryDocument *>(this)->findSection(path);
}

bool RegistryDocument::keyExists(const std::string &path) const
{
    if (path.empty() || findSection(path))
        return true;
    for (const RegistrySection &section : sections)
        if (IsBelow(section.path, path, nullptr))
            return true;
    return false;
}

std::vector<std::string> RegistryDocument::subkeyNames(const std::string &path) const
{
    std::vector<std::string> names;
    for (const RegistrySection &section : sections) {
        std::string next;
        if (!IsBelow(section.path, path, &next))
            continue;
        // Sections "A\B" and "a\C" both yield a first component below the root; only "A" is kept.
        bool known = std::any_of(names.begin(), names.end(), [&](const std::string &name) {
            return SameRegistryName(name, next);
        });
        if (!known)
            names.push_back(next);
    }
    return names;
}

RegistrySection &RegistryDocument::createKey(const std::string &path, bool *created)
{
    // Must be asked before the section is added, after which the answer would always be true. A
    // key known only as a parent reports false here, yet still gains a section below.
    if (created)
        *created = !keyExists(path);
    if (RegistrySection *existing = findSection(path))
        return *existing;
    RegistrySection section;
    section.path = path;
    sections.push_back(section);
    // The reference points into the vector, so adding or removing sections makes it invalid.
    return sections.back();
}

// An empty path removes every section. A parent that existed only through the deleted keys
// disappears with them.
void RegistryDocument::deleteKey(const std::string &path)
{
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [&](const RegistrySection &section) {
                                      return SameRegistryName(section.path, path) ||
                                             IsBelow(section.path, path, nullptr);
                                  }),
                   sections.end());
}

const RegistryValue *FindRegistryValue(const RegistrySection &section, const std::string &name)
{
    for (const RegistryValue &value : section.values)
        if (SameRegistryName(value.name, name))
            return &value;
    return nullptr;
}

void SetRegistryValue(RegistrySection &section, const RegistryValue &value)
{
    for (RegistryValue &existing : section.values) {
        if (SameRegistryName(existing.name, value.name)) {
            existing.type = value.type;
            existing.data = value.data;
            // Earlier lines are kept, so a value set twice in a file remembers both places; a
            // value without lines adds none.
            existing.lines.insert(existing.lines.end(), value.lines.begin(), value.lines.end());
            return;
        }
    }
    section.values.push_back(value);
}

void DeleteRegistryValue(RegistrySection &section, const std::string &name)
{
    section.values.erase(std::remove_if(section.values.begin(), section.values.end(),
                                        [&](const RegistryValue &value) {
                                            return SameRegistryName(value.name, name);
                                        }),
                         section.values.end());
}

}  // namespace host
