// The transport's settings: registry values under SOFTWARE\NORDVALE\Quarto_SDK\wirelink,
// in HKEY_LOCAL_MACHINE for the machine and in HKEY_CURRENT_USER overriding
// them value by value for the user. Table: docs/transport.md.
#ifndef WIRELINK_LINK_SETTINGS_H
#define WIRELINK_LINK_SETTINGS_H

#include <cstdint>
#include <string>

extern const char kWirelinkKey[];      // "SOFTWARE\NORDVALE\Quarto_SDK\wirelink"
extern const char kKnownDevicesKey[];  // kWirelinkKey + "\KnownDevices" (HKCU)

// How the device's certificate is checked ("TlsVerify").
enum class PeerCheckMode { Tofu, Ca, Pin, None };

struct LinkSettings {
    uint32_t connectTimeoutMs = 10000;  // "ConnectTimeoutMs": TCP connect, and the TLS handshake
    uint32_t readSliceMs = 5000;        // "ReadSliceMs": an ND_Read waits this long, then gives 1
    uint32_t stallLimitMs = 120000;     // "StallLimitMs": no byte this long gives a time-out
    uint32_t replyLimitMs = 25000;      // "ReplyLimitMs": the same for the answer to a request
    PeerCheckMode peerCheck = PeerCheckMode::Tofu;  // "TlsVerify"
    std::string peerCheckText = "tofu";             // the TlsVerify text as read (for the log)
    bool peerCheckUnknown = false;                  // TlsVerify held a text that is no mode
    std::string caPath;                             // "TlsCAPath": a PEM file or a hashed folder
    std::string pins;        // "TlsPin": hex SHA-256 fingerprints, comma-separated
    bool traceWire = false;  // "TraceWire": hex trace of each frame in the log
};

// Reads the settings from the registry as it is now. Absent values, values of
// the wrong type and time-outs of 0 keep their defaults; an unknown TlsVerify
// text gives tofu with peerCheckUnknown set. Never fails.
LinkSettings LoadLinkSettings();

#endif
