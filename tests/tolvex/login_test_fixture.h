// Shared by the login tests: a scripted transport, a registry of the test's
// own (ANSI code page 932, the log switched on or off), the interface version
// and SSL flag of the connection, and the wire forms of the replies that the
// logins meet.
#ifndef QUARTO_TEST_LOGIN_TEST_FIXTURE_H
#define QUARTO_TEST_LOGIN_TEST_FIXTURE_H

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "credential_keys.h"
#include "exchange_test_fixture.h"
#include "host/win32.h"
#include "module_state.h"
#include "qzenc.h"
#include "scratch_dir.h"
#include "test_registry.h"

using Bytes = std::string;  // raw bytes, zero bytes included
using Replies = std::vector<ScriptedReply>;
using Sent = std::vector<std::string>;

// Scripts and expected writes are put together from pieces.
inline Replies operator+(Replies first, const Replies &rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}
inline Sent operator+(Sent first, const Sent &rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// ---- Replies as the device sends them ----

// The acknowledgement of a command whose inquiry template is form ("20102").
inline ScriptedReply Ack(const std::string &form, const std::string &value)
{
    return {WL_OK, Esc("*s" + form + "r" + value + "V")};
}
// A number inquiry's reply ("20002", "1") or its not-supported form ("N").
inline ScriptedReply Number(const std::string &form, const std::string &value)
{
    return {WL_OK, Esc("*s" + form + "d" + value + (value == "N" ? "" : "V"))};
}
// The replies of the status read after a refusal: the error stack depth and,
// when the stack is not empty, the current error.
inline Replies Status(int32_t error)
{
    if (error == 0)
        return {Number("257", "0")};
    return {Number("257", "1"), Number("259", std::to_string(error))};
}
inline ScriptedReply ChallengeReply(const Bytes &challenge)
{
    return {WL_OK, Esc("*s261t" + std::to_string(challenge.size()) + "W") + challenge};
}

// ---- What the library sends ----

inline std::string Inquiry(const std::string &form)
{
    return Esc("*s" + form + "E");
}
inline Sent StatusWrites(int32_t error)
{
    if (error == 0)
        return {Inquiry("257")};
    return {Inquiry("257"), Inquiry("259")};
}
inline const std::string kChallengeRequest = Esc("*s261U");

// ---- Independent ciphers ----

inline Bytes FromHex(const std::string &hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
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
    if (data.empty() || QZDesDecrypt(reinterpret_cast<const uint8_t *>(key.data()), data.data(),
                                     &length) != QZ_OK)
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

inline const char kLogOnRegistry[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
    "\"All\"=dword:00000001\n";

class LoginTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        SetConnection(1, false);
        std::memset(m_Challenge, 0, sizeof m_Challenge);
    }
    void TearDown() override
    {
        SetConnection(1, false);
        SwitchLog(false);
        ExchangeTest::TearDown();
    }

    // Points m_Log at this test's own file, on or off.
    void SwitchLog(bool on)
    {
        registry_.load(on ? kLogOnRegistry : "");
        m_Log.Create(logFile_.c_str(), "a", kTolvexLogSwitch);
    }
    std::string Log() const { return ReadLogFile(logFile_); }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::string logFile_ = dir_.file("login.log");
};

#endif
