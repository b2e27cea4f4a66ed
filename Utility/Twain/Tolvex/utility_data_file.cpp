// The device data file reader: keys and values of "KEY:value;" lines.
#include <cstdlib>
#include <cstring>

#include "host/win32.h"
#include "utility_data_line.h"
#include "utility_records.h"

namespace {

// Collects the values stored under one key of a text file, either into a fixed record
// (GetDDFData2) or into heap strings (GetDDFData). Both rely on ForEachValue, which opens the
// file, picks the matching lines with startsWithEx, cuts out each value with getValueEx and passes
// it to a callback that may end the walk. A line that fails any of these tests is passed over and
// does not stop the reading. The two loaders return 0 for success, whereas the two line helpers
// return 1.
bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

// Comments ("#"), section headers ("[") and empty lines, also behind one
// leading blank.
bool SkippedLine(const char *line)
{
    // Steps over one blank only. A "#" behind two blanks is not recognised here and goes on to the
    // key test.
    const char *first = Blank(line[0]) ? line + 1 : line;
    return first[0] == '#' || first[0] == '[' || first[0] == 0;
}

// Calls take(value) for every value of key in the file, in order, until take
// gives false. False when the file does not open.
template <typename Take> bool ForEachValue(const char *key, const char *fileName, Take take)
{
    std::FILE *file = HostOpenFileStream(fileName, "r");
    if (file == nullptr)
        return false;
    char line[kDataFileLineCapacity];
    char value[kDDFValueCapacity];
    while (ReadDataLine(file, line)) {
        if (SkippedLine(line) || CUtility::startsWithEx(line, key) != 1 ||
            CUtility::getValueEx(line, value) != 1)
            continue;
        // value is overwritten by the next matching line, so take has to copy what it wants to
        // keep.
        if (!take(static_cast<const char *>(value)))
            break;
    }
    std::fclose(file);
    // True says only that the file opened; whether the key was found shows in what take collected.
    return true;
}

}  // namespace

int32_t CUtility::startsWithEx(const char *str, const char *key)
{
    if (str == nullptr || key == nullptr)
        return 0;
    size_t at = 0;
    for (; key[at] != 0; ++at) {
        // Also ends the loop when str is shorter than key: its terminating zero differs from the
        // key's character, so nothing behind it is read.
        if (str[at] != key[at])
            return 0;
    }
    // The colon must follow the key directly, so the key "IP" matches "IP:1;" but not "IPX:1;" or
    // "IP :1;".
    return str[at] == ':' ? 1 : 0;
}

int32_t CUtility::getValueEx(const char *str, char *value)
{
    if (str == nullptr || value == nullptr)
        return 0;
    // The first colon separates key and value, so later ones belong to the value: "KEY: a:b;"
    // gives "a:b".
    const char *colon = std::strchr(str, ':');
    if (colon == nullptr)
        return 0;
    const char *begin = colon + 1;
    while (Blank(*begin))
        ++begin;
    if (*begin == 0)
        return 0;
    // The value ends at the first ";" and anything behind it is ignored. "KEY:;" gives an empty
    // value and still counts as found.
    const char *end = std::strchr(begin, ';');
    // Without its ";" the line is cut or malformed: it gives no value.
    if (end == nullptr)
        return 0;
    size_t length = static_cast<size_t>(end - begin);
    // A longer value is cut, not refused. The caller's buffer must have kDDFValueCapacity bytes.
    if (length > static_cast<size_t>(kDDFValueCapacity - 1))
        length = kDDFValueCapacity - 1;
    std::memcpy(value, begin, length);
    value[length] = 0;
    return 1;
}

int32_t CUtility::GetDDFData2(const char *inKey, const char *inFileName, DDF_DATA2 *ddf)
{
    if (inKey == nullptr || ddf == nullptr)
        return 1;
    ddf->count = 0;
    std::memset(ddf->key, 0, sizeof ddf->key);
    std::strncpy(ddf->key, inKey, sizeof ddf->key - 1);
    if (inFileName == nullptr)
        return 1;
    const bool read = ForEachValue(ddf->key, inFileName, [ddf](const char *value) {
        // Stops the walk once the record is full; values beyond kDDFMaxValues are left out and the
        // result is still 0.
        if (ddf->count == kDDFMaxValues)
            return false;
        char *entry = ddf->values[ddf->count];
        // Cut to the record's room, which always keeps its terminating zero.
        std::memset(entry, 0, kDDFValueSize);
        std::memcpy(entry, value, strnlen(value, kDDFValueSize - 1));
        ++ddf->count;
        return true;
    });
    return read && ddf->count > 0 ? 0 : 1;
}

int32_t CUtility::GetDDFData(const char *inKey, const char *inFileName, DDF_DATA *ddf)
{
    if (inKey == nullptr || ddf == nullptr)
        return 1;
    ddf->key = inKey;
    ddf->count = 0;
    ddf->values = nullptr;
    if (inFileName == nullptr)
        return 1;
    bool exhausted = false;
    char **values = nullptr;
    int32_t count = 0;
    const bool read = ForEachValue(inKey, inFileName, [&](const char *value) {
        const size_t length = std::strlen(value);
        char *copy = static_cast<char *>(std::malloc(length + 1));
        // The array grows by one pointer per value. When realloc fails the old array stays valid
        // and values still points to it, so the cleanup below can release it.
        char **grown = copy == nullptr || count == INT32_MAX
                           ? nullptr
                           : static_cast<char **>(std::realloc(
                                 values, sizeof(char *) * (static_cast<size_t>(count) + 1)));
        if (grown == nullptr) {
            std::free(copy);
            exhausted = true;
            return false;
        }
        values = grown;
        std::memcpy(copy, value, length + 1);
        values[count++] = copy;
        return true;
    });
    // All or nothing: if memory runs out after some values were copied, those are freed as well,
    // and ddf keeps the count 0 and null pointer set at the start.
    if (!read || exhausted || count == 0) {
        for (int32_t i = 0; i < count; ++i)
            std::free(values[i]);
        std::free(values);
        return 1;
    }
    // From here the record holds the allocations: whoever disposes of it must free each string and
    // then the array, with free.
    ddf->values = values;
    ddf->count = count;
    return 0;
}
