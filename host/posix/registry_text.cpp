#include "registry_text.h"

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "unicode_text.h"

namespace host {

namespace {

const char kHeader5[] = "Windows Registry Editor Version 5.00";
const char kHeader4[] = "REGEDIT4";
const size_t kHexBytesPerLine = 25;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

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

// Needs pos <= text.size(): the subtraction is unsigned and would wrap otherwise.
bool StartsWithNoCase(const std::string &text, size_t pos, const char *prefix)
{
    std::string wanted(prefix);
    return text.size() - pos >= wanted.size() &&
           SameRegistryName(text.substr(pos, wanted.size()), wanted);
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
    // Fails when more digits follow than maxDigits allows: with a limit of 2, "1ff" stops before
    // the third digit and is refused. The callers ask for at most 8 digits, so the value fits 32
    // bits. *pos moves and *number is set even on failure.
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
    // Appends to *out, which the callers pass empty, and moves *pos past the closing quote only on
    // success. The text C:\\a\n reads as C:\a\n: the pair collapses, while the lone backslash
    // stays.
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

bool IsStringType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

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
        // A failed conversion refuses the whole line instead of storing an altered text.
        if (!Utf8ToUtf16(utf8.data(), utf8.size(), units))
            return false;
        // REG_SZ data carries its terminating NUL, which the quoted form leaves out: "ab" becomes
        // 61 00 62 00 00 00.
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
        // The digits are hexadecimal and stored least significant byte first, so dword:10 gives 10
        // 00 00 00.
        for (int i = 0; i < 4; ++i)
            value->data.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
        return true;
    }
    if (!StartsWithNoCase(text, 0, "hex"))
        return false;
    pos = 3;
    // Plain "hex:" means REG_BINARY; a number in parentheses names another type, in hexadecimal,
    // as hex(7) does for REG_MULTI_SZ. The number is not checked against known types.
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
    // Each pass reads one byte of one or two digits and the comma after it. Nothing after the
    // colon gives empty data; two commas in a row are refused, because no digit follows the first.
    // After a last byte without a comma, pos ends one beyond the size, which the tests above allow
    // for.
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
    // The line must not be empty; the reader passes only lines that begin with a quote or '@'. '@'
    // leaves the name empty, which stands for the key's default value.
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

// What a header means for the root being read: Own receives values, Deleted removes the key,
// Foreign names another root and Bad cannot be parsed. After the last three, value lines are
// dropped until the next header.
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
    bool machine =
        SameRegistryName(rootName, "HKEY_LOCAL_MACHINE") || SameRegistryName(rootName, "HKLM");
    bool user =
        SameRegistryName(rootName, "HKEY_CURRENT_USER") || SameRegistryName(rootName, "HKCU");
    // A root name not listed here, such as HKEY_USERS, is Foreign; only an empty one is Bad.
    if (!machine && !user)
        return rootName.empty() ? SectionKind::Bad : SectionKind::Foreign;
    // Decided before deletion is looked at, so "[-HKCU\A]" read for the machine root is Foreign
    // and deletes nothing. *path is set only for Own and Deleted.
    if (machine != (root == RegistryRoot::LocalMachine))
        return SectionKind::Foreign;
    *path = NormaliseKeyPath(rest);
    return deletion ? SectionKind::Deleted : SectionKind::Own;
}

// The inverse of ReadQuoted: C:\a is written as C:\\a between the quotes.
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
    std::u16string units =
        BytesToUtf16(reinterpret_cast<const unsigned char *>(data.data()), data.size());
    // Data refused here is not lost, as FormatValue then writes it in hex. That includes REG_SZ
    // data of zero bytes, whereas a single NUL yields the empty text and is written as two quotes.
    if (data.size() % 2 != 0 || units.empty() || units.back() != 0)
        return false;
    units.pop_back();
    for (char16_t unit : units)
        if (unit == 0 || unit == '\r' || unit == '\n')
            return false;
    return Utf16ToUtf8(units.data(), units.size(), *utf8);
}

std::string FormatHex(const std::string &prefix, const std::string &data,
                      const std::string &lineEnd)
{
    std::string out = prefix;
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        // The cast keeps bytes above 0x7f from being sign-extended, which would print ff as
        // ffffffff.
        snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        out += byte;
        if (i + 1 < data.size()) {
            out += ",";
            // The break follows the comma and is made only when more bytes come: 25 bytes stay on
            // one line, 26 put the last on a second. The reader drops the backslash and the indent
            // when it joins the lines.
            if ((i + 1) % kHexBytesPerLine == 0)
                out += "\\" + lineEnd + "  ";
        }
    }
    return out;
}

