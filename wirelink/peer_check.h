// The check of the device's key after the TLS handshake, before any byte is
// sent. "ca" mode is verified in the handshake itself (tls_stream.h).
#ifndef WIRELINK_PEER_CHECK_H
#define WIRELINK_PEER_CHECK_H

#include <cstdint>
#include <string>
#include <vector>

#include "link_log.h"
#include "link_settings.h"

// The fingerprints of a TlsPin text: entries separated by commas, blanks and
// ':' between hex digit pairs ignored, case ignored. Entries that are not 64
// hex digits are left out. Pure.
std::vector<std::string> ParsePins(const std::string &text);

// Decides whether the device deviceName with key fingerprint may be used:
//   tofu: the first time, records the fingerprint (when that fails, goes on
//         with a log line); later, the recorded one must match, else
//         WL_E_CERT_MISMATCH with a log line carrying both;
//   pin:  fingerprint must be one of TlsPin, else WL_E_CERT_MISMATCH;
//   ca:   already verified: WL_OK;
//   none: WL_OK with a log line saying the check is off.
int32_t CheckPeerKey(const LinkSettings &settings, const std::string &deviceName,
                     const std::string &fingerprint, LinkLog &log);

#endif
