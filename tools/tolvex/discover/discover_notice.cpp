/*
 * Turns a notice's text into a PresenceNotice and that into output, either a terminal line with an
 * optional details line or one JSON object. Parsing is lenient: what is missing stays empty, and
 * the formatters show it as "-" or null. The URL, UDN and description texts go through
 * TerminalText on their way to the terminal lines. The time shown is that of formatting, as the
 * notice carries none.
 */
#include "discover_notice.h"

#include <ctime>

#include "discover_description.h"
#include "json_text.h"
#include "terminal_text.h"
#include "upnp_search.h"

namespace {

// The text after "name: " when line starts with it.
bool Field(const std::string &line, const char *name, std::string *value)
{
    // The blank after the colon is part of the match, and so is the case: "USN:x" and "usn: x" are
    // both passed over.
    const std::string prefix = std::string(name) + ": ";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    *value = line.substr(prefix.size());
    return true;
}

}  // namespace

PresenceNotice ParsePresenceNotice(const std::string &text)
{
    PresenceNotice notice;
    notice.kind = "?";
    size_t start = 0;
    while (start < text.size()) {
        // Without a final LF the last line runs to the end of the text; start then becomes size +
        // 1 and the loop ends.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        std::string value;
        if (Field(line, "NTS", &value)) {
            // The quotes are part of the value as sent. Any other NTS value leaves kind as it was,
            // "?" at first.
            if (value == "\"ssdp:alive\"")
                notice.kind = "alive";
            else if (value == "\"ssdp:byebye\"")
                notice.kind = "byebye";
        } else if (Field(line, "BASEURL", &value)) {
            notice.url = value;
        } else if (Field(line, "USN", &value)) {
            notice.udn = value;
        }
        start = end + 1;
    }
    return notice;
}

namespace {

// The local time now, "YYYY-MM-DD hh:mm:ss".
std::string TimeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    // localtime may return null, and the stamp is then empty. Its result is in storage shared by
    // the whole process, hence the copy.
    if (const std::tm *parts = std::localtime(&now)) {
        local = *parts;
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    }
    return stamp;
}

}  // namespace

std::string PresenceNoticeJson(const PresenceNotice &notice, const std::string &details)
{
    JsonObject object;
    object.Add("time", TimeStamp()).Add("event", notice.kind);
    if (notice.url.empty())
        object.AddNull("url");
    else
        object.Add("url", notice.url);
    if (notice.udn.empty())
        object.AddNull("udn");
    else
        object.Add("udn", notice.udn);
    // The line without the indent that sets it under the notice on a terminal.
    const size_t start = details.find_first_not_of(' ');
    // True for an empty line as well as for one of blanks alone.
    if (start == std::string::npos)
        object.AddNull("details");
    else
        object.Add("details", details.substr(start));
    return object.str();
}

std::string FormatPresenceNotice(const PresenceNotice &notice)
{
    const std::string stamp = TimeStamp();
    std::string kind = notice.kind;
    // Pads to the length of "byebye" so the URLs line up: "alive" gets one blank, "?" five.
    kind.resize(6, ' ');
    return stamp + " " + kind + " " + TerminalText(notice.url.empty() ? "-" : notice.url) + " " +
           TerminalText(notice.udn.empty() ? "-" : notice.udn);
}

std::string FormatArrivalDetails(const PresenceNotice &notice, const DeviceDescription *description,
                                 const std::string &problem)
{
    // The stamp's 19 characters and the blank after it make 20.
    const std::string indent(20, ' ');  // under the kind, past the time stamp
    // Without a description, problem tells why; with one, problem is not used.
    if (description == nullptr) {
        const std::string host = UrlHost(notice.url);
        if (host.empty())
            return "";
        return indent + "host " + TerminalText(host) + " (the description URL's; " + problem + ")";
    }
    const std::string host = DeviceHost(description->presentationUrl, notice.url);
    if (host.empty())
        return "";
    return indent + "host " + TerminalText(host) + ", \"" +
           TerminalText(description->friendlyName) + "\", model \"" +
           TerminalText(description->modelName) + "\"";
}
