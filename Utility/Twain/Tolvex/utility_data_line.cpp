// One line of a data file at a time, with a bound on its length.
#include "utility_data_line.h"

#include <cstring>

bool ReadDataLine(std::FILE *file, char *line)
{
    while (std::fgets(line, kDataFileLineCapacity, file) != nullptr) {
        size_t length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\n') {
            line[--length] = 0;
            if (length > 0 && line[length - 1] == '\r')
                line[--length] = 0;
            return true;
        }
        if (length + 1 < static_cast<size_t>(kDataFileLineCapacity) || std::feof(file))
            return true;  // the last line, without a line end
        // Too long: drop the rest of it.
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
    }
    return false;
}
