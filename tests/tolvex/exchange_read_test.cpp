// Reads with retry: while the transport answers "nothing yet", the read asks
// for a 1000 ms wait and asks again with the retry flag set.
#include "Tolvex.h"
#include "exchange_test_fixture.h"

namespace {

using scripted_transport::ReadRetryFlags;
using scripted_transport::Script;

// Checks how SD_Read and SD_Read2 wait for a transport that has nothing yet. The first request
// carries retry flag 0, and each WL_PENDING answer adds one sleep and one request with flag 1,
// until data, a cancel or an error ends the loop. A case therefore lists one flag per request and
// one sleep fewer.
struct ReadCase {
    const char *name;
    std::vector<ScriptedReply> script;
    int32_t result;
    std::vector<int32_t> retryFlags;
    std::vector<uint32_t> sleeps;
};

const ReadCase kReadCases[] = {
    {"AtOnce", {{WL_OK, "abc"}}, WL_OK, {0}, {}},
    {"AfterTwoPending",
     {{WL_PENDING}, {WL_PENDING}, {WL_OK, "abc"}},
     WL_OK,
     {0, 1, 1},
     {1000, 1000}},
    {"CancelledWhileWaiting", {{WL_PENDING}, {WL_CANCELLED}}, WL_CANCELLED, {0, 1}, {1000}},
    {"FailsWhileWaiting", {{WL_PENDING}, {WL_E_TIMEOUT}}, WL_E_TIMEOUT, {0, 1}, {1000}},
};

TEST_F(ExchangeTest, ReadRetriesWhilePending)
{
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        // The sleeps are kept in a list of their own, which has to start empty for the comparison
        // below to hold for one case.
        RecordedSleeps().clear();
        Script(c.script);
        char buffer[8] = {};
        // Goes in as the capacity and comes back as the number of bytes read: 8 in, 3 out for
        // "abc".
        uint32_t count = sizeof buffer;
        EXPECT_EQ(SD_Read(buffer, &count, nullptr), c.result);
        if (c.result == WL_OK) {
            EXPECT_EQ(count, 3u);
            EXPECT_STREQ(buffer, "abc");
        }
        EXPECT_EQ(ReadRetryFlags(), c.retryFlags);
        EXPECT_EQ(RecordedSleeps(), c.sleeps);
        // Every retry asks for the whole capacity again.
        EXPECT_EQ(scripted_transport::ReadCapacities(),
                  std::vector<uint32_t>(c.retryFlags.size(), sizeof buffer));
    }
}

TEST_F(ExchangeTest, ReadNeverDeliversMoreThanTheCapacity)
{
    Script({{WL_OK, "abcdef"}});
    char buffer[4] = {};
    // The capacity is one less than the buffer, so its last byte stays 0 and ends the string. Six
    // bytes then take two reads, and the second must continue at "def" without losing any.
    uint32_t count = 3;
    EXPECT_EQ(SD_Read(buffer, &count, nullptr), WL_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(buffer, "abc");
    count = 3;
    EXPECT_EQ(SD_Read(buffer, &count, nullptr), WL_OK);
    EXPECT_STREQ(buffer, "def");
}

TEST_F(ExchangeTest, HeaderReadRetriesWhilePending)
{
    Script({{WL_PENDING}, {WL_PENDING}, {WL_OK, "hello"}});
    uint32_t size = 0;
    EXPECT_EQ(SD_Read2(5, &size), WL_OK);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(ReadRetryFlags(), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(RecordedSleeps(), (std::vector<uint32_t>{1000, 1000}));

    scripted_transport::Reset();
    Script({{WL_CANCELLED}});
    EXPECT_EQ(SD_Read2(5, &size), WL_CANCELLED);
}

}  // namespace
