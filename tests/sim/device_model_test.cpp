// The device model's answers, told as conversations: each case is a scenario
// and the requests with the exact replies the device gives, in order, so the
// state that requests change (the error stack) shows in the later replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_model.h"
#include "sim_test_support.h"

namespace {

using mfpsim::DeviceModel;
using mfpsim::OutFrame;

struct Step {
    std::string request;
    // The payload of the one data frame answered; kNoReply for none.
    std::string reply;
};

const std::string kNoReply = "(no reply)";

struct Conversation {
    const char *name;
    const char *scenario;
    std::vector<Step> steps;
};

void ExpectConversation(const Conversation &c)
{
    SCOPED_TRACE(c.name);
    DeviceModel model(ScenarioOf(c.scenario));
    for (const Step &step : c.steps) {
        const std::vector<OutFrame> frames = model.Answer(mfpsim::ParseRequest(
            reinterpret_cast<const uint8_t *>(step.request.data()), step.request.size()));
        if (step.reply == kNoReply) {
            EXPECT_TRUE(frames.empty()) << "request " << step.request.substr(1);
            continue;
        }
        ASSERT_EQ(frames.size(), 1u) << "request " << step.request.substr(1);
        EXPECT_EQ(frames[0].type, FRAME_DATA);
        EXPECT_EQ(frames[0].payload, step.reply) << "request " << step.request.substr(1);
    }
}

const Conversation kConversations[] = {
    {"number, negative number and text inquiries",
     R"({"inquiries": {"1042": 2, "44": -3, "60": "MFP-1", "1000": {"hex": "00ff"}}})",
     {
         {Esc("*s21004E"), Esc("*s21004d2V")},
         {Esc("*s25E"), Esc("*s25d-3V")},
         // A text on an 'E' template keeps the 'E', so its reply letter is 'd'.
         {Esc("*s4E"), Esc("*s4d5WMFP-1")},
         {Esc("*s20106R"), Esc("*s20106p2W") + std::string("\0\xff", 2)},
     }},
    {"codes the scenario does not list are not supported",
     R"({})",
     {
         {Esc("*s21004E"), Esc("*s21004dN")},
         {Esc("*s10323E"), Esc("*s10323dN")},
         {Esc("*s999U"), Esc("*s999tN")},
     }},
    {"acknowledgements: accepted by default, refused, not supported",
     R"({"acks": {"1000": 0, "1001": null}})",
     {
         {Esc("*a300R"), Esc("*s10323r1V")},
         {Esc("*z1D"), Esc("*s20106r0V")},
         {Esc("*z5L"), Esc("*s20107rN")},
         // An 'E' inquiry template answers the acknowledgement with 'd'.
         {Esc("*f1C"), Esc("*s1045d1V")},
         // Logins and data commands are acknowledged on their own rows.
         {Esc("*w2L") + "ab", Esc("*s20102r1V")},
         {Esc("*w2A") + "ab", Esc("*s20109r1V")},
         {Esc("*h3p2B") + "pw", Esc("*s21100r1V")},
     }},
    {"commands the library reads no acknowledgement for",
     R"({})",
     {
         {Esc("E"), kNoReply},
         {Esc("*f0X"), kNoReply},
         {Esc("*f0Y"), kNoReply},
         {Esc("*f2550P"), kNoReply},
         {Esc("*f3300Q"), kNoReply},
         {Esc("*w0S"), kNoReply},
         {Esc("*w1S"), kNoReply},
         {Esc("*u0S"), kNoReply},  // a row without an inquiry
     }},
    {"a refusal pushes its error; depth and current error read it",
     R"({"acks": {"1000": 0, "1008": 0}, "refusal_errors": {"1008": 10020}})",
     {
         {Esc("*s257E"), Esc("*s257d0V")},
         {Esc("*s259E"), Esc("*s259dN")},
         {Esc("*z1D"), Esc("*s20106r0V")},
         {Esc("*s257E"), Esc("*s257d1V")},
         {Esc("*s259E"), Esc("*s259d10001V")},
         {Esc("*z3M"), Esc("*s20108r0V")},
         {Esc("*s257E"), Esc("*s257d2V")},
         // The newest error, and reading it does not remove it.
         {Esc("*s259E"), Esc("*s259d10020V")},
         {Esc("*s259E"), Esc("*s259d10020V")},
         // Clear errors answers 0 and empties the stack.
         {Esc("*s20114E"), Esc("*s20114d0V")},
         {Esc("*s257E"), Esc("*s257d0V")},
     }},
    {"a reset empties the error stack",
     R"({"error_stack": [3, 4], "refusal_error": 777})",
     {
         {Esc("*s257E"), Esc("*s257d2V")},
         {Esc("*s259E"), Esc("*s259d4V")},
         {Esc("E"), kNoReply},
         {Esc("*s257E"), Esc("*s257d0V")},
     }},
    {"uploads: plain, counted, with an argument",
     R"({"uploads": {"258": {"hex": "0102"},
                     "257": {"text": "box", "counted": true, "count": 2, "total": 5},
                     "302:1": {"text": "", "counted": true, "count": 0, "total": 0},
                     "259": {"text": "MFP", "size": 6}}})",
     {
         {Esc("*s258U"), Esc("*s258t2W\x01\x02")},
         {Esc("*s257U"), Esc("*s257t3:2/5Wbox")},
         {Esc("*s302:1U"), Esc("*s302:1t0:0/0W")},
         {Esc("*s302:2U"), Esc("*s302:2tN")},
         {Esc("*s259U"), Esc("*s259t6WMFP") + std::string(3, '\0')},
     }},
    {"requests the device cannot read get a reply that breaks the grammar",
     R"({})",
     {
         {"hello", Esc("!?")},
         {Esc("*w3L") + "ab", Esc("!?")},
         {Esc("*s99999E"), Esc("!?")},
         {"", Esc("!?")},
     }},
};

TEST(DeviceModel, Conversations)
{
    for (const Conversation &c : kConversations)
        ExpectConversation(c);
}

TEST(DeviceModel, AskingForTheAcknowledgementReadsTheScenariosValue)
{
    DeviceModel model(ScenarioOf(R"({"acks": {"8": 0}})"));
    const std::string ask = Esc("*s10323C");
    const std::vector<OutFrame> frames = model.Answer(
        mfpsim::ParseRequest(reinterpret_cast<const uint8_t *>(ask.data()), ask.size()));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload, Esc("*s10323r0V"));
    // Only a refused command pushes an error, not the question.
    EXPECT_TRUE(model.errorStack().empty());
}

}  // namespace
