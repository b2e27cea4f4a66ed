/*
 * Builds ESC-led command and inquiry strings from the templates of the command table. The command
 * builders look up a template, then share one encoder and differ in what replaces '#' and '$' and
 * in the bytes appended; inquiries are assembled separately. A result of 0 means nothing was
 * written to the output. No capacity is passed in, so the caller must provide room for the
 * expanded template, the appended data and a closing NUL.
 */
#include "command_encoder.h"

#include <cstring>

#include "command_table.h"

namespace {

// Writes value in decimal and returns the count. Works on the magnitude as an
// unsigned number, so -2147483648 needs no negation of a signed value.
uint32_t WriteDecimal(char *out, int64_t value)
{
    // The largest magnitude, 2^63, has 19 digits, and the sign never enters this array.
    char reversed[20];
    uint32_t digits = 0;
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // Testing after the body lets 0 produce one digit. Digits come out lowest first: -42 is held
    // as '2', '4' and written as "-42", count 3, with no NUL.
    do {
        reversed[digits++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    uint32_t written = 0;
    if (value < 0) {
        out[written++] = '-';
    }
    while (digits > 0) {
        out[written++] = reversed[--digits];
    }
    return written;
}

// The command template of code, or null when there is none.
const char *CommandTemplate(uint32_t code)
{
    const SCL_TABLE *row = SD_FindCommandRow(code);
    // A row with an empty command counts as no command, just like a missing row.
    return (row != nullptr && row->command[0] != 0) ? row->command : nullptr;
}

// What '$' becomes; it is the one place where the encoders differ.
enum class SecondNumber { Literal, Written, Omitted };

// ESC, the template with its numbers, then tailLength bytes of tail, then NUL.
// Returns the count without the NUL.
uint32_t EncodeCommand(char *out, const char *commandTemplate, int64_t first, SecondNumber mode,
                       int64_t second, const uint8_t *tail, uint32_t tailLength)
{
    uint32_t n = 0;
    out[n++] = ESC;
    // For an invented template "a#b$c" with numbers 5 and 12, the text after ESC is "a5b12c" when
    // Written, "a5b$c" when Literal and "a5bc" when Omitted.
    for (const char *c = commandTemplate; *c != 0; ++c) {
        if (*c == '#') {
            n += WriteDecimal(out + n, first);
        } else if (*c == '$' && mode != SecondNumber::Literal) {
            if (mode == SecondNumber::Written) {
                n += WriteDecimal(out + n, second);
            }
        } else {
            out[n++] = *c;
        }
    }
    if (tailLength > 0) {
        std::memcpy(out + n, tail, tailLength);
        n += tailLength;
    }
    // The tail may itself contain zero bytes, so the returned count, not this NUL, tells where the
    // command ends.
    out[n] = 0;
    return n;
}

}  // namespace

uint32_t SD_BuildCommand(char *pCmdString, uint16_t Command, int32_t Value)
{
    const char *commandTemplate = CommandTemplate(Command);
    if (commandTemplate == nullptr) {
        return 0;
    }
    return EncodeCommand(pCmdString, commandTemplate, Value, SecondNumber::Literal, 0, nullptr, 0);
}

uint32_t SD_BuildRangeCommand(char *pCmdString, uint16_t Command, int16_t Value, int16_t EndValue)
{
    const char *commandTemplate = CommandTemplate(Command);
    if (commandTemplate == nullptr) {
        return 0;
    }
    return EncodeCommand(pCmdString, commandTemplate, Value, SecondNumber::Written, EndValue,
                         nullptr, 0);
}

uint32_t SD_BuildCommandWithPassword(char *pCmdString, uint16_t Command, int32_t Value,
                                     const uint8_t *pPassword, uint32_t PwdLength)
{
    const char *commandTemplate = CommandTemplate(Command);
    // A null password is accepted with length 0; '$' then becomes "0" and no bytes follow.
    if (commandTemplate == nullptr || (pPassword == nullptr && PwdLength != 0)) {
        return 0;
    }
    return EncodeCommand(pCmdString, commandTemplate, Value, SecondNumber::Written, PwdLength,
                         pPassword, PwdLength);
}

uint32_t SD_BuildCommandWithBinary(char *pCmdString, uint16_t Command, uint32_t DataLength,
                                   const uint8_t *pBuffer)
{
    const char *commandTemplate = CommandTemplate(Command);
    if (commandTemplate == nullptr || (pBuffer == nullptr && DataLength != 0)) {
        return 0;
    }
    // Here the data length takes the place of '#', whereas the password form puts its length at
    // '$'.
    return EncodeCommand(pCmdString, commandTemplate, DataLength, SecondNumber::Omitted, 0, pBuffer,
                         DataLength);
}

uint32_t SD_BuildInquire(char *pInqString, uint32_t Inquire, uint32_t Kind)
{
    const SCL_TABLE *row = SD_FindCommandRow(Inquire);
    if (row == nullptr || row->inquiry[0] == 0) {
        return 0;
    }
    const char kindLetter = static_cast<char>(Kind & 0xFF);
    uint32_t n = 0;
    pInqString[n++] = ESC;
    pInqString[n++] = '*';
    pInqString[n++] = 's';
    for (const char *c = row->inquiry; *c != 0; ++c) {
        // Each 'R' in the template is replaced, so an inquiry cannot carry a literal 'R'. With
        // "3R" and a Kind whose low byte is 'E', the result is ESC followed by "*s3E", count 5.
        pInqString[n++] = (*c == 'R') ? kindLetter : *c;
    }
    pInqString[n] = 0;
    return n;
}
