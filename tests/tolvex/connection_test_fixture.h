// Shared by the connection tests: the device's replies to the steps of a
// connect (version, information, capabilities, login types), the bytes the
// library sends for them, and a fixture that resets the records of a
// connection.
#ifndef QUARTO_TEST_CONNECTION_TEST_FIXTURE_H
#define QUARTO_TEST_CONNECTION_TEST_FIXTURE_H

#include <cstring>
#include <string>
#include <vector>

#include "Tolvex.h"
#include "login_test_fixture.h"

// ---- What the library sends ----

inline const std::string kMajorVersionInquiry = Inquiry("21004");
inline const std::string kMinorVersionInquiry = Inquiry("21005");
inline const std::string kUserLoginTypeInquiry = Inquiry("20002");
inline const std::string kAccountLoginTypeInquiry = Inquiry("20004");
inline const std::string kUserLogout = Esc("*w-1L");

inline std::string UploadRequest(int kind)
{
    return Esc("*s" + std::to_string(kind) + "U");
}

// ---- Replies ----

inline ScriptedReply MajorVersion(const std::string &value)
{
    return NumberReply("21004", value);
}
inline ScriptedReply MinorVersion(const std::string &value)
{
    return NumberReply("21005", value);
}
// An upload's reply: ESC *s<kind>t<length>W and the record.
inline ScriptedReply UploadReply(int kind, const Bytes &record)
{
    return {WL_OK,
            Esc("*s" + std::to_string(kind) + "t" + std::to_string(record.size()) + "W") + record};
}
inline ScriptedReply UploadRefused(int kind)
{
    return {WL_OK, Esc("*s" + std::to_string(kind) + "tN")};
}
// The user logout's acknowledgement.
inline ScriptedReply LogoutAck(const std::string &value = "1")
{
    return AckReply("20102", value);
}

// The device's name, padded with zero bytes to the 130 bytes of the record.
inline Bytes DeviceInfoRecord(const std::string &name)
{
    Bytes record = name;
    record.resize(sizeof(_DEVINFO), '\0');
    return record;
}

// The fifteen capability fields in offset order, as the 30 little-endian
// bytes of the record.
inline Bytes CapabilityRecord(const std::vector<int16_t> &fields)
{
    Bytes record;
    for (int16_t field : fields) {
        const auto bits = static_cast<uint16_t>(field);
        record.push_back(static_cast<char>(bits & 0xff));
        record.push_back(static_cast<char>(bits >> 8));
    }
    return record;
}

// A device with a name and a distinct value in every capability field.
inline const Bytes kDeviceInfo = DeviceInfoRecord("NORDVALE Quarto 4250");
inline const std::vector<int16_t> kCapabilityFields = {9,   600, 75, 1200, 50,    1,   1,     0x7,
                                                       100, -5,  1,  2,    0x1ff, 0xf, -32768};
inline const Bytes kCapabilities = CapabilityRecord(kCapabilityFields);

// Everything of a connect up to the login, answered as a device of
// interface version 1.0 does; and the bytes the library sends for it.
inline std::vector<ScriptedReply> RecordReplies()
{
    return {MajorVersion("1"), MinorVersion("0"),
            UploadReply(TOLVEX_UPLOAD_DEVICE_INFO2, kDeviceInfo),
            UploadReply(TOLVEX_UPLOAD_DEVICE_CAPABILITY, kCapabilities)};
}
inline std::vector<std::string> RecordWrites()
{
    return {kMajorVersionInquiry, kMinorVersionInquiry, UploadRequest(TOLVEX_UPLOAD_DEVICE_INFO2),
            UploadRequest(TOLVEX_UPLOAD_DEVICE_CAPABILITY)};
}
// A device that needs no login: both login types 0.
inline std::vector<ScriptedReply> NoLoginReplies()
{
    return {NumberReply("20002", "0"), NumberReply("20004", "0")};
}
inline std::vector<std::string> NoLoginWrites()
{
    return {kUserLoginTypeInquiry, kAccountLoginTypeInquiry};
}

template <typename T> std::vector<T> Join(std::vector<T> first, const std::vector<T> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class ConnectionTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        std::memset(&m_DeviceInfo, 0, sizeof m_DeviceInfo);
        std::memset(&m_DeviceCapability, 0, sizeof m_DeviceCapability);
    }
    void TearDown() override
    {
        SD_SetUsingSSL(0);
        LoginTest::TearDown();
    }
};

#endif