bool HasLineBreak(const std::string &text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The value's line(s), ending before the last line end. The bytes of string
// types in hex are UTF-16LE in version 5.00 and UTF-8 in REGEDIT4 files.
LONG FormatValue(const RegistryValue &value, bool version4, const std::string &lineEnd,
                 std::string *line)
{
    // The quoted form has no escape for a line break, so such a name would be split in two on
    // reading.
    if (HasLineBreak(value.name))
        return ERROR_INVALID_PARAMETER;
    std::string out = value.name.empty() ? "@=" : EscapeQuoted(value.name) + "=";
    std::string text;
    if (value.type == REG_SZ && QuotableText(value.data, &text)) {
        *line = out + EscapeQuoted(text);
        return ERROR_SUCCESS;
    }
    // REG_DWORD data of any other length falls through to the hex(4) form, which keeps its bytes
    // exactly.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number = 0;
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | static_cast<unsigned char>(value.data[i]);
        char digits[16];
        snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(number));
        *line = out + digits;
        return ERROR_SUCCESS;
    }
    if (value.type == REG_BINARY) {
        *line = FormatHex(out + "hex:", value.data, lineEnd);
        return ERROR_SUCCESS;
    }
    std::string data = value.data;
    // Mirrors ParseData, which widens these bytes to UTF-16 again. An odd byte count or invalid
    // UTF-16 would not survive the round trip, so the write fails instead of changing the data.
    if (version4 && IsStringType(value.type)) {
        std::u16string units =
            BytesToUtf16(reinterpret_cast<const unsigned char *>(data.data()), data.size());
        data.clear();
        if (value.data.size() % 2 != 0 || !Utf16ToUtf8(units.data(), units.size(), data))
            return ERROR_INVALID_DATA;
    }
    char type[16];
    snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.type));
    *line = FormatHex(out + type, data, lineEnd);
    return ERROR_SUCCESS;
}

LONG FormatSectionHeader(RegistryRoot root, const std::string &path, std::string *line)
{
    if (HasLineBreak(path))
        return ERROR_INVALID_PARAMETER;
    *line = "[" + JoinKeyPath(RegistryRootName(root), path) + "]";
    return ERROR_SUCCESS;
}

// The code units of a file's text: bytes of UTF-8, or 16-bit little-endian
// units of UTF-16. Offsets are byte offsets into the file.
class FileUnits {
public:
    // Only a reference to the bytes is kept, so the string must outlive this object.
    FileUnits(const std::string &bytes, bool utf16) : bytes_(bytes), utf16_(utf16) {}
    size_t width() const { return utf16_ ? 2 : 1; }
    // The offset must lie below the end of the text; in UTF-16 two bytes are read there. In UTF-8
    // one byte is enough to find line ends, since no byte of a multi-byte character equals '\n'.
    char16_t at(size_t offset) const
    {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes_.data()) + offset;
        return utf16_ ? static_cast<char16_t>(p[0] | (p[1] << 8)) : static_cast<char16_t>(p[0]);
    }
    // The UTF-8 text of [begin, end); in UTF-16 a lone surrogate reads as U+FFFD.
    std::string decode(size_t begin, size_t end) const
    {
        if (!utf16_)
            return bytes_.substr(begin, end - begin);
        std::u16string units = BytesToUtf16(
            reinterpret_cast<const unsigned char *>(bytes_.data()) + begin, end - begin);
        std::string text;
        Utf16ToUtf8(units.data(), units.size(), text, true);
        return text;
    }
    // UTF-8 text (valid, as the writer makes it) in the file's encoding.
    std::string encode(const std::string &text) const
    {
        if (!utf16_)
            return text;
        std::u16string units;
        Utf8ToUtf16(text.data(), text.size(), units, true);
        return Utf16ToBytes(units);
    }

private:
    const std::string &bytes_;
    bool utf16_;
};

// A change to the file's bytes: [begin, end) becomes text (UTF-8); begin ==
// end inserts.
struct TextEdit {
    size_t begin;
    size_t end;
    std::string text;
};

// New value lines for one key, to go after the line at `after`.
struct ValueInsertion {
    RegistryTextLine after;
    std::vector<std::string> lines;
};

}  // namespace

