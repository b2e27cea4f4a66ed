// The record file reader: one record per line, fields between ":", tab and
// line feed.
#include <cstring>

#include "host/win32.h"
#include "utility_data_line.h"
#include "utility_records.h"

namespace {

bool SkippedRecordLine(const char *line)
{
    return line[0] == '#' || line[0] == '[' || std::strncmp(line, "/*", 2) == 0 ||
           std::strncmp(line, "NUM_IN_", 7) == 0;
}

bool Separator(char c)
{
    return c == ':' || c == '\t' || c == '\n';
}

// Splits line into record. The position lives in this call alone (no
// strtok state), so threads may read files at the same time.
void SplitRecord(const char *line, STRINGDATA *record)
{
    std::memset(record, 0, sizeof *record);
    const char *at = line;
    while (true) {
        while (*at != 0 && Separator(*at))
            ++at;
        if (*at == 0)
            return;
        const char *begin = at;
        while (*at != 0 && !Separator(*at))
            ++at;
        if (record->count == kRecordMaxFields)
            return;  // the fields beyond the 25th are dropped
        size_t length = static_cast<size_t>(at - begin);
        if (length > static_cast<size_t>(kRecordFieldSize - 1))
            length = kRecordFieldSize - 1;
        std::memcpy(record->fields[record->count], begin, length);
        ++record->count;
    }
}

}  // namespace

int32_t CUtility::GetDataNum(const char *inFileName)
{
    if (inFileName == nullptr)
        return 0;
    std::FILE *file = HostOpenFileStream(inFileName, "r");
    if (file == nullptr)
        return 0;
    char line[kDataFileLineCapacity];
    int32_t count = 0;
    while (ReadDataLine(file, line)) {
        if (!SkippedRecordLine(line) && count < INT32_MAX)
            ++count;
    }
    std::fclose(file);
    return count;
}

int32_t CUtility::GetDataFile(const char *inFileName, int32_t inNum, STRINGDATA *outData)
{
    if (inFileName == nullptr || outData == nullptr || inNum <= 0)
        return 0;
    std::FILE *file = HostOpenFileStream(inFileName, "r");
    if (file == nullptr)
        return 0;
    char line[kDataFileLineCapacity];
    int32_t read = 0;
    while (read < inNum && ReadDataLine(file, line)) {
        if (SkippedRecordLine(line))
            continue;
        SplitRecord(line, &outData[read]);
        ++read;
    }
    std::fclose(file);
    return read;
}
