// Converts what code_page_oracle.py asks for, one request per line:
//   M <code page> <hex bytes>   MultiByteToWideChar, answer: hex UTF-16 units
//   W <code page> <hex units>   WideCharToMultiByte, answer: hex bytes
// ("-" for none). Answers "E <last error>" on failure. Each conversion is asked
// for its size first and then done, and both counts must agree.
#include <stdio.h>
#include <stdlib.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/win32.h"

namespace {

// Reads requests from standard input and gives one line back for each, in the same order, so a
// caller can pair them by position. main splits a request and ParseHex turns its data into
// numbers, two digits per byte or four per unit. ToWide or ToBytes then converts them, and Answer
// decides whether the result is an error report or hex digits.
std::vector<unsigned> ParseHex(const std::string &text, size_t digits)
{
    std::vector<unsigned> items;
    if (text == "-")
        return items;
    // Only whole groups are taken: "93F" in groups of two gives 0x93 and drops the last digit.
    for (size_t i = 0; i + digits <= text.size(); i += digits)
        items.push_back(
            static_cast<unsigned>(strtoul(text.substr(i, digits).c_str(), nullptr, 16)));
    return items;
}

// An empty string means success and tells the caller to append its hex digits. Size 0 is tested
// first, because written is then 0 too and would look like agreement.
std::string Answer(int size, int written, DWORD error)
{
    if (size == 0)
        return "E " + std::to_string(error);
    if (written != size)
        return "X size " + std::to_string(size) + " but wrote " + std::to_string(written);
    return std::string();
}

std::string ToWide(UINT codePage, const std::vector<unsigned> &bytes)
{
    std::string in(bytes.begin(), bytes.end());
    int size = MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
    // Taken straight after the size query, before a later call can replace the thread's last
    // error.
    DWORD error = GetLastError();
    std::vector<WCHAR> out(size > 0 ? size : 1);
    // Runs only for a positive size, since a capacity of 0 would ask for the size again. For code
    // page 932, bytes 93 FA 96 7B give size 2 and the answer "65E5672C".
    int written = size > 0 ? MultiByteToWideChar(codePage, 0, in.data(),
                                                 static_cast<int>(in.size()), out.data(), size)
                           : 0;
    std::string answer = Answer(size, written, error);
    if (!answer.empty())
        return answer;
    char unit[8];
    for (int i = 0; i < written; ++i) {
        snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(out[i]));
        answer += unit;
    }
    return answer;
}

std::string ToBytes(UINT codePage, const std::vector<unsigned> &units)
{
    std::u16string in(units.begin(), units.end());
    int size = WideCharToMultiByte(codePage, 0, in.data(), static_cast<int>(in.size()), nullptr, 0,
                                   nullptr, nullptr);
    DWORD error = GetLastError();
    std::vector<char> out(size > 0 ? size : 1);
    int written = size > 0
                      ? WideCharToMultiByte(codePage, 0, in.data(), static_cast<int>(in.size()),
                                            out.data(), size, nullptr, nullptr)
                      : 0;
    std::string answer = Answer(size, written, error);
    if (!answer.empty())
        return answer;
    char byte[4];
    for (int i = 0; i < written; ++i) {
        // Without the cast to unsigned char, a negative char such as 0x93 would be sign-extended
        // and print as FFFFFF93.
        snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(out[i]));
        answer += byte;
    }
    return answer;
}

}  // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string kind, data;
        UINT codePage = 0;
        // A field that cannot be read leaves data empty, which ParseHex turns into no items, just
        // as "-" does.
        fields >> kind >> codePage >> data;
        if (kind == "M")
            std::cout << ToWide(codePage, ParseHex(data, 2)) << '\n';
        else if (kind == "W")
            std::cout << ToBytes(codePage, ParseHex(data, 4)) << '\n';
        else
            std::cout << "? " << line << '\n';
    }
    return 0;
}