RegistryText ReadRegistryText(const char *bytes, size_t length, RegistryRoot root)
{
    RegistryText read;
    // With length 0 the pointer is not used, so it may be null.
    if (length > 0)
        read.bytes.assign(bytes, length);
    const std::string &file = read.bytes;
    if (length >= 2 && static_cast<unsigned char>(file[0]) == 0xFF &&
        static_cast<unsigned char>(file[1]) == 0xFE) {
        read.utf16 = true;
        read.textBegin = 2;
        // Rounds down to whole units: for length 7 the end is 2 + 4 = 6. The odd byte is not
        // parsed but stays in bytes, and the writer copies it along.
        read.textEnd = 2 + (length - 2) / 2 * 2;
    } else {
        read.textBegin = file.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        read.textEnd = length;
    }
    FileUnits units(file, read.utf16);
    const size_t width = units.width();
    RegistryDocument &document = read.document;
    bool lineEndKnown = false;
    bool firstLine = true;
    bool foreign = false;                // in another root's section
    RegistrySection *current = nullptr;  // own section receiving values
    std::string pending;                 // a value line continued with '\'
    size_t pendingBegin = 0;
    size_t start = read.textBegin;
    while (start < read.textEnd) {
        size_t newline = start;
        while (newline < read.textEnd && units.at(newline) != '\n')
            newline += width;
        RegistryTextLine physical;
        physical.begin = start;
        physical.end = newline;
        if (physical.end > start && units.at(physical.end - width) == '\r')
            physical.end -= width;
        physical.next = newline < read.textEnd ? newline + width : read.textEnd;
        // The first line end found sets the style for all lines the writer adds.
        if (!lineEndKnown && newline < read.textEnd) {
            lineEndKnown = true;
            read.lineEnd = physical.end < newline ? "\r\n" : "\n";
        }
        std::string raw = units.decode(physical.begin, physical.end);
        start = physical.next;
        std::string line = TrimRight(TrimLeft(raw));

        // The headers are recognised on the first line only. A first line that is neither is
        // handled like any other, so a file without a header is still read.
        if (firstLine) {
            firstLine = false;
            if (line == kHeader4) {
                read.version4 = true;
                continue;
            }
            if (line == kHeader5)
                continue;
        }
        // While a value is being continued, even a line that starts with '[' belongs to it.
        bool header = pending.empty() && !line.empty() && line[0] == '[';
        if (foreign && !header)
            continue;  // another root's lines are not read
        if (!pending.empty() || (!line.empty() && (line[0] == '"' || line[0] == '@'))) {
            if (pending.empty())
                pendingBegin = physical.begin;
            bool continued = !line.empty() && line.back() == '\\';
            if (continued)
                line.pop_back();
            pending += line;
            // A backslash on the last line has nothing to join, so the value is parsed as it
            // stands. Its end is remembered, because a line added right after it would be read as
            // its continuation.
            if (continued && start < read.textEnd)
                continue;
            if (continued)
                read.openContinuation = physical.end;
            // Covers all physical lines of a continued value, so that a replacement or removal
            // takes them together.
            RegistryTextLine logical{pendingBegin, physical.end, physical.next};
            line = pending;
            pending.clear();
            if (!current)
                continue;  // a value outside any own section
            // Set before parsing, so bad lines and deletions count too: a new value goes below an
            // earlier "name"=- line, which would otherwise delete it on the next read.
            current->lastLine = logical;
            RegistryValue value;
            bool deletion = false;
            if (!ParseValueLine(line, read.version4, &value, &deletion))
                continue;  // a bad line
            if (deletion) {
                DeleteRegistryValue(*current, value.name);
            } else {
                value.lines.push_back(logical);
                SetRegistryValue(*current, value);
            }
            continue;
        }
        if (header) {
            std::string path;
            // Until now the range held the header line alone. It is stretched to the next header,
            // comments and blank lines included, so removing the key removes its whole block.
            if (current)
                current->lines.back().end = current->lines.back().next = physical.begin;
            foreign = false;
            // Cleared before the document changes, since "[-X]" may delete the very section this
            // points to.
            current = nullptr;
            switch (ParseSectionLine(line, root, &path)) {
            case SectionKind::Own:
                current = &document.createKey(path);
                current->lines.push_back(physical);
                current->lastLine = physical;
                break;
            case SectionKind::Deleted:
                document.deleteKey(path);
                break;
            case SectionKind::Foreign:
                foreign = true;
                break;
            case SectionKind::Bad:
                break;
            }
            continue;
        }
        // Comments (';') and blank lines are skipped, and so is anything
        // else; a new value still goes after such other text.
        if (current && !line.empty() && line[0] != ';')
            current->lastLine = physical;
    }
    if (current)
        current->lines.back().end = current->lines.back().next = read.textEnd;
    return read;
}

