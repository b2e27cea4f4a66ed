// The device's side of a login: which credential form it expects and whether
// a login's credential proves the password. The DES keys are the library's own
// (CDesEncrypt, built with the same stored keys), so a login that passes here
// is one a device with those keys deciphers. Pure functions; any thread.
#ifndef MFPSIM_LOGIN_CHECK_H
#define MFPSIM_LOGIN_CHECK_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace mfpsim {

enum class LoginKind { User, Account, Administrator };

enum class CredentialForm {
    DesDeviceKey,     // DES under the device key of target device code 0
    DesChallengeKey,  // DES under the key derived from the last challenge
    Md5Challenge,     // MD5 over the last challenge (16 bytes) and the password
    Clear,            // the password's UTF-8 bytes
};

using Challenge = std::array<uint8_t, 16>;

// The form a device of interface major version interfaceMajor expects for a
// login of kind, on a TLS connection or not:
//   version 1: DES under the device key, for every kind, with TLS or without;
//   version 2 (and any version above 1) over TLS: clear text;
//   version 2 without TLS: MD5 over the challenge for users and the
//   administrator; for accounts MD5 when accountLoginType is 1, DES under the
//   challenge key when it is 2 (any other type: MD5).
CredentialForm ExpectedCredentialForm(LoginKind kind, int32_t interfaceMajor, bool tls,
                                      int32_t accountLoginType);

// True when the form needs the challenge the device sent last.
bool FormNeedsChallenge(CredentialForm form);

// Splits login data into the name (the bytes before the first 0x00) and the
// credential (every byte after it). False when data holds no 0x00.
bool SplitLoginData(const std::string &data, std::string *name, std::string *credential);

// True when credential, in form, was made from password. challenge: the last
// one the device sent on this connection; a form that needs one fails
// without it. Never reads outside credential.
bool CredentialMatches(CredentialForm form, const std::string &credential,
                       const std::string &password, const std::optional<Challenge> &challenge);

}  // namespace mfpsim

#endif
