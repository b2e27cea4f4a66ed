// CDesEncrypt's keys: the challenge key, the stored device keys chosen by
// target device code, the application key, and their wiping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Tolvex.h"
#include "credential_keys.h"
#include "cipher_des.h"
#include "hex_bytes.h"
#include "state_module.h"
#include "qzenc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Turns a key into a vector so that keys and HexBytes results can be compared directly.
Bytes KeyBytes(const DesKey &key)
{
    return Bytes(key.begin(), key.end());
}

// ---- The DES transform under the library's key forms ----

// Published single-block DES known answers: the FIPS 46 worked example, the
// NBS validation set's variable plaintext, variable key and permutation
// tests, and the classic ECB set. With the zero IV the first CBC block is
// the plain DES block. The simulator deciphers logins with these same
// functions, so only vectors from outside can show a fault in them.
struct DesVector {
    const char *key, *plain, *cipher;
};

const DesVector kDesVectors[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"0101010101010102", "0000000000000000", "869EFD7F9F265A09"},
    {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
    {"3000000000000000", "1000000000000001", "958E6E627A05557B"},
    {"1111111111111111", "1111111111111111", "F40379AB9E0EC533"},
    {"0123456789ABCDEF", "1111111111111111", "17668DFC7292532D"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "ED39D950FA74BCC4"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
};

TEST(CipherDes, KeyedFormsMatchPublishedVectors)
{
    for (const DesVector &v : kDesVectors) {
        SCOPED_TRACE(std::string(v.key) + " / " + v.plain);
        const Bytes keyBytes = HexBytes(v.key);
        DesKey key{};
        std::copy(keyBytes.begin(), keyBytes.end(), key.begin());
        const Bytes plain = HexBytes(v.plain);
        Bytes buffer(plain);
        buffer.resize(16);
        int32_t size = 16;
        ASSERT_EQ(QZ_OK, CDesEncrypt::DesEncryptDev(key, buffer.data(), 8, &size));
        ASSERT_EQ(16, size);  // one block of text, one of padding
        EXPECT_EQ(HexBytes(v.cipher), Bytes(buffer.begin(), buffer.begin() + 8));
        int32_t length = size;
        ASSERT_EQ(QZ_OK, CDesEncrypt::DesDecryptDev(key, buffer.data(), &length));
        EXPECT_EQ(plain, Bytes(buffer.begin(), buffer.begin() + length));
    }
}

// ---- CreateDesKey ----

// Expected keys worked out separately with arbitrary-precision integers.
struct ChallengeCase {
    const char *name;
    const char *challenge;
    const char *key;
};

// The shift r is the low six bits of byte 15, so 0x05, 0x45 and 0xC5 all give 5. For 0x45, the
// last eight bytes shifted right by 5 give 0091A2B3C4D5E6F2, and the low five bits of the first
// eight, 01000, enter at the top: 4091A2B3C4D5E6F2.
const ChallengeCase kChallengeCases[] = {
    {"counting bytes, r 15", "000102030405060708090A0B0C0D0E0F", "0C0E10121416181A"},
    {"r 5 from 0x45", "1122334455667788123456789ABCDE45", "4091A2B3C4D5E6F2"},
    {"r 5 from 0x05", "1122334455667788123456789ABCDE05", "4091A2B3C4D5E6F0"},
    {"r 5 from 0xC5", "1122334455667788123456789ABCDEC5", "4091A2B3C4D5E6F6"},
    {"byte 8 0x80, H zero, r 10", "0000000000000000800000000000000A", "FFE0000000000000"},
    {"byte 8 0xF0, r 6", "FFFFFFFFFFFFFFFFF00F000000000006", "FFC03C0000000000"},
    {"r 0 from 0x40: K = L", "AAAAAAAAAAAAAAAA7F01020304050640", "7F01020304050640"},
    {"r 0 from 0x00, byte 8 0x80: K = L", "AAAAAAAAAAAAAAAA8001020304050600", "8001020304050600"},
    {"r 63", "0123456789ABCDEF7EDCBA987654323F", "02468ACF13579BDE"},
    {"r 63, byte 8 0xFE", "0123456789ABCDEFFEDCBA98765432FF", "FFFFFFFFFFFFFFFF"},
};

TEST(CipherChallengeKey, DerivesTheKeysOfTheTable)
{
    for (const ChallengeCase &c : kChallengeCases) {
        SCOPED_TRACE(c.name);
        const Bytes challenge = HexBytes(c.challenge);
        DesKey key{};
        ASSERT_EQ(1, CDesEncrypt::CreateDesKey(challenge.data(), 16, key));
        EXPECT_EQ(HexBytes(c.key), KeyBytes(key));
    }
}

// The key bit by bit: bit i (from the least significant) of the key is bit
// i + r of the 128-bit big-endian challenge, and the r top bits are ones
// when challenge[8]'s top bit is. Portable to hosts without a 128-bit integer.
Bytes ReferenceKey(const Bytes &challenge)
{
    auto challengeBit = [&challenge](unsigned j) {  // j = 0: the last byte's low bit
        return (challenge[15 - j / 8] >> (j % 8)) & 1u;
    };
    // Byte 15 serves twice: its low six bits are the shift, and the whole byte is also part of the
    // shifted number.
    const unsigned r = challenge[15] & 63u;
    const unsigned sign = challenge[8] >> 7;
    Bytes bytes(8, 0);
    for (unsigned i = 0; i < 64; ++i) {
        // With r = 5, key bits 59 to 63 are ORed with the sign bit, as an arithmetic right shift
        // would fill them. With r = 0 no index reaches 64, so the sign has no effect. The highest
        // challenge bit asked for is 126, still inside the 16 bytes.
        const unsigned bit = challengeBit(i + r) | (i >= 64 - r ? sign : 0u);
        // Bit 0 goes into the last byte, which keeps the key big-endian like the challenge.
        bytes[7 - i / 8] = static_cast<uint8_t>(bytes[7 - i / 8] | (bit << (i % 8)));
    }
    return bytes;
}

// Runs 512 challenges: all 256 values of byte 15 with the top bit of byte 8 clear and set, so each
// shift from 0 to 63 occurs four times with either sign.
TEST(CipherChallengeKey, EveryShiftMatchesTheBitwiseReference)
{
    for (unsigned top : {0x00u, 0x80u}) {
        for (unsigned b15 = 0; b15 < 256; ++b15) {
            Bytes challenge(16);
            for (size_t i = 0; i < 16; ++i) {
                challenge[i] = static_cast<uint8_t>(0x3D * (i + 1) + 0x11 * b15);
            }
            // Bytes 8 and 15 are set after the fill, as they control the sign and the shift; the
            // remaining bytes just vary with the position and the round.
            challenge[8] = static_cast<uint8_t>((challenge[8] & 0x7F) | top);
            challenge[15] = static_cast<uint8_t>(b15);
            // The unary plus makes the stream print byte 8 as a number instead of a character.
            SCOPED_TRACE(::testing::Message() << "byte 15 " << b15 << ", byte 8 " << +challenge[8]);
            DesKey key{};
            ASSERT_EQ(1, CDesEncrypt::CreateDesKey(challenge.data(), 16, key));
            EXPECT_EQ(ReferenceKey(challenge), KeyBytes(key));
        }
    }
}

TEST(CipherChallengeKey, WrongLengthLeavesTheKeyAsItWas)
{
    // 17 bytes, so that even the longest length tried stays within the buffer.
    const Bytes challenge(17, 0x5A);
    for (int32_t length : {0, 15, 17, -16}) {
        SCOPED_TRACE(length);
        DesKey key;
        key.fill(0xC3);
        EXPECT_EQ(0, CDesEncrypt::CreateDesKey(challenge.data(), length, key));
        EXPECT_EQ(Bytes(8, 0xC3), KeyBytes(key));
    }
    DesKey key;
    // The length is right this time, so only the null pointer can cause the refusal. The fill
    // pattern shows whether the key was written all the same.
    key.fill(0xC3);
    EXPECT_EQ(0, CDesEncrypt::CreateDesKey(nullptr, 16, key));
    EXPECT_EQ(Bytes(8, 0xC3), KeyBytes(key));
}

// ---- Stored keys and their selection ----

// Device key: each stored byte rotated left by 3 bits.
DesKey DeviceKeyFrom(const uint8_t *stored)
{
    DesKey key{};
    for (size_t i = 0; i < 8; ++i) {
        // Multiplying by 8 and dividing by 32 are the two halves of the rotation, and the mask
        // drops what overflows the byte: 0x81 gives 0x408 | 0x04 = 0x40C, stored as 0x0C.
        key[i] = static_cast<uint8_t>(((stored[i] * 8u) | (stored[i] / 32u)) & 0xFFu);
    }
    return key;
}

// Application key: each stored byte rotated right by 3 bits, then inverted.
DesKey ApplicationKeyFrom(const uint8_t *stored)
{
    DesKey key{};
    for (size_t i = 0; i < 8; ++i) {
        // For 0x81 this is 0x10 | 0x1020, masked to 0x30; the inversion below then makes it 0xCF.
        const unsigned rotated = ((stored[i] / 8u) | (stored[i] * 32u)) & 0xFFu;
        key[i] = static_cast<uint8_t>(0xFFu - rotated);
    }
    return key;
}

// Nine bytes are one more than a DES block, so the cipher text takes a second block and padding
// comes into play.
const Bytes kClearText = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd', '9'};

// kClearText enciphered under key by the static form.
Bytes EncipheredWith(const DesKey &key)
{
    Bytes buffer(kClearText);
    // Enciphering happens in place, so the buffer needs room for the padding. The size goes in as
    // capacity and comes back as the length of the cipher text.
    buffer.resize(kClearText.size() + 8);
    int32_t size = static_cast<int32_t>(buffer.size());
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(QZ_OK, CDesEncrypt::DesEncryptDev(key, buffer.data(),
                                                static_cast<int32_t>(kClearText.size()), &size));
    buffer.resize(static_cast<size_t>(size));
    return buffer;
}

// The same text and buffer as in EncipheredWith, but the key is chosen by code. Equal results
// therefore mean that the export picked the expected key.
Bytes EncipheredByExport(uint32_t code)
{
    Bytes buffer(kClearText);
    buffer.resize(kClearText.size() + 8);
    int32_t size = static_cast<int32_t>(buffer.size());
    EXPECT_EQ(QZ_OK, SD_DesEncryptDev(code, buffer.data(), static_cast<int32_t>(kClearText.size()),
                                      &size));
    buffer.resize(static_cast<size_t>(size));
    return buffer;
}

// The selection tests say nothing if two stored keys coincide.
TEST(CipherDeviceKey, StoredKeysOfTheBuildDiffer)
{
    const uint8_t *stored[] = {DummyDevKeyR1, DummyDevKeyL1, DummyDevKeyL2, DummyDevKeyR3, dummy1};
    for (size_t i = 0; i < 5; ++i) {
        for (size_t j = i + 1; j < 5; ++j) {
            EXPECT_NE(0, std::memcmp(stored[i], stored[j], 8)) << i << " and " << j;
        }
    }
}

struct KeySelection {
    uint32_t code;
    // The key in its stored form; DeviceKeyFrom must rotate it before it can be used.
    const uint8_t *stored;
};

// Codes 1, 3, 4 and 15 have keys of their own, and the others listed fall back to dummy1. The
// neighbours 2, 5, 14 and 16 catch a selection by range.
const KeySelection kKeySelections[] = {
    {0, dummy1},  // the library's own code, m_TargetDeviceID = 0
    {1, DummyDevKeyR1},    {2, dummy1},  {3, DummyDevKeyL1},  {4, DummyDevKeyL2},
    {5, dummy1},           {14, dummy1}, {15, DummyDevKeyR3}, {16, dummy1},
    {0x80000001u, dummy1},  // only the exact code counts, not its low bits
    {0xFFFFFFFFu, dummy1},
};

TEST(CipherDeviceKey, ExportEnciphersWithTheKeyOfTheCode)
{
    // The row for code 0 holds only while the module's own code is still 0, so a value left behind
    // by another test stops this one here.
    ASSERT_EQ(0u, m_TargetDeviceID);
    for (const KeySelection &s : kKeySelections) {
        SCOPED_TRACE(s.code);
        EXPECT_EQ(EncipheredWith(DeviceKeyFrom(s.stored)), EncipheredByExport(s.code));
    }
}

TEST(CipherDeviceKey, ConsecutiveCallsUseTheirOwnKeys)
{
    // The order goes from one special key to another and then to the fallback, so a key kept from
    // the previous call would show.
    EXPECT_EQ(EncipheredWith(DeviceKeyFrom(DummyDevKeyR3)), EncipheredByExport(15));
    EXPECT_EQ(EncipheredWith(DeviceKeyFrom(DummyDevKeyR1)), EncipheredByExport(1));
    EXPECT_EQ(EncipheredWith(DeviceKeyFrom(dummy1)), EncipheredByExport(0));

    // One object, two codes: the member form sets the key at every call.
    CDesEncrypt cipher;
    for (uint32_t code : {15u, 2u}) {
        Bytes buffer(kClearText);
        buffer.resize(kClearText.size() + 8);
        int32_t size = static_cast<int32_t>(buffer.size());
        ASSERT_EQ(QZ_OK, cipher.DesEncryptDev(code, buffer.data(),
                                              static_cast<int32_t>(kClearText.size()), &size));
        buffer.resize(static_cast<size_t>(size));
        EXPECT_EQ(EncipheredWith(DeviceKeyFrom(code == 15 ? DummyDevKeyR3 : dummy1)), buffer);
    }
}

TEST(CipherDeviceKey, ExportHandsBackTheCipherRefusal)
{
    Bytes buffer(kClearText);
    // The capacity equals the text length. The call must refuse and leave both the text and the
    // size as they were.
    int32_t size = static_cast<int32_t>(buffer.size());  // no room for the padding
    EXPECT_EQ(QZ_ERROR_BUFFER,
              SD_DesEncryptDev(0, buffer.data(), static_cast<int32_t>(buffer.size()), &size));
    EXPECT_EQ(kClearText, buffer);
    EXPECT_EQ(static_cast<int32_t>(kClearText.size()), size);
}

TEST(CipherDeviceKey, MemberFormsDecipherWhatTheyEncipher)
{
    CDesEncrypt cipher;
    Bytes buffer(kClearText);
    buffer.resize(kClearText.size() + 8);
    int32_t size = static_cast<int32_t>(buffer.size());
    ASSERT_EQ(QZ_OK, cipher.DesEncryptDev(4, buffer.data(), static_cast<int32_t>(kClearText.size()),
                                          &size));
    // Deciphering replaces the length with that of the clear text, so it works on a copy and size
    // keeps the length of the cipher text.
    int32_t length = size;
    ASSERT_EQ(QZ_OK, cipher.DesDecryptDev(4, buffer.data(), &length));
    EXPECT_EQ(kClearText, Bytes(buffer.begin(), buffer.begin() + length));

    // Under another code's key the padding does not check out.
    ASSERT_EQ(QZ_OK, cipher.DesEncryptDev(4, buffer.data(), static_cast<int32_t>(kClearText.size()),
                                          &size));
    length = size;
    // Codes 3 and 4 select different stored keys, so this also shows that deciphering goes by the
    // code given and not by the key last used.
    EXPECT_NE(QZ_OK, cipher.DesDecryptDev(3, buffer.data(), &length));
}

TEST(CipherApplicationKey, IsBuiltFromTheStoredApplicationKey)
{
    CDesEncrypt cipher;
    Bytes buffer(kClearText);
    buffer.resize(kClearText.size() + 8);
    int32_t size = static_cast<int32_t>(buffer.size());
    ASSERT_EQ(QZ_OK,
              cipher.DesEncryptApp(buffer.data(), static_cast<int32_t>(kClearText.size()), &size));
    buffer.resize(static_cast<size_t>(size));
    // Compared with the static form under a key worked out by the test, since a round trip alone
    // would succeed with any key.
    EXPECT_EQ(EncipheredWith(ApplicationKeyFrom(DummyAppKey)), buffer);

    int32_t length = size;
    ASSERT_EQ(QZ_OK, cipher.DesDecryptApp(buffer.data(), &length));
    EXPECT_EQ(kClearText, Bytes(buffer.begin(), buffer.begin() + length));
}

// True when bytes holds needle somewhere.
bool Contains(const uint8_t *bytes, size_t size, const DesKey &needle)
{
    // Adding on the left avoids an unsigned underflow when size is smaller than the key; the loop
    // then doesn't run and the answer is false. Every byte offset is tried, so the object's layout
    // need not be known.
    for (size_t i = 0; i + needle.size() <= size; ++i) {
        if (std::memcmp(bytes + i, needle.data(), needle.size()) == 0) {
            return true;
        }
    }
    return false;
}

TEST(CipherKeys, DestructorWipesBothKeys)
{
    // The object lives in the test's own array, so its bytes can still be inspected after the
    // destructor has run.
    alignas(CDesEncrypt) uint8_t storage[sizeof(CDesEncrypt)];
    auto *cipher = new (storage) CDesEncrypt;
    cipher->SetKey(15);
    const DesKey deviceKey = DeviceKeyFrom(DummyDevKeyR3);
    const DesKey applicationKey = ApplicationKeyFrom(DummyAppKey);
    // Both keys must be found before destruction; otherwise their absence afterwards would prove
    // nothing.
    ASSERT_TRUE(Contains(storage, sizeof storage, deviceKey));
    ASSERT_TRUE(Contains(storage, sizeof storage, applicationKey));

    // Called explicitly because the object was placed into an array: delete would try to free
    // memory that never came from the heap.
    cipher->~CDesEncrypt();
    EXPECT_FALSE(Contains(storage, sizeof storage, deviceKey));
    EXPECT_FALSE(Contains(storage, sizeof storage, applicationKey));
}

}  // namespace
