// One line of a data file at a time, with a bound on its length.
#include "utility_data_line.h"

bool ReadDataLine(std::FILE *file, char *line)
{
    constexpr size_t kMaxLength = kDataFileLineCapacity - 1;
    while (true) {
        size_t length = 0;
        bool overlong = false;
        int c;
        // Byte by byte, so a NUL inside a line cannot hide where it ends.
        while ((c = std::getc(file)) != EOF && c != '\n') {
            if (length < kMaxLength)
                line[length++] = static_cast<char>(c);
            else if (!(length == kMaxLength && c == '\r'))
                overlong = true;
        }
        if (c == EOF && length == 0 && !overlong)
            return false;
        if (length > 0 && line[length - 1] == '\r')
            --length;
        line[length] = 0;
        if (!overlong)
            return true;
        // Too long: skipped whole, the next line is read instead.
        if (c == EOF)
            return false;
    }
}
