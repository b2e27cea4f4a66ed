/*
 * Composes the notice in a fixed buffer. The NTS line is always written; the optional lines go
 * through AppendLine, which moves the shared used count on only after copying a line. An overlong
 * url can therefore be missing while the shorter udn line after it is present.
 */
#include "notice_text.h"

#include <cstdio>
#include <cstring>

namespace {

// Appends "name: value\n", formatted in its own scratch buffer first, when it
// fits whole behind used bytes of notice.
void AppendLine(char (&notice)[kNoticeBuffer], size_t &used, const char *name, const char *value)
{
    char line[kNoticeBuffer];
    int length = std::snprintf(line, sizeof line, "%s: %s\n", name, value);
    if (length < 0 || static_cast<size_t>(length) >= sizeof line)
        return;
    // The >= keeps a byte for the NUL: behind the 18 bytes of the alive line, 1005 more fit and
    // 1006 do not.
    if (used + static_cast<size_t>(length) >= kNoticeBuffer)
        return;
    std::memcpy(notice + used, line, static_cast<size_t>(length));
    used += static_cast<size_t>(length);
}

}  // namespace

size_t BuildPresenceNotice(NoticeKind kind, const char *url, const char *udn,
                           char (&notice)[kNoticeBuffer])
{
    std::memset(notice, 0, sizeof notice);
    const char *first =
        kind == NoticeKind::Arrival ? "NTS: \"ssdp:alive\"\n" : "NTS: \"ssdp:byebye\"\n";
    size_t used = std::strlen(first);
    std::memcpy(notice, first, used);
    if (url != nullptr)
        AppendLine(notice, used, "BASEURL", url);
    if (udn != nullptr)
        AppendLine(notice, used, "USN", udn);
    return used;
}
