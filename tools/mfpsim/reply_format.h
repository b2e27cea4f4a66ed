// The device's replies, as bytes of one frame's payload. A reply is ESC "*s",
// the echo of what was asked up to its final letter, the reply letter that
// answers that letter, and then a number and 'V', a length, 'W' and bytes,
// or 'N' (not supported). Pure functions.
#ifndef MFPSIM_REPLY_FORMAT_H
#define MFPSIM_REPLY_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace mfpsim {

// ESC "*s" echo replyLetter value 'V'.
std::string NumberReply(const std::string &echo, char replyLetter, int32_t value);
// ESC "*s" echo replyLetter length 'W' bytes.
std::string TextReply(const std::string &echo, char replyLetter, const std::string &bytes);
// ESC "*s" echo replyLetter size ':' count '/' total 'W' bytes: an upload
// whose reply counts records (box information, document information).
std::string CountedTextReply(const std::string &echo, char replyLetter, const std::string &bytes,
                             int32_t count, int32_t total);
// As CountedTextReply with announced in place of the size: a device that
// states a length other than the bytes it sends.
std::string CountedTextReply(const std::string &echo, char replyLetter, const std::string &bytes,
                             int32_t count, int32_t total, size_t announced);
// ESC "*s" echo replyLetter 'N'.
std::string NotSupportedReply(const std::string &echo, char replyLetter);
// A reply that no check of the library accepts: after ESC comes a byte that
// no command or inquiry carries there, so the echo breaks at once. Sent for
// requests the device cannot read and by the "malformed" fault.
std::string GrammarBreakingReply();

}  // namespace mfpsim

#endif
