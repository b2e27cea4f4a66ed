// quarto.conf: parsing, finding and reading the file, and device names.
#include "sane_config.h"

#include <cstdio>
#include <sstream>
#include <sys/stat.h>

#include "upnp_device_type.h"

namespace {

// Searched when SANE_CONFIG_DIR is unset or empty, and wherever that list has an empty entry.
constexpr char kSystemConfigDir[] = "/etc/sane.d";
constexpr char kConfigFileName[] = "quarto.conf";
constexpr char kNamePrefix[] = "quarto:";
constexpr char kSslSuffix[] = ":ssl";
constexpr size_t kLongestHost = 255;
constexpr long kLargestConfigFile = 1 << 20;

// The words of line, split at blanks and tabs, after a '#' comment is cut.
std::vector<std::string> Words(const std::string &line)
{
    std::vector<std::string> words;
    // Without a '#' find returns npos and substr keeps the whole line. The stream also treats a
    // carriage return as a blank, so files with Windows line ends parse alike.
    std::istringstream in(line.substr(0, line.find('#')));
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Rejects blanks, control characters and bytes outside ASCII. A colon passes, so an IPv6 address
// is accepted.
bool IsPlausibleHost(const std::string &host)
{
    if (host.empty() || host.size() > kLongestHost)
        return false;
    for (unsigned char c : host)
        if (c <= ' ' || c >= 0x7f)
            return false;
    return true;
}

// The words are case-sensitive, so "On" is refused. *value is left untouched when the word is not
// known.
bool ParseSwitch(const std::string &word, bool *value)
{
    if (word == "on" || word == "yes" || word == "true" || word == "1") {
        *value = true;
        return true;
    }
    if (word == "off" || word == "no" || word == "false" || word == "0") {
        *value = false;
        return true;
    }
    return false;
}

bool IsFile(const std::string &path)
{
    // stat follows symbolic links, so a link to a regular file counts, while a folder of that name
    // is passed over.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

SaneConfig ParseSaneConfig(const std::string &text, std::vector<std::string> *problems)
{
    SaneConfig config;
    config.discoverType = quarto::kUpnpDeviceType;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto problem = [&](const std::string &what) {
        if (problems != nullptr)
            problems->push_back("line " + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        const std::string &key = words[0];
        if (key == "user" || key == "account") {
            if (words.size() != 2) {
                problem("\"" + key + "\" takes one name");
                continue;
            }
            (key == "user" ? config.user : config.account) = words[1];
        } else if (key == "discover-type") {
            if (words.size() != 2) {
                problem("\"discover-type\" takes one device type");
                continue;
            }
            config.discoverType = words[1];
        } else if (key == "discover") {
            bool value = false;
            if (words.size() != 2 || !ParseSwitch(words[1], &value)) {
                problem("\"discover\" takes on or off");
                continue;
            }
            config.discover = value;
        } else {
            SaneDeviceEntry entry;
            entry.host = key;
            if (!IsPlausibleHost(entry.host) || words.size() > 2 ||
                (words.size() == 2 && words[1] != "ssl")) {
                problem("a device line is a host, optionally followed by \"ssl\"");
                continue;
            }
            entry.ssl = words.size() == 2;
            config.devices.push_back(entry);
        }
    }
    return config;
}

std::string FindSaneConfigFile(const char *configDirs)
{
    std::vector<std::string> folders;
    if (configDirs == nullptr || *configDirs == 0) {
        folders.push_back(kSystemConfigDir);
    } else {
        std::string dirs = configDirs;
        size_t start = 0;
        for (;;) {
            const size_t end = dirs.find(':', start);
            const std::string folder = dirs.substr(start, end - start);
            folders.push_back(folder.empty() ? kSystemConfigDir : folder);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    for (const std::string &folder : folders) {
        std::string path = folder + "/" + kConfigFileName;
        if (IsFile(path))
            return path;
    }
    return "";
}

// On failure *text may hold part of the file, so callers must not use it then.
bool ReadSaneConfigFile(const std::string &path, std::string *text)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    text->clear();
    char chunk[4096];
    size_t got;
    bool fits = true;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Tested before appending, so a file of exactly 1048576 bytes is accepted and one byte
        // more is refused.
        if (text->size() + got > static_cast<size_t>(kLargestConfigFile)) {
            fits = false;
            break;
        }
        text->append(chunk, got);
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // has to be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return fits && !failed;
}

// The inverse of ParseSaneDeviceName. The result also serves as the key by which the backend
// recognises duplicates and devices opened before.
std::string SaneDeviceName(const SaneDeviceEntry &entry)
{
    return entry.host + (entry.ssl ? kSslSuffix : "");
}

bool ParseSaneDeviceName(const std::string &name, SaneDeviceEntry *entry)
{
    // The front-end library strips its "quarto:" before it calls the
    // backend; a front end that loads the backend itself may keep it.
    const std::string prefix = kNamePrefix;
    std::string host =
        name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
    bool ssl = false;
    const std::string suffix = kSslSuffix;
    // The suffix is removed only when a host remains before it. "quarto:printer:ssl" has lost its
    // prefix by now and becomes host "printer" with ssl true.
    if (host.size() > suffix.size() &&
        host.compare(host.size() - suffix.size(), suffix.size(), suffix) == 0) {
        host.erase(host.size() - suffix.size());
        ssl = true;
    }
    if (!IsPlausibleHost(host))
        return false;
    // Written only after the host has passed, so a refused name leaves *entry as it was.
    entry->host = host;
    entry->ssl = ssl;
    return true;
}
