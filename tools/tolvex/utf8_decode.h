// Decoding one UTF-8 sequence of text from a device or the network, for the
// printers that show such text (terminal_text.h, json_text.h).
#ifndef TOLVEX_UTF8_DECODE_H
#define TOLVEX_UTF8_DECODE_H

#include <cstddef>
#include <string>

// The length of the valid UTF-8 sequence at text[pos] (pos < text.size())
// with its code point in *code; 0 when the bytes there are no valid sequence
// (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate, or a code point beyond U+10FFFF). ASCII is a sequence of 1.
size_t DecodeUtf8(const std::string &text, size_t pos, char32_t *code);

#endif
