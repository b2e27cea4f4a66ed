// Selecting a box on the device's disk, with the box password as a prepared
// credential (SD_SetBoxNumber) or as text that the library turns into the
// credential the connection requires (SD_SetBoxNumber2): DES under the device
// key on interface version 1, MD5 over a fresh challenge on version 2 without
// SSL, the password itself under SSL. Every buffer that holds the password,
// its cipher text or its digest is wiped before it is released, and none of
// them reaches the log.
#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>

#include "Tolvex.h"
#include "wirelink.h"
#include "boundary_guard.h"
#include "cipher_md5.h"
#include "cipher_secret_bytes.h"
#include "command_table.h"
#include "login_data.h"
#include "exchange.h"
#include "qzenc.h"
#include "reply_check.h"
#include "state_module.h"
#include "status_ack.h"

namespace {

constexpr char kSetBoxNumber[] = "SD_SetBoxNumber()";
constexpr char kSetBoxNumber2[] = "SD_SetBoxNumber2()";
constexpr uint32_t kDesBlockRoom = 8;
constexpr uint32_t kDigestLength = 16;

// Both box commands are acknowledged in the form of code 1021.
constexpr AcknowledgedCommand kSelectBox{XCMD_BOX_NUMBER,
                                         AckSendFailure::SendResult,
                                         {TOLVEX_ERR_REFUSED, TOLVEX_ERR_WRONG_LOGIN,
                                          TOLVEX_ERR_ACCESS_DENIED, TOLVEX_ERR_NO_BOX,
                                          TOLVEX_ERR_BOX_PASSWORD}};

// The number at pError for the log, 0 when there is no variable.
int32_t ErrorForLog(const uint32_t *pError)
{
    return pError != nullptr ? static_cast<int32_t>(*pError) : 0;
}

HRESULT SendEnciphered(int32_t box, uint32_t *pError, const char *password, uint32_t length)
{
    SecretBytes credential(length + kDesBlockRoom);
    std::memcpy(credential.data(), password, length);
    int32_t capacity = static_cast<int32_t>(credential.size());
    const int32_t result =
        SD_DesEncryptDev(0, credential.data(), static_cast<int32_t>(length), &capacity);
    // A cipher failure must not send the clear bytes left in the buffer.
    if (result != QZ_OK || capacity <= 0 || static_cast<size_t>(capacity) > credential.size())
        return E_FAIL;
    return SD_SetBoxNumber(box, pError, credential.data(), capacity);
}

HRESULT SendDigest(int32_t box, uint32_t *pError, const char *password)
{
    if (!SD_FetchChallenge(kSetBoxNumber2))
        return E_FAIL;
    // The digest covers the text up to its terminating zero, not pwdlength.
    const size_t textLength = std::strlen(password);
    SecretBytes message(kChallengeSize + textLength);
    std::memcpy(message.data(), m_Challenge, kChallengeSize);
    std::memcpy(message.data() + kChallengeSize, password, textLength);
    int32_t digestLength = 0;
    uint8_t *digest = CMd5::SimpleDigest("md5", message.data(),
                                         static_cast<uint32_t>(message.size()), &digestLength);
    if (digest == nullptr)
        return E_FAIL;  // never the clear password instead
    SecretBytes credential(kDigestLength);
    const bool made = digestLength == static_cast<int32_t>(kDigestLength);
    if (made)
        std::memcpy(credential.data(), digest, kDigestLength);
    OPENSSL_cleanse(digest, static_cast<size_t>(digestLength > 0 ? digestLength : 0));
    std::free(digest);
    if (!made)
        return E_FAIL;
    return SD_SetBoxNumber(box, pError, credential.data(), static_cast<int32_t>(kDigestLength));
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_SetBoxNumber(int32_t box, uint32_t *pError,
                                               const uint8_t *password, int32_t pwdlength)
{
    const auto body = [&]() -> int32_t {
        uint16_t code = XCMD_BOX_NUMBER;
        if (password == nullptr || pwdlength == 0) {
            m_Log.WriteLog(kTolvexModuleName, kSetBoxNumber, "SD_SendCommand()",
                           "SEND COMMAND START");
            const HRESULT sent = SD_SendCommand(XCMD_BOX_NUMBER, box);
            if (sent < 0)
                return sent;
            m_Log.WriteLog(kTolvexModuleName, kSetBoxNumber, "SD_SendCommand()",
                           "SEND COMMAND END >> box=%d", box);
        } else {
            code = XCMD_BOX_NUMBER_WITH_PASSWORD;
            m_Log.WriteLog(kTolvexModuleName, kSetBoxNumber, "SD_SendCommandWithPassword()",
                           "SEND COMMAND(+PASSWORD) START");
            // A negative length cannot be sent; the sender refuses what does
            // not fit its buffer (E_INVALIDARG, nothing sent).
            if (pwdlength < 0)
                return E_INVALIDARG;
            const HRESULT sent = SD_SendCommandWithPassword(
                XCMD_BOX_NUMBER_WITH_PASSWORD, box, password, static_cast<uint32_t>(pwdlength));
            if (sent < 0)
                return sent;
            m_Log.WriteLog(kTolvexModuleName, kSetBoxNumber, "SD_SendCommandWithPassword()",
                           "SEND COMMAND(+PASSWORD) END");
        }

        m_Log.WriteLog(kTolvexModuleName, kSetBoxNumber, "SD_RcvInquireNumber()",
                       "RECEIVE INQUIRENUMBER START");
        int32_t value = 0;
        const HRESULT read = SD_RcvInquireNumber(code, KIND_ACK, &value);
        if (read == WL_CANCELLED)
            return WL_CANCELLED;
        HRESULT result = E_FAIL;
        if (read >= 0)
            result = value == 1 ? S_OK : value == 0 ? S_FALSE : E_FAIL;
        if (result == S_FALSE && SD_ResolveRefusal(kSelectBox, pError) < 0)
            return E_FAIL;
        m_Log.WriteLog(kTolvexModuleName, kSetBoxNumber, "SD_RcvInquireNumber()",
                       "RECEIVE INQUIRENUMBER END >> HRESULT=%d error=%d", result,
                       ErrorForLog(pError));
        m_Log.WriteLog(kTolvexModuleName, kSetBoxNumber, "SD_RcvInquireNumber()",
                       "RECEIVE INQUIRENUMBER END >> response=%d", value);
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetBoxNumber2(int32_t box, uint32_t *pError, const char *password,
                                                int32_t pwdlength)
{
    const auto body = [&]() -> int32_t {
        if (password == nullptr || password[0] == '\0' || pwdlength <= 0)
            return SD_SetBoxNumber(box, pError, nullptr, 0);
        // The password is text: bytes behind its terminating zero are not
        // part of it and may lie outside the caller's buffer.
        const auto length =
            static_cast<uint32_t>(strnlen(password, static_cast<size_t>(pwdlength)));
        switch (m_TcpSocketIFMajorVersion) {
        case 1:
            return SendEnciphered(box, pError, password, length);
        case 2:
            if (m_IsSSLAvailable == 0)
                return SendDigest(box, pError, password);
            return SD_SetBoxNumber(box, pError, reinterpret_cast<const uint8_t *>(password),
                                   static_cast<int32_t>(length));
        default:
            return E_FAIL;
        }
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
