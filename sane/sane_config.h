// quarto.conf: the backend's configuration, in SANE's configuration folder.
//
//   # a comment; blank lines are ignored
//   user demo            the user name the device's login takes
//   account sales        the account name, when the device asks for one
//   discover on          also list devices that a short UPnP search finds
//   discover-type URN    the device type it searches for (default: the
//                        type the simulator announces)
//   127.0.0.1            a device by host (IP address or name), plain TCP
//   192.0.2.7 ssl        a device over SSL
//
// Passwords are never in this file: they come through the front end's
// authorization callback.
#ifndef QUARTO_SANE_CONFIG_H
#define QUARTO_SANE_CONFIG_H

#include <string>
#include <vector>

struct SaneDeviceEntry {
    std::string host;
    bool ssl = false;
};

struct SaneConfig {
    std::string user;
    std::string account;
    bool discover = false;
    std::string discoverType;
    std::vector<SaneDeviceEntry> devices;
};

// Parses the text of quarto.conf. Lines that cannot be read are skipped;
// each is described in *problems (may be null), "line N: ...". A host is 1 to
// 255 printable characters without blanks; a second word other than "ssl" makes
// the line unreadable.
SaneConfig ParseSaneConfig(const std::string &text, std::vector<std::string> *problems);

// The path of quarto.conf: the first folder of SANE_CONFIG_DIR (a list
// separated by ':'; an empty entry or a trailing ':' stands for the
// system's folder) that holds the file, else the system's folder
// (/etc/sane.d). Empty when no folder holds it.
std::string FindSaneConfigFile(const char *configDirs);

// Reads the file at path into *text (at most 1 MiB). False when it cannot be
// read or is larger.
bool ReadSaneConfigFile(const std::string &path, std::string *text);

// The backend's name of an entry's device: "HOST" or "HOST:ssl". Front ends
// see it as "quarto:HOST" ("quarto:HOST:ssl"): the SANE front-end library
// puts the backend's name before it.
std::string SaneDeviceName(const SaneDeviceEntry &entry);

// The entry a device name ("HOST", "HOST:ssl", with or without "quarto:"
// before it) stands for; false when the host is not plausible.
bool ParseSaneDeviceName(const std::string &name, SaneDeviceEntry *entry);

#endif
