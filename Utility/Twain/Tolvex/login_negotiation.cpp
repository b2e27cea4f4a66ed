// The login negotiation: the device's login requirements, the challenge, and
// the sequence of user login, rights check and account login of a connection.
#include "login_negotiation.h"

#include <cstring>

#include "boundary_guard.h"
#include "Tolvex.h"
#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "login_data.h"
#include "state_module.h"
#include "reply_check.h"
#include "wirelink.h"

namespace {

// The device statuses that a refused login type inquiry passes on.
constexpr int32_t kFirstPassedStatus = TOLVEX_ERR_USER_LOGIN_REFUSED;
constexpr int32_t kLastPassedStatus = TOLVEX_ERR_LOGIN_DENIED;

constexpr char kMethodDes[] = "des";
constexpr char kMethodMd5[] = "md5";
constexpr char kMethodClear[] = "";

void LogLoginType(const char *callee, const char *message)
{
    m_Log.WriteLog(kTolvexModuleName, "SD_GetLoginType()", callee, "%s", message);
}

// One inquiry of SD_GetLoginType with its START line, and its END line when
// it succeeds.
HRESULT InquireLoginValue(uint32_t inquiry, const char *start, const char *end, int32_t *pValue)
{
    LogLoginType("SD_InquireNumber()", start);
    const HRESULT result = SD_InquireNumber(inquiry, KIND_VALUE, pValue);
    if (result == S_OK)
        m_Log.WriteLog(kTolvexModuleName, "SD_GetLoginType()", "SD_InquireNumber()", "%s%d", end,
                       *pValue);
    return result;
}

// Resolves a refused inquiry of SD_GetLoginType into *pError (when not null):
// the device status when it lies in TOLVEX_ERR_USER_LOGIN_REFUSED to
// TOLVEX_ERR_LOGIN_DENIED, else TOLVEX_ERR_NOT_PASSED_ON.
HRESULT ResolveLoginTypeRefusal(uint32_t *pError)
{
    int32_t status = 0;
    const HRESULT read = SD_GetScannerStatus(&status);
    if (read < 0)
        return E_FAIL;
    if (read == WL_CANCELLED)
        return read;
    if (pError != nullptr) {
        *pError = status >= kFirstPassedStatus && status <= kLastPassedStatus
                      ? static_cast<uint32_t>(status)
                      : uint32_t{TOLVEX_ERR_NOT_PASSED_ON};
    }
    return S_FALSE;
}

// The result of one login for SD_Login: S_OK goes on (0), cancellation is
// handed up, anything else fails the login.
HRESULT LoginOutcome(HRESULT result)
{
    if (result == S_OK || result == WL_CANCELLED)
        return result;
    return E_FAIL;
}

using LoginCommand = int32_t(TOLVEX_CALL *)(uint8_t *, int32_t, uint32_t *);

// Builds the login data for id and password by method and sends it with
// login. A block that cannot be built goes as a login of length 0, which the
// device refuses.
HRESULT SendLogin(LoginCommand login, const char *method, const char *id, const char *password)
{
    int32_t size = 0;
    uint8_t *block = CreateLoginData(method, id, password, &size);
    uint32_t error = 0;  // the logins' device errors are not passed on
    const HRESULT result = login(block, block != nullptr ? size : 0, &error);
    ReleaseLoginData(block, size);
    return result;
}

bool TooLong(const char *password)
{
    return password != nullptr && std::strlen(password) > kMaxLoginPassword;
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_GetChallengeValue(uint8_t *pChallenge, uint32_t length)
{
    const auto body = [&]() -> int32_t {
        m_Log.WriteLog(kTolvexModuleName, "SD_GetChallengeValue()", "SD_Upload()", "START");
        int32_t received = 0;
        HRESULT result = SD_Upload(TOLVEX_UPLOAD_CHALLENGE, pChallenge, length, &received);
        // A challenge is 16 bytes: a shorter one would leave stale bytes in the
        // caller's buffer to build a key from.
        const uint32_t needed = length < kChallengeSize ? length : kChallengeSize;
        if (result == S_OK && static_cast<uint32_t>(received) < needed) {
            std::memset(pChallenge, 0, length);
            result = E_FAIL;
        }
        m_Log.WriteLog(kTolvexModuleName, "SD_GetChallengeValue()", "SD_Upload()",
                       "END >> result=%d", static_cast<int>(result));
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetLoginType(_LOGINTYPE *pLoginType, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        if (pLoginType == nullptr)
            return E_INVALIDARG;
        LogLoginType(nullptr, "===== START =====");
        int32_t userType = 0;
        int32_t accountType = 0;
        HRESULT result = InquireLoginValue(XCMD_USER_LOGIN_TYPE, "USER LOGIN START",
                                           "USER LOGIN END >> LOGIN TYPE=", &userType);
        if (result != S_FALSE && result >= 0 && result != WL_CANCELLED) {
            result = InquireLoginValue(XCMD_ACCOUNT_LOGIN_TYPE, "ACCOUNT LOGIN START",
                                       "ACCOUNT LOGIN END >> ACCOUNT LOGIN TYPE=", &accountType);
        }
        if (result != S_FALSE && result >= 0 && result != WL_CANCELLED) {
            pLoginType->wUserLoginType = static_cast<uint16_t>(userType);
            pLoginType->wAccountLoginType = static_cast<uint16_t>(accountType);
            if (userType == 0)
                pLoginType->lPublicUser = 0;
            if (userType != 0) {
                LogLoginType("SD_GetPublicUserSupport()", "PUBLIC USER SUPPORT START");
                uint32_t publicSupport = 0;
                result = SD_GetPublicUserSupport(&publicSupport);
                // After an "N" answer or a failure the field keeps what it held.
                if (result != S_FALSE && result >= 0)
                    pLoginType->lPublicUser = publicSupport != 0 ? 1 : 0;
                if (result == S_OK) {
                    m_Log.WriteLog(kTolvexModuleName, "SD_GetLoginType()",
                                   "SD_GetPublicUserSupport()",
                                   "PUBLIC USER SUPPORT END >> PUBLIC USER SUPPORT=%d",
                                   static_cast<int>(publicSupport));
                }
            }
        }
        if (result < 0)
            result = E_FAIL;
        else if (result == S_FALSE)
            result = ResolveLoginTypeRefusal(pError);
        LogLoginType(nullptr, "===== END =====");
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

HRESULT SD_Login(const char *strID, const char *strPwd, const char *strAccountID,
                 const char *strAccountPwd)
{
    if (TooLong(strPwd) || TooLong(strAccountPwd))
        return E_FAIL;

    _LOGINTYPE loginType{};
    uint32_t error = 0;
    const HRESULT asked = SD_GetLoginType(&loginType, &error);
    if (asked == WL_CANCELLED)
        return asked;
    if (asked != S_OK)
        return E_FAIL;
    if (loginType.wUserLoginType == 0 && loginType.wAccountLoginType == 0)
        return S_OK;

    const int32_t version = m_TcpSocketIFMajorVersion;
    const bool ssl = m_IsSSLAvailable != 0;
    if (loginType.wUserLoginType == 1) {
        if (version != 1 && version != 2)
            return E_FAIL;
        const char *method = version == 1 ? kMethodDes : ssl ? kMethodClear : kMethodMd5;
        const HRESULT login = LoginOutcome(SendLogin(&SD_UserLogin, method, strID, strPwd));
        if (login != S_OK)
            return login;
    }

    uint32_t forbidden = 0;
    const HRESULT rights = SD_GetCurrentUserForbiddenFunction(&forbidden);
    if (forbidden != 0)
        return E_FAIL;
    // Rights that could not be read are not taken as granted: no account
    // login follows a failed or cancelled inquiry.
    if (rights < 0 || rights == WL_CANCELLED)
        return rights;

    if (loginType.wAccountLoginType == 1 || loginType.wAccountLoginType == 2) {
        if (version != 1 && version != 2)
            return E_FAIL;
        const bool challengeKey = loginType.wAccountLoginType == 2;
        const char *method = version == 1   ? kMethodDes
                             : ssl          ? kMethodClear
                             : challengeKey ? kMethodDes
                                            : kMethodMd5;
        return LoginOutcome(SendLogin(&SD_AccountLogin, method, strAccountID, strAccountPwd));
    }
    return rights;
}
