#include "registry_text.h"

#include <stdio.h>

#include "unicode_text.h"

namespace host {

namespace {

const char kHeader5[] = "Windows Registry Editor Version 5.00";
const char kHeader4[] = "REGEDIT4";
const size_t kHexBytesPerLine = 25;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimRight(const std::string &text)
{
    size_t end = text.size();
    while (end > 0 && (IsBlank(text[end - 1]) || text[end - 1] == '\r'))
        --end;
    return text.substr(0, end);
}

std::string TrimLeft(const std::string &text)
{
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return text.substr(start);
}

bool StartsWithNoCase(const std::string &text, size_t pos, const char *prefix)
{
    std::string wanted(prefix);
    return text.size() - pos >= wanted.size() && SameRegistryName(text.substr(pos, wanted.size()), wanted);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads 1 to maxDigits hex digits at text[*pos].
bool ReadHexNumber(const std::string &text, size_t *pos, size_t maxDigits, DWORD *number)
{
    size_t digits = 0;
    DWORD value = 0;
    while (*pos < text.size() && HexDigit(text[*pos]) >= 0 && digits < maxDigits) {
        value = (value << 4) | static_cast<DWORD>(HexDigit(text[*pos]));
        ++*pos, ++digits;
    }
    *number = value;
    return digits > 0 && (*pos >= text.size() || HexDigit(text[*pos]) < 0);
}

bool OnlyBlanksFrom(const std::string &text, size_t pos)
{
    for (; pos < text.size(); ++pos)
        if (!IsBlank(text[pos]))
            return false;
    return true;
}

// A quoted text at text[*pos] (which is '"'): \\ and \" are escapes; any other
// backslash stands for itself.
bool ReadQuoted(const std::string &text, size_t *pos, std::string *out)
{
    for (size_t i = *pos + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            *pos = i + 1;
            return true;
        }
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
            c = text[++i];
        out->push_back(c);
    }
    return false;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The data after '=' of a value line. *deletion is set for "-".
bool ParseData(const std::string &text, bool version4, RegistryValue *value, bool *deletion)
{
    size_t pos = 0;
    *deletion = false;
    if (text == "-") {
        *deletion = true;
        return true;
    }
    if (!text.empty() && text[0] == '"') {
        std::string utf8;
        if (!ReadQuoted(text, &pos, &utf8) || !OnlyBlanksFrom(text, pos))
            return false;
        std::u16string units;
        if (!Utf8ToUtf16(utf8.data(), utf8.size(), units))
            return false;
        units.push_back(0);
        value->type = REG_SZ;
        value->data = Utf16ToBytes(units);
        return true;
    }
    if (StartsWithNoCase(text, 0, "dword:")) {
        pos = 6;
        DWORD number;
        if (!ReadHexNumber(text, &pos, 8, &number) || !OnlyBlanksFrom(text, pos))
            return false;
        value->type = REG_DWORD;
        value->data.clear();
        for (int i = 0; i < 4; ++i)
            value->data.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
        return true;
    }
    if (!StartsWithNoCase(text, 0, "hex"))
        return false;
    pos = 3;
    DWORD type = REG_BINARY;
    if (pos < text.size() && text[pos] == '(') {
        ++pos;
        if (!ReadHexNumber(text, &pos, 8, &type) || pos >= text.size() || text[pos] != ')')
            return false;
        ++pos;
    }
    if (pos >= text.size() || text[pos] != ':')
        return false;
    ++pos;
    std::string bytes;
    while (true) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        DWORD byte;
        if (!ReadHexNumber(text, &pos, 2, &byte))
            return false;
        bytes.push_back(static_cast<char>(byte));
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos < text.size() && text[pos] != ',')
            return false;
        ++pos;  // past the comma; a comma at the very end is tolerated
    }
    if (version4 && IsStringType(type)) {
        // Files of version 4 hold strings as 8-bit text; ours is UTF-8.
        std::u16string units;
        Utf8ToUtf16(bytes.data(), bytes.size(), units, true);
        bytes = Utf16ToBytes(units);
    }
    value->type = type;
    value->data = bytes;
    return true;
}

// A value line: "Name"=data or @=data.
bool ParseValueLine(const std::string &line, bool version4, RegistryValue *value, bool *deletion)
{
    size_t pos = 0;
    value->name.clear();
    if (line[0] == '@') {
        pos = 1;
    } else if (!ReadQuoted(line, &pos, &value->name)) {
        return false;
    }
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return false;
    std::string data = TrimLeft(line.substr(pos + 1));
    return ParseData(data, version4, value, deletion);
}

enum class SectionKind { Own, Deleted, Foreign, Bad };

// "[HKEY_LOCAL_MACHINE\SOFTWARE\X]" -> kind and the path below the root.
SectionKind ParseSectionLine(const std::string &line, RegistryRoot root, std::string *path)
{
    if (line.size() < 2 || line.back() != ']')
        return SectionKind::Bad;
    std::string inner = line.substr(1, line.size() - 2);
    bool deletion = !inner.empty() && inner[0] == '-';
    if (deletion)
        inner.erase(0, 1);
    size_t slash = inner.find('\\');
    std::string rootName = inner.substr(0, slash);
    std::string rest = slash == std::string::npos ? std::string() : inner.substr(slash + 1);
    bool machine = SameRegistryName(rootName, "HKEY_LOCAL_MACHINE") || SameRegistryName(rootName, "HKLM");
    bool user = SameRegistryName(rootName, "HKEY_CURRENT_USER") || SameRegistryName(rootName, "HKCU");
    if (!machine && !user)
        return rootName.empty() ? SectionKind::Bad : SectionKind::Foreign;
    if (machine != (root == RegistryRoot::LocalMachine))
        return SectionKind::Foreign;
    *path = NormaliseKeyPath(rest);
    return deletion ? SectionKind::Deleted : SectionKind::Own;
}

std::string DecodeFileText(const std::string &bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string units =
            BytesToUtf16(reinterpret_cast<const unsigned char *>(bytes.data()) + 2, bytes.size() - 2);
        std::string text;
        Utf16ToUtf8(units.data(), units.size(), text, true);
        return text;
    }
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return bytes.substr(3);
    return bytes;
}

