// The active job query as a driver uses it, through the exported calls over
// the real transport, against devices whose reply does not match what it
// announces: the values come from the bytes that arrived, at once, and the
// link stays usable for the next exchange and the disconnect's logout.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Tolvex.h"
#include "host/win32.h"
#include "tolvex_session.h"

namespace {

constexpr uint32_t kStallLimitMs = 3000;
constexpr size_t kJobRecordSize = sizeof(ACTIVEJOBINFO);

// Job records whose ID (the first 32 bits, little-endian) is 42.
std::string JobBytes(size_t size)
{
    std::string bytes(size, '\x11');
    bytes.replace(0, 4, std::string("\x2a\x00\x00\x00", 4));
    return bytes;
}

class ActiveJobEndToEnd : public TolvexSession {
protected:
    // The default device whose answer to the current job query (302:2) is
    // the counted record of size bytes announcing announced bytes.
    void ConnectTo(size_t size, size_t announced)
    {
        registry_.load(SessionRegistry(50, "", "", kStallLimitMs));
        mfpsim::Scenario scenario = mfpsim::DefaultScenario();
        mfpsim::UploadRecord record;
        record.bytes = JobBytes(size);
        record.counted = true;
        record.count = static_cast<int32_t>(announced / kJobRecordSize);
        record.total = record.count;
        record.announced = announced;
        scenario.uploads["302:2"] = record;
        ASSERT_TRUE(StartDevice(std::move(scenario)));
        uint32_t error = 0;
        ASSERT_EQ(Connect(false, "demo", "demo", nullptr, nullptr, &error), 1);
    }

    // The next exchange and the disconnect's logout still reach the device.
    void ExpectTheLinkUsable()
    {
        uint32_t boxes = 0;
        EXPECT_EQ(SD_GetNumberOfBoxes(&boxes), S_OK);
        EXPECT_EQ(boxes, 2u);
        sim_->transcript().Clear();
        EXPECT_EQ(SD_DisconnectDevice(), 0);
        ASSERT_TRUE(WaitForRequests(1));
        EXPECT_EQ(Requests().at(0), Esc("*w-1L"));
    }
};

TEST_F(ActiveJobEndToEnd, ShortReplyIsTakenAsItArrived)
{
    // 1198 bytes (two jobs) announced, 300 sent: the rest never comes.
    ConnectTo(300, 1198);
    const struct {
        const char *name;
        int32_t (*call)();
        int32_t expected;
    } cases[] = {
        {"SD_GetJobID", SD_GetJobID, 42},
        // The page number (offset 554) is beyond the bytes that came.
        {"SD_GetPageNum", SD_GetPageNum, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.call(), c.expected);
        // Not a wait for bytes that never come.
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(kStallLimitMs));
    }

    ACTIVEJOBINFO jobs[2] = {};
    int32_t num = 2;
    EXPECT_EQ(SD_GetActiveJob(2, &num, jobs), S_OK);
    EXPECT_EQ(num, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(jobs), 300), JobBytes(300));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(jobs) + 300, 2 * kJobRecordSize - 300),
              std::string(2 * kJobRecordSize - 300, '\0'));
    ExpectTheLinkUsable();
}

TEST_F(ActiveJobEndToEnd, LongReplyLeavesNothingForTheNextExchange)
{
    // Five jobs for a caller who holds one: the rest of the frame is dropped.
    ConnectTo(5 * kJobRecordSize, 5 * kJobRecordSize);
    EXPECT_EQ(SD_GetJobID(), 42);
    ExpectTheLinkUsable();
}

}  // namespace
