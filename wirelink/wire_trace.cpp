/*
 * Renders a payload as hex for the trace, leaving out whatever follows a login or password
 * command. VisibleTraceLength finds where the first such command ends, and DescribePayload shows
 * the bytes up to there, cut to kMaxTraceBytes, and gives only the number of the masked ones.
 */
#include "wire_trace.h"

#include <cstring>

#include "command_escape.h"
#include "log_writer.h"

namespace {

// The login and password command templates of the device's command table.
const char *const kCredentialTemplates[] = {"*w#L", "*w#A", "*w#M", "*h#p$B"};
const size_t kMaxTraceBytes = 126;  // what CLogwriter::ToStringMessage renders at most

// Matches pattern at data[at...]; on a match returns true and the end offset.
bool MatchTemplate(const char *pattern, const uint8_t *data, size_t length, size_t at, size_t *end)
{
    size_t i = at;
    for (const char *p = pattern; *p != 0; ++p) {
        // '#' and '$' in a pattern stand for a number: an optional minus sign and at least one
        // digit. Other characters must match exactly.
        if (*p == '#' || *p == '$') {
            if (i < length && data[i] == '-')
                ++i;
            size_t digits = 0;
            while (i < length && data[i] >= '0' && data[i] <= '9') {
                ++i;
                ++digits;
            }
            if (digits == 0)
                return false;
        } else {
            if (i >= length || data[i] != static_cast<uint8_t>(*p))
                return false;
            ++i;
        }
    }
    *end = i;
    return true;
}

}  // namespace

// For 5 bytes, then ESC and "*w12L", then 20 more bytes, the result is 11. Everything behind the
// first match counts as masked, later commands included.
size_t VisibleTraceLength(const uint8_t *data, size_t length)
{
    for (size_t at = 0; at < length; ++at) {
        if (data[at] != static_cast<uint8_t>(ESC))
            continue;
        for (const char *pattern : kCredentialTemplates) {
            size_t end = 0;
            if (MatchTemplate(pattern, data, length, at + 1, &end))
                return end;
        }
    }
    return length;
}

std::string DescribePayload(const uint8_t *data, size_t length)
{
    if (length == 0)
        return "(empty)";
    size_t visible = VisibleTraceLength(data, length);
    size_t shown = visible < kMaxTraceBytes ? visible : kMaxTraceBytes;
    std::string text;
    if (shown > 0) {
        // Two hex digits for each byte and the terminating null.
        char hex[2 * kMaxTraceBytes + 1];
        int32_t capacity = sizeof(hex);
        if (CLogwriter::ToStringMessage(data, static_cast<int32_t>(shown), hex, &capacity))
            text = hex;
    }
    // Both notes can appear: with length 300 and visible 200, 126 bytes are shown, then " ..." and
    // "<100 bytes masked>".
    if (shown < visible)
        text += " ...";
    if (visible < length)
        text += " <" + std::to_string(length - visible) + " bytes masked>";
    return text;
}