// Drops the original bytes, so the result alone is not enough for WriteRegistryText.
RegistryDocument ParseRegistryText(const std::string &fileBytes, RegistryRoot root)
{
    return ReadRegistryText(fileBytes.data(), fileBytes.size(), root).document;
}

LONG WriteRegistryText(const RegistryText &read, const RegistryDocument &changed, RegistryRoot root,
                       std::string *out)
{
    const std::string &lineEnd = read.lineEnd;
    std::vector<TextEdit> edits;
    std::vector<RegistryTextLine> removed;
    std::vector<ValueInsertion> insertions;
    std::string newSections;
    std::string line;
    for (const RegistrySection &section : changed.sections) {
        const RegistrySection *before =
            section.lines.empty() ? nullptr : read.document.findSection(section.path);
        if (!before) {
            LONG result = FormatSectionHeader(root, section.path, &line);
            if (result != ERROR_SUCCESS)
                return result;
            newSections.append(lineEnd).append(line).append(lineEnd);
            for (const RegistryValue &value : section.values) {
                if ((result = FormatValue(value, read.version4, lineEnd, &line)) != ERROR_SUCCESS)
                    return result;
                newSections += line + lineEnd;
            }
            continue;
        }
        ValueInsertion insertion{section.lastLine, {}};
        for (const RegistryValue &value : section.values) {
            const RegistryValue *old =
                value.lines.empty() ? nullptr : FindRegistryValue(*before, value.name);
            if (old && old->type == value.type && old->data == value.data)
                continue;
            LONG result = FormatValue(value, read.version4, lineEnd, &line);
            if (result != ERROR_SUCCESS)
                return result;
            if (value.lines.empty())
                insertion.lines.push_back(line);
            else
                edits.push_back({value.lines.back().begin, value.lines.back().end, line});
        }
        if (!insertion.lines.empty())
            insertions.push_back(insertion);
        for (const RegistryValue &old : before->values)
            if (!FindRegistryValue(section, old.name))
                removed.insert(removed.end(), old.lines.begin(), old.lines.end());
    }
    for (const RegistrySection &old : read.document.sections) {
        const RegistrySection *now = changed.findSection(old.path);
        if (!now || now->lines.empty())
            removed.insert(removed.end(), old.lines.begin(), old.lines.end());
    }

    std::sort(
        removed.begin(), removed.end(),
        [](const RegistryTextLine &a, const RegistryTextLine &b) { return a.begin < b.begin; });
    for (const RegistryTextLine &gone : removed)
        edits.push_back({gone.begin, gone.next, std::string()});
    for (ValueInsertion &insertion : insertions) {
        // New lines go after the line's text, before its line end. When that
        // line is itself removed, they take its place instead (going back
        // over removed lines just above it).
        size_t at = insertion.after.end;
        bool lineStart = false;
        for (auto gone = removed.rbegin(); gone != removed.rend(); ++gone) {
            if (gone->begin < at && at <= gone->next) {
                at = gone->begin;
                lineStart = true;
            }
        }
        std::string text;
        for (const std::string &value : insertion.lines) {
            if (lineStart)
                text.append(value).append(lineEnd);
            else
                text.append(lineEnd).append(value);
        }
        // A blank line ends a continued value that the end of the file ended.
        if (!lineStart && at == read.openContinuation)
            text.insert(0, lineEnd);
        edits.push_back({at, at, text});
    }
    if (!newSections.empty()) {
        FileUnits units(read.bytes, read.utf16);
        std::string text = newSections;
        if (read.textEnd == read.textBegin)
            text = kHeader5 + lineEnd + text;
        else if (units.at(read.textEnd - units.width()) != '\n')
            text.insert(0, lineEnd);
        edits.push_back({read.textEnd, read.textEnd, text});
    }

    // In file order; an insertion goes before a change at the same place.
    std::stable_sort(edits.begin(), edits.end(), [](const TextEdit &a, const TextEdit &b) {
        if (a.begin != b.begin)
            return a.begin < b.begin;
        return a.begin == a.end && b.begin != b.end;
    });
    FileUnits units(read.bytes, read.utf16);
    std::string result;
    size_t copied = 0;
    for (const TextEdit &edit : edits) {
        if (edit.begin < copied)
            return ERROR_INVALID_DATA;  // overlapping changes: none are made
        result.append(read.bytes, copied, edit.begin - copied);
        result += units.encode(edit.text);
        copied = edit.end;
    }
    result.append(read.bytes, copied, std::string::npos);
    *out = result;
    return ERROR_SUCCESS;
}

}  // namespace host