std::string EscapeQuoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// The UTF-8 text of a REG_SZ that reads back the same when written in quotes:
// one terminating NUL, no other, valid UTF-16, no line breaks.
bool QuotableText(const std::string &data, std::string *utf8)
{
    std::u16string units = BytesToUtf16(reinterpret_cast<const unsigned char *>(data.data()), data.size());
    if (data.size() % 2 != 0 || units.empty() || units.back() != 0)
        return false;
    units.pop_back();
    for (char16_t unit : units)
        if (unit == 0 || unit == '\r' || unit == '\n')
            return false;
    return Utf16ToUtf8(units.data(), units.size(), *utf8);
}

std::string FormatHex(const std::string &prefix, const std::string &data)
{
    std::string out = prefix;
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        out += byte;
        if (i + 1 < data.size()) {
            out += ",";
            if ((i + 1) % kHexBytesPerLine == 0)
                out += "\\\n  ";
        }
    }
    return out;
}

std::string FormatValue(const RegistryValue &value)
{
    std::string out = value.name.empty() ? "@=" : EscapeQuoted(value.name) + "=";
    std::string text;
    if (value.type == REG_SZ && QuotableText(value.data, &text))
        return out + EscapeQuoted(text);
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number = 0;
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | static_cast<unsigned char>(value.data[i]);
        char digits[16];
        snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(number));
        return out + digits;
    }
    if (value.type == REG_BINARY)
        return FormatHex(out + "hex:", value.data);
    char type[16];
    snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.type));
    return FormatHex(out + type, value.data);
}

}  // namespace

RegistryDocument ParseRegistryText(const std::string &fileBytes, RegistryRoot root)
{
    RegistryDocument document;
    std::string text = DecodeFileText(fileBytes);
    bool version4 = false;
    bool firstLine = true;
    RegistrySection *current = nullptr;  // own section receiving values
    std::string pending;                 // a value line continued with '\'
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        start = end + 1;
        std::string line = TrimRight(TrimLeft(raw));

        if (firstLine) {
            firstLine = false;
            if (line == kHeader4) {
                version4 = true;
                continue;
            }
            if (line == kHeader5)
                continue;
        }
        bool header = pending.empty() && !line.empty() && line[0] == '[';
        if (current && current->foreign && !header) {
            // Another root's section is written back as it was read.
            if (!line.empty())
                current->foreignText += "\n" + raw;
            continue;
        }
        if (!pending.empty() || (!line.empty() && (line[0] == '"' || line[0] == '@'))) {
            bool continued = !line.empty() && line.back() == '\\';
            if (continued)
                line.pop_back();
            pending += line;
            if (continued && start < text.size())
                continue;
            line = pending;
            pending.clear();
            RegistryValue value;
            bool deletion = false;
            if (!current || !ParseValueLine(line, version4, &value, &deletion))
                continue;  // a bad line, or a value outside any own section
            if (deletion)
                DeleteRegistryValue(*current, value.name);
            else
                SetRegistryValue(*current, value);
            continue;
        }
        if (header) {
            std::string path;
            switch (ParseSectionLine(line, root, &path)) {
            case SectionKind::Own:
                current = &document.createKey(path);
                break;
            case SectionKind::Deleted:
                document.deleteKey(path);
                current = nullptr;
                break;
            case SectionKind::Foreign: {
                RegistrySection foreign;
                foreign.foreign = true;
                foreign.foreignText = raw;
                document.sections.push_back(foreign);
                current = &document.sections.back();
                break;
            }
            case SectionKind::Bad:
                current = nullptr;
                break;
            }
            continue;
        }
        // Comments (';'), blank lines and anything else are skipped.
    }
    return document;
}

std::string FormatRegistryText(const RegistryDocument &document, RegistryRoot root)
{
    std::string out = std::string(kHeader5) + "\n";
    for (const RegistrySection &section : document.sections) {
        out += "\n";
        if (section.foreign) {
            out += section.foreignText + "\n";
            continue;
        }
        out += "[" + JoinKeyPath(RegistryRootName(root), section.path) + "]\n";
        for (const RegistryValue &value : section.values)
            out += FormatValue(value) + "\n";
    }
    return out;
}

}  // namespace host
