// CreateLoginData by method and interface version: the block's exact bytes,
// with DES deciphered and MD5 recomputed here independently of the library,
// the challenge fetched for each challenge-based block, and the inputs that
// yield no block.
#include <cstdlib>

#include "login_data.h"
#include "login_test_fixture.h"

namespace {

using scripted_transport::Script;
using scripted_transport::Writes;

// Runs CreateLoginData; the block as bytes, or "<null>".
Bytes Build(const char *method, const char *id, const char *password)
{
    // No block can have this size, so it shows whether CreateLoginData wrote one. Without a block
    // the caller's variable has to stay as it was.
    int32_t size = -1;
    uint8_t *block = CreateLoginData(method, id, password, &size);
    if (block == nullptr) {
        EXPECT_EQ(size, -1) << "size written without a block";
        return "<null>";
    }
    // The bytes are copied before the release, since the block is gone afterwards. The copy takes
    // its length from size because blocks contain zero bytes.
    Bytes bytes(reinterpret_cast<char *>(block), static_cast<size_t>(size));
    // The release needs the size that came with the block, not just the pointer.
    ReleaseLoginData(block, size);
    return bytes;
}

// Splits a block at its first zero byte into name and credential.
void Split(const Bytes &block, Bytes *name, Bytes *credential)
{
    // Only the first zero byte separates the two parts. The credential may contain zero bytes of
    // its own, as enciphered data and digests can have any value.
    const size_t zero = block.find('\0');
    // A missing block, "<null>", has no zero byte and fails here. ASSERT_NE can only return from a
    // void function, which is why the parts come back through pointers; after a failure both stay
    // empty.
    ASSERT_NE(zero, Bytes::npos);
    *name = block.substr(0, zero);
    *credential = block.substr(zero + 1);
}

// Shift-JIS あ and its UTF-8 form: names are converted, DES and MD5 take the
// password's bytes as they are.
const Bytes kSjisA = "\x82\xA0";
const Bytes kUtf8A = "\xE3\x81\x82";

// The longest name accepted and, below it, the shortest one refused: 99 and 100 bytes.
const std::string kName99(99, 'n');
const std::string kName100(100, 'n');
const std::string kPassword100(100, 'p');

struct ClearCase {
    const char *name;
    const char *method;
    const char *id;
    const char *password;
    // The whole expected block: the name, a zero byte, then the password without a closing zero.
    Bytes block;
};

// The clear form is also what null and unknown method names get, so "sha1" sends a readable
// password. Null texts count as empty and leave just the separating zero. Here the password is
// converted to UTF-8 like the name.
const ClearCase kClearCases[] = {
    {"NameAndEmptyPassword", "", "abc", "", Bytes("abc\0", 4)},
    {"NameAndPassword", "", "abc", "pw", Bytes("abc\0pw", 6)},
    {"NullTexts", "", nullptr, nullptr, Bytes("\0", 1)},
    {"NullMethod", nullptr, "abc", "pw", Bytes("abc\0pw", 6)},
    {"OtherMethodName", "sha1", "abc", "pw", Bytes("abc\0pw", 6)},
    {"BothConverted", "", kSjisA.c_str(), kSjisA.c_str(), kUtf8A + Bytes("\0", 1) + kUtf8A},
    {"LongestName", "", kName99.c_str(), "p", kName99 + Bytes("\0p", 2)},
    {"NameTooLong", "", kName100.c_str(), "p", "<null>"},
    {"ClearPasswordTooLong", "", "abc", kPassword100.c_str(), "<null>"},
};

TEST_F(LoginTest, ClearMethodBlocks)
{
    for (const ClearCase &c : kClearCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Build(c.method, c.id, c.password), c.block);
    }
    // The clear form needs nothing from the device, so no challenge may be requested.
    EXPECT_TRUE(Writes().empty());
}

struct DesCase {
    const char *name;
    const char *method;
    Bytes password;
    size_t enciphered;  // the credential's length
};

// Padding always adds at least one byte: 0, 2 and 6 bytes all give 8, while 8 bytes give 16. The
// mixed spellings show that the method name is matched without regard to case.
const DesCase kDesCases[] = {
    {"Password", "des", "secret", 8},       {"EmptyPassword", "des", "", 8},
    {"EightBytes", "des", "12345678", 16},  {"Capitals", "DES", "secret", 8},
    {"UnconvertedBytes", "dEs", kSjisA, 8},
};

