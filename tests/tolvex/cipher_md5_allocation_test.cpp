// CMd5::SimpleDigest when allocations fail, OpenSSL's own included (the test
// build's allocation hook): each allocation of a digest fails in turn, and
// the result is null or the right digest, never a crash. Run in a process of
// its own, before anything else of OpenSSL: the first failures hit OpenSSL's
// one-time set-up, which then stays failed, and every later digest must be
// null rather than work on the half-made state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "allocation_hook.h"
#include "cipher_md5.h"

namespace {

// MD5("abc"), RFC 1321 appendix A.5.
const uint8_t kAbcDigest[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};

constexpr uint64_t kMostAllocations = 100000;

TEST(CipherMd5Allocation, EveryFailedAllocationGivesNullOrTheDigest)
{
    ASSERT_TRUE(OpenSslAllocationsHooked());
    const uint8_t message[] = {'a', 'b', 'c'};
    uint64_t failedRuns = 0;
    for (uint64_t n = 1; n <= kMostAllocations; ++n) {
        int32_t length = -1;
        FailAllocation(n);
        uint8_t *digest = CMd5::SimpleDigest("md5", message, sizeof message, &length);
        const bool failed = DisarmAllocationHook();
        if (digest != nullptr) {
            EXPECT_EQ(length, 16);
            EXPECT_EQ(std::memcmp(digest, kAbcDigest, sizeof kAbcDigest), 0);
            std::free(digest);
        } else {
            EXPECT_EQ(length, -1) << "allocation " << n;
        }
        if (!failed) {
            EXPECT_GT(failedRuns, 0u);
            return;
        }
        ++failedRuns;
    }
    ADD_FAILURE() << "still allocating after " << kMostAllocations << " allocations";
}

}  // namespace
