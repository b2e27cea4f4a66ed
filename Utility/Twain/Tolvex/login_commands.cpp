// The login and logout commands (user, account, administrator) and the two
// inquiries about the logged-in user. Each login sends prepared login data as
// it is given; building it is login_data.cpp's work.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "reply_check.h"
#include "wirelink.h"

namespace {

constexpr int32_t kLogoutValue = -1;

constexpr AcknowledgedCommand kUserLogin{XCMD_USER_LOGIN,
                                         AckSendFailure::Fail,
                                         {TOLVEX_ERR_USER_LOGIN_REFUSED, TOLVEX_ERR_WRONG_LOGIN,
                                          TOLVEX_ERR_LOGIN_DENIED, TOLVEX_ERR_LOGIN_NOT_ALLOWED,
                                          TOLVEX_ERR_ACCESS_DENIED},
                                         "SD_UserLogin()",
                                         true};
constexpr AcknowledgedCommand kUserLogout{XCMD_USER_LOGIN,
                                          AckSendFailure::Fail,
                                          {TOLVEX_ERR_USER_LOGIN_REFUSED, TOLVEX_ERR_WRONG_LOGIN,
                                           TOLVEX_ERR_LOGIN_DENIED, TOLVEX_ERR_LOGIN_NOT_ALLOWED,
                                           TOLVEX_ERR_ACCESS_DENIED},
                                          "SD_UserLogout()"};
constexpr AcknowledgedCommand kAccountLogin{
    XCMD_ACCOUNT_LOGIN,
    AckSendFailure::Fail,
    {TOLVEX_ERR_ACCOUNT_LOGIN_REFUSED, TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_LOGIN_DENIED}};
// Devices acknowledge the administrator login in the user login's form
// (ESC *s20102r) or in its own (ESC *s20115r): both are taken.
constexpr AcknowledgedCommand kAdminLogin{XCMD_USER_LOGIN,
                                          AckSendFailure::Fail,
                                          {TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_LOGIN_DENIED,
                                           TOLVEX_ERR_LOGIN_NOT_ALLOWED, TOLVEX_ERR_ACCESS_DENIED},
                                          "SD_AdminLogin()",
                                          true,
                                          XCMD_ADMIN_LOGIN};
constexpr AcknowledgedCommand kAdminLogout{XCMD_ADMIN_LOGIN,
                                           AckSendFailure::Fail,
                                           {TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_LOGIN_DENIED,
                                            TOLVEX_ERR_LOGIN_NOT_ALLOWED, TOLVEX_ERR_ACCESS_DENIED},
                                           "SD_AdminLogout()"};

void LogStep(const char *function, const char *callee, const char *message)
{
    m_Log.WriteLog(kTolvexModuleName, function, callee, "%s", message);
}

// Sends the login data of command code `code` and reads the acknowledgement.
// A negative length, or data that do not fit one command buffer, fail the
// send and so the login (E_FAIL) without anything sent. With a log function
// the steps are logged; the data never are.
HRESULT SendLogin(const AcknowledgedCommand &command, uint16_t code, uint8_t *idpwd, int32_t length,
                  uint32_t *pError)
{
    const char *function = command.logFunction;
    if (function != nullptr)
        LogStep(function, nullptr, "===== START =====");
    HRESULT sent = E_INVALIDARG;
    if (length >= 0) {
        if (function != nullptr)
            LogStep(function, "SD_SendCommandWithPassword()", "PASSWORD SEND START");
        sent = SD_SendCommandWithPassword(code, length, idpwd, static_cast<uint32_t>(length));
        if (sent >= 0 && function != nullptr)
            LogStep(function, "SD_SendCommandWithPassword()", "PASSWORD SEND END");
    }
    const HRESULT result = SD_AcknowledgedCommand(command, sent, pError);
    // A cancelled read ends the operation at once, without its END line.
    if (result != WL_CANCELLED && function != nullptr)
        LogStep(function, nullptr, "===== END =====");
    return result;
}

HRESULT SendLogout(const AcknowledgedCommand &command, uint16_t code, uint32_t *pError)
{
    LogStep(command.logFunction, nullptr, "===== START =====");
    const HRESULT result =
        SD_AcknowledgedCommand(command, SD_SendCommand(code, kLogoutValue), pError);
    if (result != WL_CANCELLED)
        LogStep(command.logFunction, nullptr, "===== END =====");
    return result;
}

// One number inquiry into the caller's unsigned variable, which keeps its
// value when the reply carries no bytes.
HRESULT InquireUnsigned(uint32_t inquiry, uint32_t *pValue)
{
    if (pValue == nullptr)
        return E_INVALIDARG;
    int32_t value = static_cast<int32_t>(*pValue);
    const HRESULT result = SD_InquireNumber(inquiry, KIND_VALUE, &value);
    *pValue = static_cast<uint32_t>(value);
    return result;
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_UserLogin(uint8_t *idpwd, int32_t length, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        return SendLogin(kUserLogin, XCMD_USER_LOGIN, idpwd, length, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_UserLogout(uint32_t *pError)
{
    const auto body = [&]() -> int32_t { return SendLogout(kUserLogout, XCMD_USER_LOGIN, pError); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_AccountLogin(uint8_t *idpwd, int32_t length, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        return SendLogin(kAccountLogin, XCMD_ACCOUNT_LOGIN, idpwd, length, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_AdminLogin(uint8_t *idpwd, int32_t length, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        return SendLogin(kAdminLogin, XCMD_ADMIN_LOGIN, idpwd, length, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_AdminLogout(uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        return SendLogout(kAdminLogout, XCMD_ADMIN_LOGIN, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetPublicUserSupport(uint32_t *pPublicSupport)
{
    const auto body = [&]() -> int32_t {
        return InquireUnsigned(XCMD_PUBLIC_USER_SUPPORT, pPublicSupport);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetCurrentUserForbiddenFunction(uint32_t *pForbiddenFunction)
{
    const auto body = [&]() -> int32_t {
        return InquireUnsigned(XCMD_FORBIDDEN_FUNCTION, pForbiddenFunction);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
