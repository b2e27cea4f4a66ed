// Shared by the login tests: the base fixture with a log of the test's own,
// the interface version and SSL flag of the connection, the challenge upload,
// and ciphers computed independently of the library.
#ifndef QUARTO_TEST_LOGIN_TEST_FIXTURE_H
#define QUARTO_TEST_LOGIN_TEST_FIXTURE_H

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "credential_keys.h"
#include "hex_bytes.h"
#include "state_module.h"
#include "qzenc.h"
#include "tolvex_test_fixture.h"

// The challenge upload: its request and the device's reply.
inline const std::string kChallengeRequest = Esc("*s261U");
inline ScriptedReply ChallengeReply(const Bytes &challenge)
{
    return {WL_OK, Esc("*s261t" + std::to_string(challenge.size()) + "W") + challenge};
}

// ---- Independent ciphers ----

inline Bytes FromHex(const std::string &hex)
{
    const std::vector<uint8_t> bytes = HexBytes(hex);
    return Bytes(bytes.begin(), bytes.end());
}

inline std::string ToHex(const Bytes &bytes, bool upper = false)
{
    static const char lower[] = "0123456789abcdef";
    static const char capital[] = "0123456789ABCDEF";
    const char *digits = upper ? capital : lower;
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The device key of the library's own target device code: the default stored
// key rotated left by 3 bits, byte by byte.
inline Bytes DefaultDeviceKey()
{
    Bytes key;
    for (int i = 0; i < 8; ++i)
        key.push_back(static_cast<char>(static_cast<uint8_t>((dummy1[i] << 3) | (dummy1[i] >> 5))));
    return key;
}

// Deciphers enciphered with the key as the device does; "<undecipherable>"
// when it is no text the cipher made with that key.
inline Bytes DesDecipher(const Bytes &key, const Bytes &enciphered)
{
    std::vector<uint8_t> data(enciphered.begin(), enciphered.end());
    int32_t length = static_cast<int32_t>(data.size());
    if (data.empty() ||
        QZDesDecrypt(reinterpret_cast<const uint8_t *>(key.data()), data.data(), &length) != QZ_OK)
        return "<undecipherable>";
    return Bytes(data.begin(), data.begin() + length);
}

inline Bytes Md5(const Bytes &message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr);
    return Bytes(reinterpret_cast<char *>(digest), length);
}

// Two challenges and the keys derived from them (worked out separately).
inline const Bytes kChallengeA = FromHex("000102030405060708090A0B0C0D0E0F");
inline const Bytes kKeyA = FromHex("0C0E10121416181A");
inline const Bytes kChallengeB = FromHex("1122334455667788123456789ABCDE45");
inline const Bytes kKeyB = FromHex("4091A2B3C4D5E6F2");

// ---- The fixture ----

// The interface version and SSL flag of the connection the logins run on.
inline void SetConnection(int32_t version, bool ssl)
{
    m_TcpSocketIFMajorVersion = version;
    m_IsSSLAvailable = ssl ? 1 : 0;
}

class LoginTest : public TolvexLogTest {
protected:
    void SetUp() override
    {
        TolvexLogTest::SetUp();
        SetConnection(1, false);
        std::memset(m_Challenge, 0, sizeof m_Challenge);
    }
    void TearDown() override
    {
        SetConnection(1, false);
        TolvexLogTest::TearDown();
    }
};

#endif
