#include "reply_format.h"

#include "command_escape.h"

namespace mfpsim {
namespace {

std::string Head(const std::string &echo, char replyLetter)
{
    std::string reply(1, ESC);
    reply += "*s";
    reply += echo;
    reply += replyLetter;
    return reply;
}

}  // namespace

std::string NumberReply(const std::string &echo, char replyLetter, int32_t value)
{
    return Head(echo, replyLetter) + std::to_string(value) + "V";
}

std::string TextReply(const std::string &echo, char replyLetter, const std::string &bytes)
{
    // The length counts bytes, not characters, and comes before them, so the data may hold any
    // byte, even 'W' or ESC. Empty bytes give 0W.
    return Head(echo, replyLetter) + std::to_string(bytes.size()) + "W" + bytes;
}

std::string CountedTextReply(const std::string &echo, char replyLetter, const std::string &bytes,
                             int32_t count, int32_t total)
{
    return CountedTextReply(echo, replyLetter, bytes, count, total, bytes.size());
}

std::string CountedTextReply(const std::string &echo, char replyLetter, const std::string &bytes,
                             int32_t count, int32_t total, size_t announced)
{
    return Head(echo, replyLetter) + std::to_string(announced) + ":" + std::to_string(count) + "/" +
           std::to_string(total) + "W" + bytes;
}

std::string NotSupportedReply(const std::string &echo, char replyLetter)
{
    return Head(echo, replyLetter) + "N";
}

std::string GrammarBreakingReply()
{
    return std::string(1, ESC) + "!?";
}

}  // namespace mfpsim
