// Registry values kept enciphered with the application key.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cipher_des.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The same key as in the text loaded by SetUp, written here without its root because RegOpenKeyExA
// takes HKEY_CURRENT_USER separately.
const char kTestKey[] = "Software\\NORDVALE\\QuartoCipherTest";

// The order of the members matters: registry_ is built from dir_, so dir_ has to be declared first
// and is destroyed after it.
class CipherRegistryValue : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry_.load("Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_CURRENT_USER\\Software\\NORDVALE\\QuartoCipherTest]\n"
                       "\"Plain\"=hex:01,02,03,04,05\n");
        ASSERT_EQ(ERROR_SUCCESS,
                  RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_ALL_ACCESS, &key_));
    }
    void TearDown() override
    {
        // googletest runs TearDown even when the ASSERT in SetUp failed, and then key_ may still
        // be null.
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }

    // Stores value as "Secret" and reads it back with the given capacity.
    LSTATUS StoreAndQuery(const Bytes &value, uint32_t capacity, Bytes &out, uint32_t &count)
    {
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_EQ(ERROR_SUCCESS, cipher_.RegSetEncryptedValue(key_, "Secret", value.data(),
                                                              static_cast<uint32_t>(value.size())));
        out.assign(capacity + 1, 0xEE);  // one guard byte past the capacity
        // On the way in count is the room in out; after a successful query it is the length of the
        // value.
        count = capacity;
        return cipher_.RegQueryEncryptedValue(key_, "Secret", out.data(), &count);
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    HKEY key_ = nullptr;
    CDesEncrypt cipher_;
};

struct RoundTripCase {
    const char *name;
    Bytes value;
};

TEST_F(CipherRegistryValue, RoundTripGivesTheBytesAndAZero)
{
    const RoundTripCase cases[] = {
        {"text", {'s', 'e', 'c', 'r', 'e', 't'}},
        {"zero bytes inside", {0x41, 0x00, 0x42, 0x00}},
        {"a whole block", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"empty", {}},
    };
    for (const RoundTripCase &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        uint32_t count = 0;
        // One byte more than the value, for the zero the query appends: "secret" needs 7. Then
        // count comes back as 6, out[6] is the zero and out[7] the guard byte.
        const uint32_t capacity = static_cast<uint32_t>(c.value.size()) + 1;
        ASSERT_EQ(ERROR_SUCCESS, StoreAndQuery(c.value, capacity, out, count));
        EXPECT_EQ(c.value.size(), count);
        EXPECT_EQ(c.value, Bytes(out.begin(), out.begin() + count));
        EXPECT_EQ(0, out[count]);
        EXPECT_EQ(0xEE, out[capacity]);
    }
}

TEST_F(CipherRegistryValue, StoredFormIsEncipheredBinary)
{
    const Bytes value = {'p', 'i', 'n', '1', '2', '3', '4'};
    ASSERT_EQ(ERROR_SUCCESS, cipher_.RegSetEncryptedValue(key_, "Secret", value.data(),
                                                          static_cast<uint32_t>(value.size())));
    DWORD type = 0;
    DWORD size = 64;
    Bytes stored(size);
    ASSERT_EQ(ERROR_SUCCESS,
              RegQueryValueExA(key_, "Secret", nullptr, &type, stored.data(), &size));
    EXPECT_EQ(REG_BINARY, type);
    // Seven bytes of value are stored as 8, one whole cipher block, so the stored size differs
    // from the size given.
    EXPECT_EQ(8u, size);
    EXPECT_NE(value, Bytes(stored.begin(), stored.begin() + 7));
}

TEST_F(CipherRegistryValue, SmallBufferIsRefusedUntouched)
{
    const Bytes value = {0x41, 0x00, 0x42, 0x00};
    Bytes out;
    uint32_t count = 0;
    // Room for the value but not for its terminating zero.
    EXPECT_EQ(ERROR_MORE_DATA, StoreAndQuery(value, 4, out, count));
    // The refused query reports the room it needs, 4 bytes of value and 1 for the zero, so a
    // caller can retry with a larger buffer.
    EXPECT_EQ(5u, count);
    EXPECT_EQ(Bytes(5, 0xEE), out);
}

// "Plain" was loaded as five raw bytes that never went through the cipher. The query has to refuse
// them and leave both the buffer and the count as they were.
TEST_F(CipherRegistryValue, ValueThatIsNotEncipheredIsRefused)
{
    Bytes out(32, 0xEE);
    // One less than the size of out, so the last byte serves as a guard.
    uint32_t count = 31;
    EXPECT_EQ(ERROR_INVALID_DATA,
              cipher_.RegQueryEncryptedValue(key_, "Plain", out.data(), &count));
    EXPECT_EQ(31u, count);
    EXPECT_EQ(Bytes(32, 0xEE), out);
}

TEST_F(CipherRegistryValue, RegistryErrorsPassThrough)
{
    Bytes out(8);
    uint32_t count = 8;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              cipher_.RegQueryEncryptedValue(key_, "Missing", out.data(), &count));
    // The missing count is reported even though the value is missing as well, so the parameter
    // check decides the result before the registry lookup does.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              cipher_.RegQueryEncryptedValue(key_, "Missing", out.data(), nullptr));
    // A null pointer is refused here because the length is 4; the empty round trip stores a value
    // of length 0.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, cipher_.RegSetEncryptedValue(key_, "Secret", nullptr, 4));
}

}  // namespace
