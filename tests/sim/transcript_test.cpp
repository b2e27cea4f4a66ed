// The transcript's bound: a simulator that runs for days keeps a ring of its
// latest frames, or none, while the count of frames received goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "transcript.h"

namespace {

using mfpsim::Direction;
using mfpsim::Transcript;
using mfpsim::TranscriptEntry;

TranscriptEntry Sent(const std::string &payload)
{
    return {Direction::Sent, FRAME_DATA, payload, 1};
}

TEST(Transcript, UnboundedKeepsEveryFrame)
{
    Transcript transcript;
    for (int i = 0; i < 100; ++i)
        transcript.Add(Sent(std::string(1000, 'x')));
    EXPECT_EQ(transcript.Entries().size(), 100u);
}

TEST(Transcript, ALimitKeepsTheLatestFramesWithinIt)
{
    Transcript transcript;
    const size_t entry = 1000 + Transcript::kEntryOverhead;
    transcript.SetByteLimit(3 * entry);
    for (int i = 0; i < 10; ++i)
        transcript.Add(Sent(std::string(1000, static_cast<char>('a' + i))));
    const std::vector<std::string> sent = transcript.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0][0], 'h');
    EXPECT_EQ(sent[2][0], 'j');
    // A frame larger than the whole limit is not kept, and drops nothing.
    transcript.Add(Sent(std::string(4 * entry, 'z')));
    EXPECT_EQ(transcript.Sent().size(), 3u);
}

TEST(Transcript, LimitZeroKeepsNothingButCountsWhatCame)
{
    Transcript transcript;
    transcript.SetByteLimit(0);
    transcript.Add({Direction::Received, FRAME_DATA, "request", 1});
    transcript.Add({Direction::Received, FRAME_DATA, "", 1});
    EXPECT_TRUE(transcript.Entries().empty());
    EXPECT_TRUE(transcript.WaitForReceived(2, std::chrono::milliseconds(0)));
}

TEST(Transcript, ALimitSetLaterDropsTheOldest)
{
    Transcript transcript;
    transcript.Add(Sent("old"));
    transcript.Add(Sent("new"));
    transcript.SetByteLimit(3 + Transcript::kEntryOverhead);
    EXPECT_EQ(transcript.Sent(), std::vector<std::string>{"new"});
}

}  // namespace
