// The presence notice's text: SSDP-style header lines announcing that a
// device arrived or departed. Format: docs/discovery.md.
#ifndef RAVEL_NOTICE_TEXT_H
#define RAVEL_NOTICE_TEXT_H

#include <cstddef>

enum class NoticeKind { Arrival, Departure };

// The notice's buffer: the whole text and a NUL.
constexpr size_t kNoticeBuffer = 1024;

// Writes into notice (kNoticeBuffer bytes, zeroed first):
//   NTS: "ssdp:alive"  or  NTS: "ssdp:byebye"
//   BASEURL: <url>     when url is not null
//   USN: <udn>         when udn is not null
// each line ended by LF. Returns the text's length, without the NUL. A line
// that would not fit whole (with its LF and the NUL) is left out, so the text
// is always whole lines and never longer than kNoticeBuffer - 1 bytes.
size_t BuildPresenceNotice(NoticeKind kind, const char *url, const char *udn,
                           char (&notice)[kNoticeBuffer]);

#endif
