/*
 * Decides whether the bytes of a login prove a given password. A caller picks the form with
 * ExpectedCredentialForm, cuts the data with SplitLoginData and hands the credential to
 * CredentialMatches, which deciphers or recomputes it and compares exact bytes. No state is kept
 * between calls: the challenge comes in as an argument, and using it up is the caller's task.
 */
#include "login_check.h"

#include <cstring>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "cipher_des.h"
#include "qzenc.h"

namespace mfpsim {
namespace {

// The library enciphers with its own target device code, 0, whose key is the
// default one.
constexpr uint32_t kOwnTargetDeviceCode = 0;

bool SameBytes(const std::vector<uint8_t> &clear, int32_t length, const std::string &password)
{
    // The sign is tested before the cast, since a negative length would turn into a huge size_t;
    // equal sizes are required before memcmp reads.
    return length >= 0 && static_cast<size_t>(length) == password.size() &&
           std::memcmp(clear.data(), password.data(), password.size()) == 0;
}

// Deciphers credential under the device key or key and compares.
bool DesMatches(const std::string &credential, const std::string &password, const DesKey *key)
{
    if (credential.empty())
        return false;
    // Deciphering works in place, so it gets a copy; length goes in as the credential's size and
    // is compared afterwards as the clear text's.
    std::vector<uint8_t> buffer(credential.begin(), credential.end());
    auto length = static_cast<int32_t>(buffer.size());
    int32_t result = QZ_ERROR_ARGUMENT;
    if (key == nullptr) {
        CDesEncrypt des;
        result = des.DesDecryptDev(kOwnTargetDeviceCode, buffer.data(), &length);
    } else {
        result = CDesEncrypt::DesDecryptDev(*key, buffer.data(), &length);
    }
    const bool same = result == QZ_OK && SameBytes(buffer, length, password);
    // Clears the deciphered password before the vector gives its memory back.
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return same;
}

bool Md5Matches(const std::string &credential, const std::string &password,
                const Challenge &challenge)
{
    // Built with an explicit size because a challenge may hold zero bytes.
    std::string message(reinterpret_cast<const char *>(challenge.data()), challenge.size());
    message += password;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool made =
        EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr) == 1;
    OPENSSL_cleanse(&message[0], message.size());
    // The credential is the raw digest, 16 bytes for MD5, not hex text.
    return made && credential.size() == length &&
           std::memcmp(credential.data(), digest, length) == 0;
}

}  // namespace

CredentialForm ExpectedCredentialForm(LoginKind kind, int32_t interfaceMajor, bool tls,
                                      int32_t accountLoginType)
{
    // Tested before tls: version 1 over TLS still gives DES, while version 2 over TLS gives Clear
    // even for an account of type 2.
    if (interfaceMajor == 1)
        return CredentialForm::DesDeviceKey;
    if (tls)
        return CredentialForm::Clear;
    if (kind == LoginKind::Account && accountLoginType == 2)
        return CredentialForm::DesChallengeKey;
    return CredentialForm::Md5Challenge;
}

bool FormNeedsChallenge(CredentialForm form)
{
    return form == CredentialForm::DesChallengeKey || form == CredentialForm::Md5Challenge;
}

bool SplitLoginData(const std::string &data, std::string *name, std::string *credential)
{
    // Only the first zero separates: the credential is binary and may hold more. With the zero in
    // last place, substr starts at the end and yields an empty credential.
    const size_t zero = data.find('\0');
    if (zero == std::string::npos)
        return false;
    *name = data.substr(0, zero);
    *credential = data.substr(zero + 1);
    return true;
}

bool CredentialMatches(CredentialForm form, const std::string &credential,
                       const std::string &password, const std::optional<Challenge> &challenge)
{
    // Guards the dereferences of challenge below.
    if (FormNeedsChallenge(form) && !challenge)
        return false;
    switch (form) {
    case CredentialForm::DesDeviceKey:
        return DesMatches(credential, password, nullptr);
    case CredentialForm::DesChallengeKey: {
        DesKey key{};
        if (CDesEncrypt::CreateDesKey(challenge->data(), static_cast<int32_t>(challenge->size()),
                                      key) == 0)
            return false;
        const bool same = DesMatches(credential, password, &key);
        OPENSSL_cleanse(key.data(), key.size());
        return same;
    }
    case CredentialForm::Md5Challenge:
        return Md5Matches(credential, password, *challenge);
    case CredentialForm::Clear:
        return credential == password;
    }
    return false;
}

}  // namespace mfpsim
