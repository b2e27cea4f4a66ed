// CMd5::SimpleDigest against the RFC 1321 test suite.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cipher_md5.h"

namespace {

// Writes two digits per byte, high half first, so the byte 0xd4 becomes "d4". The digits are
// lowercase because the expected digests are compared as text.
std::string Hex(const uint8_t *bytes, int32_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int32_t i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

struct DigestCase {
    const char *message;
    const char *md5;
};

// RFC 1321, appendix A.5.
const DigestCase kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(CipherMd5, DigestsTheRfc1321Messages)
{
    for (const DigestCase &c : kRfc1321) {
        SCOPED_TRACE(c.message);
        int32_t length = -1;
        const auto *message = reinterpret_cast<const uint8_t *>(c.message);
        // strlen leaves out the terminating zero, so only the message itself is digested; the
        // empty message goes in as a valid pointer with size 0.
        const auto size = static_cast<uint32_t>(std::strlen(c.message));
        uint8_t *digest = CMd5::SimpleDigest("md5", message, size, &length);
        // Null and a wrong length stop the test here, before Hex reads through the pointer.
        ASSERT_NE(nullptr, digest);
        ASSERT_EQ(16, length);
        EXPECT_EQ(c.md5, Hex(digest, length));
        // The buffer belongs to the caller and is released with free, not delete.
        std::free(digest);
    }
}

// Size 0 makes a null pointer acceptable, and the result is the same digest as for "" in the table
// above.
TEST(CipherMd5, EmptyMessageWithoutABuffer)
{
    int32_t length = 0;
    uint8_t *digest = CMd5::SimpleDigest("md5", nullptr, 0, &length);
    ASSERT_NE(nullptr, digest);
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", Hex(digest, length));
    std::free(digest);
}

TEST(CipherMd5, ChallengeThenPasswordAsTheLoginDigestsThem)
{
    // 16 challenge bytes followed by the password: zero bytes are data too.
    uint8_t message[16 + 3] = {};
    // Copies the three letters without their zero, giving 19 bytes in all. A digest that stopped
    // at the first zero byte would see an empty message.
    std::memcpy(message + 16, "abc", 3);
    int32_t length = 0;
    uint8_t *digest = CMd5::SimpleDigest("md5", message, sizeof message, &length);
    ASSERT_NE(nullptr, digest);
    // MD5 of 16 zero bytes and "abc", worked out with an independent tool.
    EXPECT_EQ("522ec739ca637ec5708208ce08ad65e2", Hex(digest, length));
    std::free(digest);
}

// The length starts at 77, a value no digest here has, so a write on the failing path would show,
// even a write of 0.
TEST(CipherMd5, UnknownNameGivesNullAndLeavesTheLength)
{
    for (const char *name : {"no-such-digest", ""}) {
        SCOPED_TRACE(name);
        int32_t length = 77;
        EXPECT_EQ(nullptr,
                  CMd5::SimpleDigest(name, reinterpret_cast<const uint8_t *>("abc"), 3, &length));
        EXPECT_EQ(77, length);
    }
    int32_t length = 77;
    EXPECT_EQ(nullptr, CMd5::SimpleDigest(nullptr, nullptr, 0, &length));
    EXPECT_EQ(77, length);
}

TEST(CipherMd5, LongerDigestGetsRoomOfItsOwnSize)
{
    // SHA-512 is 64 bytes, more than the 36 an MD5 buffer needs.
    int32_t length = 0;
    uint8_t *digest =
        CMd5::SimpleDigest("sha512", reinterpret_cast<const uint8_t *>("abc"), 3, &length);
    ASSERT_NE(nullptr, digest);
    ASSERT_EQ(64, length);
    // Only the first 8 of the 64 bytes are compared, which makes 16 hex digits.
    EXPECT_EQ("ddaf35a193617aba", Hex(digest, 8));  // FIPS 180-2 "abc" example
    std::free(digest);
}

}  // namespace
