/*
 * Decides, once the TLS stream is up, whether the key the device presented is accepted. The mode
 * in the settings picks the test: Ca and None return WL_OK without comparing the key, Pin looks
 * for it in the configured list, and Tofu holds it against the registry record, making one on
 * first contact. Both comparisons are plain string equality, so pins and records must be in
 * KeyFingerprint's form, lowercase and without separators.
 */
#include "peer_check.h"

#include "known_devices.h"
#include "wirelink.h"

namespace {

// Lowercase only, as ParsePins lowers A to F before it asks.
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

const size_t kFingerprintDigits = 64;

}  // namespace

// Gathers characters into entry up to a comma or the end of the text; "AB:CD ef" is gathered as
// "abcdef". Only an entry of exactly 64 hex digits joins the list, and others are dropped
// silently, among them the empty one after a trailing comma.
std::vector<std::string> ParsePins(const std::string &text)
{
    std::vector<std::string> pins;
    std::string entry;
    bool valid = true;
    auto finish = [&]() {
        if (valid && entry.size() == kFingerprintDigits)
            pins.push_back(entry);
        entry.clear();
        valid = true;
    };
    for (char c : text) {
        if (c == ',') {
            finish();
            continue;
        }
        if (c == ' ' || c == '\t' || c == ':')
            continue;
        if (c >= 'A' && c <= 'F')
            c = char(c - 'A' + 'a');
        if (!IsHexDigit(c))
            valid = false;
        entry += c;
    }
    // The last entry has no comma behind it to finish it.
    finish();
    return pins;
}

int32_t CheckPeerKey(const LinkSettings &settings, const std::string &deviceName,
                     const std::string &fingerprint, LinkLog &log)
{
    switch (settings.peerCheck) {
    case PeerCheckMode::Ca:
        log.Line("ND_Open()", "CheckPeerKey()", "%s: certificate verified against TlsCAPath",
                 deviceName.c_str());
        return WL_OK;
    case PeerCheckMode::None:
        log.Line("ND_Open()", "CheckPeerKey()",
                 "%s: certificate check is off (TlsVerify=none), key %s", deviceName.c_str(),
                 fingerprint.c_str());
        return WL_OK;
    case PeerCheckMode::Pin: {
        // When no entry of TlsPin parses, nothing matches and the key is refused.
        for (const std::string &pin : ParsePins(settings.pins))
            if (pin == fingerprint)
                return WL_OK;
        // The number counts parsed entries only, so 0 means that TlsPin is empty or malformed.
        log.Line("ND_Open()", "CheckPeerKey()",
                 "%s: key %s is not among the %u fingerprints of TlsPin", deviceName.c_str(),
                 fingerprint.c_str(), static_cast<unsigned>(ParsePins(settings.pins).size()));
        return WL_E_CERT_MISMATCH;
    }
    case PeerCheckMode::Tofu:
        break;
    }
    if (settings.peerCheckUnknown)
        log.Line("ND_Open()", "CheckPeerKey()", "TlsVerify \"%s\" is no mode; using tofu",
                 settings.peerCheckText.c_str());
    std::string known = FindKnownDevice(deviceName);
    if (known.empty()) {
        if (RecordKnownDevice(deviceName, fingerprint))
            log.Line("ND_Open()", "CheckPeerKey()", "%s: first connection, recorded key %s",
                     deviceName.c_str(), fingerprint.c_str());
        else
            log.Line("ND_Open()", "CheckPeerKey()",
                     "%s: first connection, key %s could not be recorded; going on",
                     deviceName.c_str(), fingerprint.c_str());
        return WL_OK;
    }
    // The old record is kept, so later opens in this mode are refused too while the two differ.
    if (known != fingerprint) {
        log.Line("ND_Open()", "CheckPeerKey()",
                 "%s: the device's key changed: recorded %s, presented %s; refused",
                 deviceName.c_str(), known.c_str(), fingerprint.c_str());
        return WL_E_CERT_MISMATCH;
    }
    return WL_OK;
}
