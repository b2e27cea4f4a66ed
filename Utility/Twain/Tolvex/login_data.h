// The login data block that the user and account logins carry: the name in
// UTF-8, one zero byte, then the credential in the form the method asks for.
#ifndef TOLVEX_LOGIN_DATA_H
#define TOLVEX_LOGIN_DATA_H

#include <cstdint>

// Room for a name or a clear password in UTF-8, terminating zero included:
// a text that needs more does not convert and yields no block.
constexpr int32_t kLoginTextRoom = 100;
// The longest password (in the host code page) that a login data block takes;
// a block carrying more could never go out in one 256-byte command.
constexpr uint32_t kMaxLoginDataPassword = 256;

// Builds the login data for id and password (zero-terminated, host ANSI code
// page; null counts as empty) by the method encName, compared without regard
// to case:
//   "des": the password's bytes enciphered with DES: under the device key of
//          the library's own target device code on interface version 1, under
//          the key derived from a challenge fetched now on version 2;
//   "md5": the MD5 digest of a challenge fetched now and the password's bytes
//          (only the name and its zero when no digest can be made);
//   any other name, null included: the password converted to UTF-8.
// The version is m_TcpSocketIFMajorVersion; a challenge goes to m_Challenge
// and, with the log on, its hex into the line "Challenge=0x...". No line
// carries the password, key, credential or block.
// Returns a block from malloc and its length through size (size may be null),
// or null, size untouched, when: "des" on a version other than 1 or 2; the
// challenge upload or the key derivation fails; a text does not convert; the
// password is longer than kMaxLoginDataPassword; the cipher or an allocation
// fails. Blocks while a challenge is fetched (the exchange's own bounds).
// Release the block with ReleaseLoginData.
uint8_t *CreateLoginData(const char *encName, const char *id, const char *password, int32_t *size);

// Fetches a fresh challenge (SD_GetChallengeValue) into m_Challenge and, with
// the log on, writes its hex in the line "Challenge=0x..." of function (the
// caller's name in the log). False when the upload does not give all 16
// bytes. Blocks for the exchange (its own bounds).
bool SD_FetchChallenge(const char *function);

// Wipes size bytes of a block made by CreateLoginData and frees it. Null is
// accepted.
void ReleaseLoginData(uint8_t *block, int32_t size);

#endif
