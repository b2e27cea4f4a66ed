// The login negotiation of a connection: ask the device which logins it
// needs, build the login data by interface version and SSL, send the user and
// account logins and check the user's rights. The exported building blocks
// (SD_GetLoginType, SD_GetChallengeValue) are declared in Tolvex.h.
#ifndef TOLVEX_LOGIN_NEGOTIATION_H
#define TOLVEX_LOGIN_NEGOTIATION_H

#include <cstddef>

#include "host/win32.h"

// The longest password, in bytes of the host code page, that a login takes.
constexpr size_t kMaxLoginPassword = 8;

// Logs the user and, where the device asks for it, the account in. The four
// texts are zero-terminated in the host's ANSI code page; any may be null
// (empty). Method per login: interface version 1 "des"; version 2 with SSL
// clear text; version 2 without SSL "md5" (user, account type 1) or "des"
// under a challenge key (account type 2).
// Results: S_OK logged in (or no login needed); E_FAIL for a password over
// kMaxLoginPassword bytes (nothing sent), a failed or refused login or login
// type inquiry, an interface version other than 1 or 2 when a login is needed,
// or forbidden functions other than 0 for the user; S_FALSE when the device
// answers the forbidden-function inquiry with "N" and no account login
// follows; the inquiry's own error; 2 (cancelled) unchanged. The logins'
// device error numbers are not reported. Blocks for the exchanges, each
// bounded by the transport. Call with a connection open, after the interface
// version is known.
HRESULT SD_Login(const char *strID, const char *strPwd, const char *strAccountID,
                 const char *strAccountPwd);

#endif
