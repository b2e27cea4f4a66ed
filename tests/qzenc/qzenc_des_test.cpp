// QZDesEncrypt and QZDesDecrypt against published DES vectors and their own
// contract: in place, at most 8 bytes of growth, exact restore.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hex_bytes.h"
#include "qzenc.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromText(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

// Enciphers clear with key into a buffer of clear + 8 bytes; returns the
// enciphered bytes (empty and a failed expectation on an error).
Bytes Encipher(const Bytes &key, const Bytes &clear)
{
    Bytes buffer(clear);
    buffer.resize(clear.size() + 8);
    int32_t size = static_cast<int32_t>(buffer.size());
    EXPECT_EQ(QZ_OK,
              QZDesEncrypt(key.data(), buffer.data(), static_cast<int32_t>(clear.size()), &size));
    buffer.resize(static_cast<size_t>(size));
    return buffer;
}

// Published single-block DES known answers (the FIPS 46 worked example, the
// NBS validation set's variable plaintext and variable key tests, the
// FIPS 81 text). With the zero IV the first CBC block is the plain DES block.
struct KnownAnswer {
    const char *key;
    const char *plain;
    const char *cipher;
};

const KnownAnswer kKnownAnswers[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"0101010101010101", "2000000000000000", "2E8653104F3834EA"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
};

TEST(QzDes, FirstBlockMatchesPublishedVectors)
{
    for (const KnownAnswer &v : kKnownAnswers) {
        SCOPED_TRACE(v.key + std::string(" / ") + v.plain);
        const Bytes cipher = Encipher(HexBytes(v.key), HexBytes(v.plain));
        ASSERT_EQ(16u, cipher.size());  // one block of text, one of padding
        EXPECT_EQ(HexBytes(v.cipher), Bytes(cipher.begin(), cipher.begin() + 8));
    }
}

// Whole texts, padding included, as produced by `openssl enc -des-cbc -iv 0`.
TEST(QzDes, WholeTextsMatchCbcWithPkcs5Padding)
{
    EXPECT_EQ(HexBytes("3FA40E8A984D48150B2E73F88DC5856A70A30640CC76DD8B11B27D834A55577B"),
              Encipher(HexBytes("0123456789ABCDEF"), FromText("Now is the time for all ")));
    EXPECT_EQ(HexBytes("87FE940DF89917DF"),
              Encipher(HexBytes("133457799BBCDFF1"), FromText("abcde")));
    EXPECT_EQ(HexBytes("FDF2E174492922F8"), Encipher(HexBytes("133457799BBCDFF1"), Bytes()));
}

TEST(QzDes, RoundTripRestoresEveryLength)
{
    const Bytes key = HexBytes("133457799BBCDFF1");
    for (int32_t length = 0; length <= 17; ++length) {
        SCOPED_TRACE(length);
        Bytes clear(static_cast<size_t>(length));
        for (int32_t i = 0; i < length; ++i) {
            clear[static_cast<size_t>(i)] = static_cast<uint8_t>(0xA5 ^ (i * 7));
        }
        Bytes buffer = Encipher(key, clear);
        const int32_t expected = (length / 8 + 1) * 8;
        ASSERT_EQ(static_cast<size_t>(expected), buffer.size());
        ASSERT_LE(buffer.size(), clear.size() + 8);

        int32_t n = static_cast<int32_t>(buffer.size());
        ASSERT_EQ(QZ_OK, QZDesDecrypt(key.data(), buffer.data(), &n));
        EXPECT_EQ(length, n);
        EXPECT_EQ(clear, Bytes(buffer.begin(), buffer.begin() + n));
    }
}

TEST(QzDes, ParityBitsOfTheKeyAreIgnored)
{
    // 0x01 and 0x00 differ only in the parity bit.
    EXPECT_EQ(Encipher(HexBytes("0101010101010101"), FromText("parity")),
              Encipher(HexBytes("0000000000000000"), FromText("parity")));
}