TEST_F(LoginTest, DesOnVersionOneUsesTheDefaultDeviceKey)
{
    for (const DesCase &c : kDesCases) {
        SCOPED_TRACE(c.name);
        Bytes name, credential;
        // The same Shift-JIS letter serves as name and, in the last case, as password. The name
        // must come out converted and the password untouched, or the device would decipher a
        // different one.
        Split(Build(c.method, kSjisA.c_str(), c.password.c_str()), &name, &credential);
        EXPECT_EQ(name, kUtf8A);
        EXPECT_EQ(credential.size(), c.enciphered);
        EXPECT_EQ(DesDecipher(DefaultDeviceKey(), credential), c.password);
    }
    EXPECT_TRUE(Writes().empty());
}

TEST_F(LoginTest, DesOnVersionTwoUsesAFreshChallengeKey)
{
    SetConnection(2, false);
    for (const DesCase &c : kDesCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script({ChallengeReply(kChallengeA)});
        Bytes name, credential;
        Split(Build(c.method, "user", c.password.c_str()), &name, &credential);
        EXPECT_EQ(name, "user");
        EXPECT_EQ(credential.size(), c.enciphered);
        EXPECT_EQ(DesDecipher(kKeyA, credential), c.password);
        // One request for each block. The transport is reset in the loop, so a block built from
        // the challenge of the previous case would show as an empty list.
        EXPECT_EQ(Writes(), std::vector<std::string>{kChallengeRequest});
        // The challenge used stays in m_Challenge after the call.
        EXPECT_EQ(Bytes(reinterpret_cast<char *>(m_Challenge), 16), kChallengeA);
    }
}

TEST_F(LoginTest, Md5DigestsChallengeAndPassword)
{
    const struct {
        const char *method;
        Bytes password;
    } cases[] = {{"md5", "secret"}, {"Md5", ""}, {"MD5", kSjisA}, {"md5", "12345678"}};
    // The method does not depend on the interface version.
    for (int32_t version : {1, 2}) {
        // DES changes its key with the version, so both versions are run here to show that MD5
        // fetches a challenge on either.
        SetConnection(version, false);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.method) + " " + c.password);
            scripted_transport::Reset();
            Script({ChallengeReply(kChallengeB)});
            // The challenge comes first and the password's unconverted bytes follow; swapped, the
            // digest would differ. With an empty password it covers the challenge alone.
            EXPECT_EQ(Build(c.method, "user", c.password.c_str()),
                      Bytes("user\0", 5) + Md5(kChallengeB + c.password));
            EXPECT_EQ(Writes(), std::vector<std::string>{kChallengeRequest});
        }
    }
}

TEST_F(LoginTest, NoBlockWithoutAUsableChallenge)
{
    // Short delivers 15 bytes of the 16 needed, and Truncated announces 16 but carries 10. Both
    // must fail, or the key would be built partly from bytes that never arrived.
    const struct {
        const char *name;
        ScriptedReply reply;
    } faults[] = {
        {"NotSupported", {WL_OK, Esc("*s261tN")}},
        {"Short", ChallengeReply(kChallengeA.substr(0, 15))},
        {"Truncated", {WL_OK, Esc("*s261t16W") + kChallengeA.substr(0, 10)}},
        {"ReadFails", {WL_E_RESET}},
        {"Cancelled", {WL_CANCELLED}},
    };
    // Version 2 is needed for the DES half of the loop, since version 1 uses the default key and
    // would ask for no challenge.
    SetConnection(2, false);
    for (const char *method : {"des", "md5"}) {
        for (const auto &f : faults) {
            SCOPED_TRACE(std::string(method) + " " + f.name);
            scripted_transport::Reset();
            Script({f.reply});
            EXPECT_EQ(Build(method, "user", "pw"), "<null>");
            // The request went out once and was not repeated, so the missing block is due to the
            // reply and not to an earlier refusal.
            EXPECT_EQ(Writes(), std::vector<std::string>{kChallengeRequest});
        }
    }
}

TEST_F(LoginTest, NoDesBlockOnOtherInterfaceVersions)
{
    // Values on both sides of the two known versions. There is no fallback to the default key or
    // the clear form, and the device is not asked.
    for (int32_t version : {0, 3, -1}) {
        SCOPED_TRACE(version);
        SetConnection(version, false);
        EXPECT_EQ(Build("des", "user", "pw"), "<null>");
    }
    EXPECT_TRUE(Writes().empty());
}

TEST_F(LoginTest, OverlongPasswordsYieldNoBlock)
{
    const std::string longest(kMaxLoginDataPassword, 'p');
    const std::string tooLong(kMaxLoginDataPassword + 1, 'p');
    Bytes name, credential;
    Split(Build("des", "u", longest.c_str()), &name, &credential);
    // Deciphering gives back all of the longest password, so the limit cuts nothing off. One byte
    // more yields no block at all, not a shortened password.
    EXPECT_EQ(DesDecipher(DefaultDeviceKey(), credential), longest);
    EXPECT_EQ(Build("des", "u", tooLong.c_str()), "<null>");
}

}  // namespace
