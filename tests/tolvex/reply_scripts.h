// The wire forms that the Tolvex unit tests script and expect: the inquiries
// the library sends and the device's replies to them. An inquiry is named by
// its form, the digits of its template ("20102" for ESC *s20102E), so a test
// states the bytes itself rather than taking them from the library's tables;
// only the status inquiries, which every refusal meets, come from the table.
#ifndef QUARTO_TEST_REPLY_SCRIPTS_H
#define QUARTO_TEST_REPLY_SCRIPTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "command_encoder.h"
#include "command_table.h"
#include "escape_text.h"
#include "scripted_transport.h"
#include "wirelink.h"

using Bytes = std::string;  // raw bytes, zero bytes included
using Replies = std::vector<ScriptedReply>;
using Sent = std::vector<std::string>;

// Scripts and expected writes are put together from pieces.
inline Replies operator+(Replies first, const Replies &rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}
inline Sent operator+(Sent first, const Sent &rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The form of the inquiry that code names in the command table: its template
// without ESC "*s" and the kind letter ("257" for code 48).
inline std::string InquiryForm(uint32_t code)
{
    char inquiry[kMaxInquiryLength + 1] = {};
    const uint32_t length = SD_BuildInquire(inquiry, code, 'E');
    return length > 4 ? std::string(inquiry + 3, length - 4) : std::string();
}

// ---- What the library sends ----

inline std::string Inquiry(const std::string &form)
{
    return Esc("*s" + form + "E");
}
inline const std::string kDepthInquiry = Inquiry(InquiryForm(CMD_ERROR_STACK_DEPTH));
inline const std::string kErrorInquiry = Inquiry(InquiryForm(CMD_CURRENT_ERROR));
// The status read after a refusal: the depth inquiry and, when the stack is
// not empty, the current error inquiry.
inline Sent StatusWrites(int32_t error)
{
    if (error == 0)
        return {kDepthInquiry};
    return {kDepthInquiry, kErrorInquiry};
}

// ---- Replies as the device sends them ----

// The acknowledgement of a command whose inquiry form is form ("20102").
inline ScriptedReply AckReply(const std::string &form, const std::string &value)
{
    return {WL_OK, Esc("*s" + form + "r" + value + "V")};
}
// Not supported, as an acknowledgement.
inline ScriptedReply AckNotSupported(const std::string &form)
{
    return {WL_OK, Esc("*s" + form + "rN")};
}
// A number inquiry's reply ("20002", "1") or its not-supported form ("N").
inline ScriptedReply NumberReply(const std::string &form, const std::string &value)
{
    return {WL_OK, Esc("*s" + form + "d" + value + (value == "N" ? "" : "V"))};
}
// The replies to the status inquiries: the error stack depth, the current error.
inline ScriptedReply DepthReply(int32_t depth)
{
    return NumberReply(InquiryForm(CMD_ERROR_STACK_DEPTH), std::to_string(depth));
}
inline ScriptedReply CurrentErrorReply(int32_t error)
{
    return NumberReply(InquiryForm(CMD_CURRENT_ERROR), std::to_string(error));
}
// The replies of the status read after a refusal: depth 0 when error is 0,
// else depth 1 and the current error.
inline Replies StatusReplies(int32_t error)
{
    if (error == 0)
        return {DepthReply(0)};
    return {DepthReply(1), CurrentErrorReply(error)};
}

#endif
