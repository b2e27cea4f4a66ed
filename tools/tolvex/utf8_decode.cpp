/*
 * Decodes in stages: the lead byte fixes the length and smallest allowed value, each continuation
 * byte adds six bits, and a range check follows.
 */
#include "utf8_decode.h"

size_t DecodeUtf8(const std::string &text, size_t pos, char32_t *code)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below it the form is overlong
    // C0 and C1 could only begin overlong forms, so they end in the refusing branch below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - pos < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // For E2 82 AC: 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, U+20AC.
        value = value << 6 | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}
