// glibc's "CP932" converter agrees with the Windows table except where this
// file corrects it:
//  - single bytes 0x80, 0xA0, 0xFD, 0xFE, 0xFF: Windows maps them to U+0080,
//    U+F8F0, U+F8F1, U+F8F2, U+F8F3 and back; glibc rejects them;
//  - U+00A5, U+203E and U+2014: glibc encodes them one way only (to 0x5C,
//    0x7E, 0x815C); the Windows table has no code for them;
//  - characters that exist both among the NEC-selected IBM extensions (lead
//    bytes 0xED, 0xEE) and the IBM extensions (0xFA to 0xFC): Windows encodes
//    them to the NEC-selected code, glibc to the IBM one. Both decode alike.
// Each character goes through iconv on its own so the corrections can sit
// between characters.
#include "cp932.h"

#include <errno.h>
#include <iconv.h>

#include <array>
#include <mutex>

namespace host {

namespace {

struct SingleByte {
    unsigned char byte;
    char16_t unit;
};
const SingleByte kSingleBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};
const char16_t kUnmapped[] = {0x00A5, 0x203E, 0x2014};

const char16_t kSubstituteUnit = 0x30FB;
const char kSubstituteByte = '?';

// One iconv descriptor for the length of one conversion.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one whole character; false when iconv has no mapping.
    bool convert(const char *in, size_t inLength, char *out, size_t outCapacity, size_t *outLength)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *inPtr = const_cast<char *>(in);
        char *outPtr = out;
        size_t inLeft = inLength, outLeft = outCapacity;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
            inLeft != 0)
            return false;
        *outLength = outCapacity - outLeft;
        return true;
    }

private:
    iconv_t cd_;
};

bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Decodes one character of one or two bytes; 0 when it has none.
char16_t DecodeOne(Converter &decoder, const unsigned char *bytes, size_t length)
{
    char out[8];
    size_t outLength = 0;
    if (!decoder.convert(reinterpret_cast<const char *>(bytes), length, out, sizeof out,
                         &outLength) ||
        outLength != 2)
        return 0;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                 (static_cast<unsigned char>(out[1]) << 8));
}

// For each IBM extension code (0xFA40 to 0xFC4B, indexed from 0xFA40 by
// (lead - 0xFA) * 256 + trail - 0x40), the NEC-selected code of the same
// character, or 0. Built once from iconv's own decoding of both ranges.
const std::array<uint16_t, 3 * 256> &NecSelectedCodes()
{
    static std::array<uint16_t, 3 * 256> *table = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        table = new std::array<uint16_t, 3 * 256>();
        Converter decoder("UTF-16LE", "CP932");
        if (!decoder.ok())
            return;
        std::array<char16_t, 0xEEFC - 0xED40 + 1> necUnits{};
        for (unsigned nec = 0xED40; nec <= 0xEEFC; ++nec) {
            const unsigned char necBytes[2] = {static_cast<unsigned char>(nec >> 8),
                                               static_cast<unsigned char>(nec & 0xFF)};
            necUnits[nec - 0xED40] = DecodeOne(decoder, necBytes, 2);
        }
        for (unsigned ibm = 0xFA40; ibm <= 0xFCFC; ++ibm) {
            const unsigned char ibmBytes[2] = {static_cast<unsigned char>(ibm >> 8),
                                               static_cast<unsigned char>(ibm & 0xFF)};
            char16_t unit = DecodeOne(decoder, ibmBytes, 2);
            for (unsigned nec = 0xED40; unit != 0 && nec <= 0xEEFC; ++nec) {
                if (necUnits[nec - 0xED40] == unit) {
                    (*table)[ibm - 0xFA40] = static_cast<uint16_t>(nec);
                    break;
                }
            }
        }
    });
    return *table;
}

}  // namespace

bool Cp932ToUtf16(const char *text, size_t length, std::u16string &out, bool lenient)
{
    Converter decoder("UTF-16LE", "CP932");
    if (!decoder.ok())
        return false;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    for (size_t pos = 0; pos < length;) {
        unsigned char byte = bytes[pos];
        if (byte < 0x80) {
            out.push_back(byte);
            ++pos;
            continue;
        }
        char16_t unit = 0;
        size_t size = IsLeadByte(byte) ? 2 : 1;
        for (const SingleByte &single : kSingleBytes)
            if (single.byte == byte)
                unit = single.unit;
        if (unit == 0 && pos + size <= length)
            unit = DecodeOne(decoder, bytes + pos, size);
        if (unit == 0) {
            if (!lenient)
                return false;
            unit = kSubstituteUnit;
            // A lead byte whose trail does not pair with it stands alone, so
            // an ASCII trail (a quote, a backslash) is not swallowed.
            if (size == 2 && (pos + 1 >= length || bytes[pos + 1] < 0x40))
                size = 1;
        }
        out.push_back(unit);
        pos += size;
    }
    return true;
}

bool Utf16ToCp932(const char16_t *units, size_t length, std::string &out, bool lenient)
{
    Converter encoder("CP932", "UTF-16LE");
    if (!encoder.ok())
        return false;
    for (size_t i = 0; i < length; ++i) {
        char16_t unit = units[i];
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        char bytes[8];
        size_t size = 0;
        for (const SingleByte &single : kSingleBytes)
            if (single.unit == unit)
                bytes[0] = static_cast<char>(single.byte), size = 1;
        bool unmapped = unit >= 0xD800 && unit <= 0xDFFF;  // no character beyond the BMP
        for (char16_t none : kUnmapped)
            unmapped = unmapped || unit == none;
        if (size == 0 && !unmapped) {
            const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
            if (!encoder.convert(in, 2, bytes, sizeof bytes, &size))
                size = 0;
        }
        if (size == 2 && static_cast<unsigned char>(bytes[0]) >= 0xFA) {
            unsigned code =
                (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
            if (code - 0xFA40 < 3 * 256) {
                uint16_t nec = NecSelectedCodes()[code - 0xFA40];
                if (nec != 0)
                    bytes[0] = static_cast<char>(nec >> 8), bytes[1] = static_cast<char>(nec);
            }
        }
        if (size == 0) {
            if (!lenient)
                return false;
            // A surrogate pair is one character and gets one substitute.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF)
                ++i;
            bytes[0] = kSubstituteByte, size = 1;
        }
        out.append(bytes, size);
    }
    return true;
}

}  // namespace host
