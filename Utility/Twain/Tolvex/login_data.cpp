// Building the login data block: the UTF-8 name, a zero byte, and the
// credential enciphered with DES, digested with MD5 over a device challenge,
// or in clear text. Every intermediate that holds a secret is wiped before it
// is released.
#include "login_data.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Tolvex.h"
#include "cipher_des.h"
#include "cipher_secret_bytes.h"
#include "cipher_md5.h"
#include "state_module.h"
#include "qzenc.h"

namespace {

constexpr int32_t kChallengeLength = static_cast<int32_t>(kChallengeSize);
// The enciphered text is at most the clear text plus one block.
constexpr uint32_t kDesBlockRoom = 8;
// Room for any digest SimpleDigest makes.
constexpr size_t kDigestRoom = 64;

// A DES key that wipes itself when it goes.
struct WipedKey {
    DesKey key{};
    ~WipedKey() { OPENSSL_cleanse(key.data(), key.size()); }
};

enum class LoginMethod { Des, Md5, Clear };

LoginMethod MethodNamed(const char *encName)
{
    std::string name = encName != nullptr ? encName : "";
    for (char &c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "des")
        return LoginMethod::Des;
    if (name == "md5")
        return LoginMethod::Md5;
    return LoginMethod::Clear;
}

// The UTF-8 form of text (null: empty) without its terminator, into
// kLoginTextRoom bytes. False when it does not fit or does not convert.
bool ToUtf8(const char *text, SecretBytes &out, uint32_t *pLength)
{
    if (!SD_ConvertSJISToUTF8(text != nullptr ? text : "", reinterpret_cast<char *>(out.data()),
                              kLoginTextRoom))
        return false;
    *pLength = static_cast<uint32_t>(
        strnlen(reinterpret_cast<const char *>(out.data()), static_cast<size_t>(kLoginTextRoom)));
    return *pLength < static_cast<uint32_t>(kLoginTextRoom);
}

// Enciphers the password bytes into credential with DES, under the device key
// of the library's own code (version 1) or a key derived from a fresh
// challenge (version 2). *pLength: the enciphered length.
bool EncipherPassword(const char *password, uint32_t passwordLength, SecretBytes &credential,
                      uint32_t *pLength)
{
    std::memcpy(credential.data(), password, passwordLength);
    int32_t capacity = static_cast<int32_t>(passwordLength + kDesBlockRoom);
    int32_t result = QZ_ERROR_ARGUMENT;
    if (m_TcpSocketIFMajorVersion == 1) {
        result =
            SD_DesEncryptDev(0, credential.data(), static_cast<int32_t>(passwordLength), &capacity);
    } else if (m_TcpSocketIFMajorVersion == 2) {
        if (!SD_FetchChallenge("CreateLoginData()"))
            return false;
        WipedKey derived;
        if (CDesEncrypt::CreateDesKey(m_Challenge, kChallengeLength, derived.key) == 0)
            return false;
        result = CDesEncrypt::DesEncryptDev(derived.key, credential.data(),
                                            static_cast<int32_t>(passwordLength), &capacity);
    } else {
        return false;
    }
    // A cipher failure must not send the clear bytes left in the buffer.
    if (result != QZ_OK || capacity < 0 || static_cast<uint32_t>(capacity) > credential.size())
        return false;
    *pLength = static_cast<uint32_t>(capacity);
    return true;
}

// The MD5 digest of m_Challenge (fetched now) and the password bytes into
// credential. *pLength: 16, or 0 when no digest can be made.
bool DigestPassword(const char *password, uint32_t passwordLength, SecretBytes &credential,
                    uint32_t *pLength)
{
    if (!SD_FetchChallenge("CreateLoginData()"))
        return false;
    SecretBytes message(kChallengeLength + passwordLength);
    std::memcpy(message.data(), m_Challenge, kChallengeLength);
    std::memcpy(message.data() + kChallengeLength, password, passwordLength);
    int32_t digestLength = 0;
    uint8_t *digest = CMd5::SimpleDigest("md5", message.data(),
                                         static_cast<uint32_t>(message.size()), &digestLength);
    *pLength = 0;
    if (digest != nullptr) {
        if (digestLength > 0 && static_cast<size_t>(digestLength) <= credential.size()) {
            std::memcpy(credential.data(), digest, static_cast<size_t>(digestLength));
            *pLength = static_cast<uint32_t>(digestLength);
        }
        OPENSSL_cleanse(digest, static_cast<size_t>(digestLength > 0 ? digestLength : 0));
        std::free(digest);
    }
    return true;
}

}  // namespace

bool SD_FetchChallenge(const char *function)
{
    if (SD_GetChallengeValue(m_Challenge, kChallengeLength) != S_OK)
        return false;
    // Formatted only with the log on: the hex text is not even built otherwise.
    if (m_Log.IsEnabled()) {
        char hex[2 * kChallengeLength + 1] = {};
        int32_t length = sizeof hex;
        if (CLogwriter::ToStringMessage(m_Challenge, kChallengeLength, hex, &length))
            m_Log.WriteLog(kTolvexModuleName, function, nullptr, "Challenge=0x%s", hex);
    }
    return true;
}

uint8_t *CreateLoginData(const char *encName, const char *id, const char *password, int32_t *size)
{
    const char *pwd = password != nullptr ? password : "";
    const size_t passwordLength = std::strlen(pwd);
    if (passwordLength > kMaxLoginDataPassword)
        return nullptr;
    const auto pwdLength = static_cast<uint32_t>(passwordLength);

    // Room for the largest credential: a clear UTF-8 password, an enciphered
    // password (one block more than the clear one) or a digest.
    SecretBytes credential(std::max<size_t>(
        {static_cast<size_t>(kLoginTextRoom), passwordLength + kDesBlockRoom, kDigestRoom}));
    uint32_t credentialLength = 0;
    bool made = false;
    switch (MethodNamed(encName)) {
    case LoginMethod::Des:
        made = EncipherPassword(pwd, pwdLength, credential, &credentialLength);
        break;
    case LoginMethod::Md5:
        made = DigestPassword(pwd, pwdLength, credential, &credentialLength);
        break;
    case LoginMethod::Clear:
        made = ToUtf8(pwd, credential, &credentialLength);
        break;
    }
    SecretBytes name(kLoginTextRoom);
    uint32_t nameLength = 0;
    if (!made || !ToUtf8(id, name, &nameLength))
        return nullptr;

    const uint32_t blockLength = nameLength + 1 + credentialLength;
    auto *block = static_cast<uint8_t *>(std::malloc(blockLength));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, name.data(), nameLength);
    block[nameLength] = 0;
    std::memcpy(block + nameLength + 1, credential.data(), credentialLength);
    if (size != nullptr)
        *size = static_cast<int32_t>(blockLength);
    return block;
}

void ReleaseLoginData(uint8_t *block, int32_t size)
{
    if (block == nullptr)
        return;
    if (size > 0)
        OPENSSL_cleanse(block, static_cast<size_t>(size));
    std::free(block);
}