TEST(QzDes, CapacityBelowThePaddedLengthIsRefused)
{
    const Bytes key = HexBytes("133457799BBCDFF1");
    Bytes buffer = FromText("12345678........");
    const Bytes before = buffer;
    int32_t size = 15;  // 8 bytes of text need 16
    EXPECT_EQ(QZ_ERROR_BUFFER, QZDesEncrypt(key.data(), buffer.data(), 8, &size));
    EXPECT_EQ(15, size);
    EXPECT_EQ(before, buffer);
}

TEST(QzDes, NullOrNegativeArgumentsAreRefused)
{
    const Bytes key(8, 1);
    Bytes buffer(16, 0);
    int32_t size = 16;
    EXPECT_EQ(QZ_ERROR_ARGUMENT, QZDesEncrypt(nullptr, buffer.data(), 1, &size));
    EXPECT_EQ(QZ_ERROR_ARGUMENT, QZDesEncrypt(key.data(), nullptr, 1, &size));
    EXPECT_EQ(QZ_ERROR_ARGUMENT, QZDesEncrypt(key.data(), buffer.data(), 1, nullptr));
    EXPECT_EQ(QZ_ERROR_ARGUMENT, QZDesEncrypt(key.data(), buffer.data(), -1, &size));
    EXPECT_EQ(16, size);
    int32_t length = -8;
    EXPECT_EQ(QZ_ERROR_ARGUMENT, QZDesDecrypt(key.data(), buffer.data(), &length));
    EXPECT_EQ(-8, length);
    EXPECT_EQ(QZ_ERROR_ARGUMENT, QZDesDecrypt(key.data(), buffer.data(), nullptr));
}

TEST(QzDes, LengthNearTheLimitDoesNotOverflow)
{
    const Bytes key(8, 1);
    Bytes buffer(16, 0);
    int32_t size = 16;
    EXPECT_EQ(QZ_ERROR_BUFFER, QZDesEncrypt(key.data(), buffer.data(), INT32_MAX, &size));
    EXPECT_EQ(16, size);
}

// Cipher texts that are no output of QZDesEncrypt, each with the key
// 0101010101010101; the blocks decipher (zero IV) to known plain blocks.
struct BadCipherText {
    const char *name;
    const char *cipher;
};

const BadCipherText kBadCipherTexts[] = {
    {"empty", ""},
    {"not whole blocks", "95F8A5E5DD31D900AA"},
    {"padding byte 0 (block 8000000000000000)", "95F8A5E5DD31D900"},
    {"padding 02 over a 00 (block 0000000000000002)", "06E7EA22CE92708F"},
};

TEST(QzDes, MalformedCipherTextIsRefusedAndWiped)
{
    const Bytes key = HexBytes("0101010101010101");
    for (const BadCipherText &c : kBadCipherTexts) {
        SCOPED_TRACE(c.name);
        Bytes buffer = HexBytes(c.cipher);
        buffer.push_back(0xEE);  // room so that data() is never null
        int32_t length = static_cast<int32_t>(buffer.size() - 1);
        EXPECT_EQ(QZ_ERROR_CIPHER_TEXT, QZDesDecrypt(key.data(), buffer.data(), &length));
        EXPECT_EQ(0, length);
        if (buffer.size() - 1 == 8) {
            EXPECT_EQ(Bytes(8, 0), Bytes(buffer.begin(), buffer.begin() + 8));
        }
    }
}

TEST(QzDes, DecipherOfAPublishedBlockGivesItsPlainText)
{
    // 0000000000000001 under 0101010101010101: seven zero bytes, padding 01.
    const Bytes key = HexBytes("0101010101010101");
    Bytes buffer = HexBytes("166B40B44ABA4BD6");
    int32_t length = 8;
    ASSERT_EQ(QZ_OK, QZDesDecrypt(key.data(), buffer.data(), &length));
    EXPECT_EQ(7, length);
    EXPECT_EQ(Bytes(7, 0), Bytes(buffer.begin(), buffer.begin() + 7));
}

}  // namespace
