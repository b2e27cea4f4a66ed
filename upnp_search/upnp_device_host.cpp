// Which host a discovered device is reached at.
#include "upnp_search.h"

#include <cctype>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Four decimal numbers of 0 to 255 with dots between, no leading zeros.
bool IsIPv4Address(const std::string &text)
{
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        size_t end = start;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        const size_t digits = end - start;
        if (digits == 0 || digits > 3 || (digits > 1 && text[start] == '0') ||
            std::stoi(text.substr(start, digits)) > 255)
            return false;
        if (part < 3 && (end >= text.size() || text[end] != '.'))
            return false;
        start = end + 1;
        if (part == 3 && end != text.size())
            return false;
    }
    return true;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters, digits, '-' and '.', 1 to 253 characters, beginning with a letter
// or digit and holding a letter (digits and dots alone are an address, or
// no host at all): a host name as DNS spells it.
bool IsHostName(const std::string &text)
{
    if (text.empty() || text.size() > 253 || text[0] == '-' || text[0] == '.')
        return false;
    bool letter = false;
    for (char c : text) {
        if (!IsDigit(c) && !IsLetter(c) && c != '-' && c != '.')
            return false;
        letter = letter || IsLetter(c);
    }
    return letter;
}

// The host of "tcp://HOST[:PORT][/...]" (the scheme in any case) when it is
// an IPv4 address or a host name; else "".
std::string TcpUrlHost(const std::string &url)
{
    const std::string scheme = "tcp://";
    if (url.size() < scheme.size())
        return "";
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return "";
    const size_t start = scheme.size();
    size_t end = url.find_first_of(":/", start);
    if (end == std::string::npos)
        end = url.size();
    const std::string host = url.substr(start, end - start);
    return IsIPv4Address(host) || IsHostName(host) ? host : "";
}

}  // namespace

std::string DeviceHost(const std::string &presentationUrl, const std::string &descriptionUrl)
{
    const std::string own = TcpUrlHost(presentationUrl);
    return own.empty() ? UrlHost(descriptionUrl) : own;
}
