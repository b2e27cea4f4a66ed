/*
 * Turns a "host:port" text into a PortText: the length is bounded first, the last colon splits the
 * text, ParsePort checks the digits behind it, and the host in front loses its brackets and is
 * checked character by character. The result is collected in a local PortText that is copied to
 * the caller only after the last check has passed.
 */
#include "port_text.h"

#include <cstring>

namespace {

const size_t kMaxPortTextLength = 300;
const size_t kMaxHostLength = 255;

bool IsHostCharacter(char c)
{
    return c > ' ' && c < 0x7f && c != '[' && c != ']' && c != '/' && c != '\\';
}

bool ParsePort(const std::string &digits, uint16_t *port)
{
    if (digits.empty() || digits.size() > 5)
        return false;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        // Five digits give at most 99999, so the sum cannot overflow before the range check.
        value = value * 10 + uint32_t(c - '0');
    }
    if (value == 0 || value > 65535)
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

bool ParsePortText(const char *text, PortText *out)
{
    if (text == nullptr || out == nullptr)
        return false;
    // Looks at no more than 301 bytes, enough to tell that a text is too long.
    size_t length = strnlen(text, kMaxPortTextLength + 1);
    if (length > kMaxPortTextLength)
        return false;
    std::string all(text, length);
    size_t colon = all.rfind(':');
    if (colon == std::string::npos)
        return false;
    PortText parsed;
    if (!ParsePort(all.substr(colon + 1), &parsed.port))
        return false;

    std::string host = all.substr(0, colon);
    bool bracketed = !host.empty() && host.front() == '[';
    if (bracketed) {
        if (host.size() < 3 || host.back() != ']')
            return false;
        host = host.substr(1, host.size() - 2);
        if (host.find(':') == std::string::npos)
            return false;
    }
    if (host.empty() || host.size() > kMaxHostLength)
        return false;
    for (char c : host)
        if (!IsHostCharacter(c))
            return false;

    parsed.numericIPv6 = host.find(':') != std::string::npos;
    std::string lower = host;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    // Both "[FE80::1]:09100" and "fe80::1:9100" become "[fe80::1]:9100", so different spellings
    // share one name.
    parsed.deviceName =
        (parsed.numericIPv6 ? "[" + lower + "]" : lower) + ":" + std::to_string(parsed.port);
    parsed.host = host;
    *out = parsed;
    return true;
}
