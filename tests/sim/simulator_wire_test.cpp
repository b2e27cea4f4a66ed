// The simulator over real sockets, driven by a bare client: frames in and
// out, the transcript, garbage, broken framing, faults, addresses and stop.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "frame_bytes.h"
#include "loopback_listener.h"
#include "raw_client.h"
#include "sim_test_support.h"

namespace {

using mfpsim::Direction;
using mfpsim::Fault;
using mfpsim::FaultAction;
using mfpsim::Simulator;
using mfpsim::TranscriptEntry;

// A bare client talks to a running simulator over a socket, and the tests compare the frames it
// gets back, and often the transcript, with exact bytes. A test usually starts a simulator,
// connects a RawClient to its address, then sends a request and reads the reply before going on,
// which keeps the order of events fixed. Faults come from the scenario or from AddFault, and must
// be in place before the request whose reply they are to change. The helper here sets only the
// action, so each test adds just the selectors and limits it is about.
Fault MakeFault(FaultAction action)
{
    Fault fault;
    fault.action = action;
    return fault;
}

// The replies used throughout follow from this: *s21004E asks for code 1042 and gets d2, *s21005E
// asks for code 1043 and gets d7, and *s258U gets the five bytes given in hex.
const char kScenario[] = R"({"inquiries": {"1042": 2, "1043": 7},
                             "uploads": {"258": {"hex": "0102030405"}}})";

TEST(SimulatorWire, ExchangesAndTheTranscriptHoldsBothSides)
{
    auto sim = StartSimulator(ScenarioOf(kScenario));
    ASSERT_TRUE(sim);
    RawClient client(sim->address(), mfpsim::kPlainPort);
    ASSERT_TRUE(client.connected());

    // The data holds a zero byte, so its length of 5 is given explicitly; it has to match the
    // count in *w5L.
    const std::string login = Esc("*w5L") + std::string("ab\0cd", 5);
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    EXPECT_EQ(client.ReadReply(), Esc("*s21004d2V"));
    ASSERT_TRUE(client.Send(login));
    EXPECT_EQ(client.ReadReply(), Esc("*s20102r1V"));
    ASSERT_TRUE(client.Send(Esc("*s258U")));
    EXPECT_EQ(client.ReadReply(), Esc("*s258t5W\x01\x02\x03\x04\x05"));

    // Read right after the last reply has arrived, so the count of six relies on a reply being in
    // the transcript by the time the client has it.
    const std::vector<TranscriptEntry> entries = sim->transcript().Entries();
    // Guards the loop below, which indexes entries by the size of the expected list.
    ASSERT_EQ(entries.size(), 6u);
    const std::vector<std::pair<Direction, std::string>> expected = {
        {Direction::Received, Esc("*s21004E")},
        {Direction::Sent, Esc("*s21004d2V")},
        {Direction::Received, login},
        {Direction::Sent, Esc("*s20102r1V")},
        {Direction::Received, Esc("*s258U")},
        {Direction::Sent, Esc("*s258t5W\x01\x02\x03\x04\x05")},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].direction, expected[i].first) << i;
        EXPECT_EQ(entries[i].payload, expected[i].second) << i;
        EXPECT_EQ(entries[i].connection, 1u);
    }
}

TEST(SimulatorWire, TheTranscriptLimitOfTheOptionsHolds)
{
    // Started directly rather than through StartSimulator, which passes default options.
    mfpsim::SimulatorOptions options;
    options.transcriptLimit = 0;  // as the mfpsim program runs
    std::string problem;
    auto sim = Simulator::Start(ScenarioOf(kScenario), options, &problem);
    ASSERT_TRUE(sim) << problem;
    RawClient client(sim->address(), mfpsim::kPlainPort);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    EXPECT_EQ(client.ReadReply(), Esc("*s21004d2V"));
    EXPECT_TRUE(sim->transcript().Entries().empty());
    // Received requests are counted even when no entry is kept, so waiting still works with a
    // limit of 0. The zero timeout is enough because the reply read above shows that the request
    // has arrived.
    EXPECT_TRUE(sim->transcript().WaitForReceived(1, std::chrono::milliseconds(0)));
}

TEST(SimulatorWire, GarbageGetsAGrammarBreakingReplyAndServiceGoesOn)
{
    auto sim = StartSimulator(ScenarioOf(kScenario));
    ASSERT_TRUE(sim);
    RawClient client(sim->address(), mfpsim::kPlainPort);
    ASSERT_TRUE(client.connected());
    // Each of these travels in a well-formed frame, so only the content is bad and the connection
    // survives. The cases are stray bytes, a command without its escape byte, an unknown final
    // letter, a count of 99 with only five bytes behind it, and an empty payload, which is
    // answered too.
    const std::string garbage[] = {std::string("\0\xff\x1b\x1b*s", 6), "*s21004E", Esc("*s21004Q"),
                                   Esc("*w99L") + "short", std::string()};
    for (const std::string &bytes : garbage) {
        ASSERT_TRUE(client.Send(bytes));
        EXPECT_EQ(client.ReadReply(), Esc("!?"));
    }
    // Sent on the same connection, to show that the five bad requests left it in step.
    ASSERT_TRUE(client.Send(Esc("*s21005E")));
    EXPECT_EQ(client.ReadReply(), Esc("*s21005d7V"));
}

TEST(SimulatorWire, ABrokenFrameHeaderDropsTheConnectionAndTheNextIsServed)
{
    auto sim = StartSimulator(ScenarioOf(kScenario));
    ASSERT_TRUE(sim);
    // A header is eight bytes: the marker QL, a type, a reserved byte and a four-byte length, high
    // byte first. So 7f 00 00 00 announces 2130706432 bytes, and the last row announces one byte
    // on a cancel frame.
    const std::string brokenHeaders[] = {
        std::string("XL\0\0\0\0\0\1", 8),            // marker
        std::string("QL\x07\0\0\0\0\0", 8),          // type
        std::string("QL\0\x01\0\0\0\0", 8),          // reserved byte
        std::string("QL\0\0\x7f\0\0\0", 8),          // length above the limit
        std::string("QL\x01\0\0\0\0\x01", 8) + "x",  // cancel with a payload
    };
    for (const std::string &header : brokenHeaders) {
        // A new client for each header, since the simulator closes the connection on the first bad
        // one.
        RawClient client(sim->address(), mfpsim::kPlainPort);
        ASSERT_TRUE(client.connected());
        // SendRaw puts the bytes on the wire as they are; Send would wrap them in a valid frame.
        ASSERT_TRUE(client.SendRaw(header));
        std::string rest;
        EXPECT_TRUE(client.ReadUntilClosed(&rest));
        // Nothing is sent before the close, not even the reply that bad content in a good frame
        // gets.
        EXPECT_EQ(rest, "");
    }
    RawClient next(sim->address(), mfpsim::kPlainPort);
    ASSERT_TRUE(next.connected());
    ASSERT_TRUE(next.Send(Esc("*s21004E")));
    EXPECT_EQ(next.ReadReply(), Esc("*s21004d2V"));
    const std::vector<TranscriptEntry> entries = sim->transcript().Entries();
    // back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(entries.empty());
    // The five dropped connections used numbers 1 to 5, so numbering goes on across them and the
    // sixth is the one served.
    EXPECT_EQ(entries.back().connection, 6u);
}

// Faults that end the connection: the exact bytes the client gets before
// the close.
struct ClosingFaultCase {
    const char *name;
    Fault fault;
    std::string request;
    // Raw bytes as they come off the socket, frame header included, not just a payload.
    std::string bytesBeforeClose;
};

TEST(SimulatorWire, FaultsThatCloseTheConnection)
{
    // The byte count of CloseAfter runs from the start of the frame, so 5 ends inside the
    // eight-byte header.
    Fault closeAfter5 = MakeFault(FaultAction::CloseAfter);
    closeAfter5.bytes = 5;
    Fault closeAfter20 = MakeFault(FaultAction::CloseAfter);
    closeAfter20.bytes = 20;
    // Leaves the byte count at its default and is used with a command that has no reply, which
    // shows that the close does not depend on there being one.
    Fault closeAtOnce = MakeFault(FaultAction::CloseAfter);
    Fault truncate3 = MakeFault(FaultAction::Truncate);
    // Truncate counts payload bytes only: the whole header goes out first and still announces the
    // full length.
    truncate3.bytes = 3;
    Fault truncateTooMany = MakeFault(FaultAction::Truncate);
    // Far more than the 11 payload bytes of the reply; the cut is then made one byte before the
    // end, so 10 of them arrive.
    truncateTooMany.bytes = 1000;

    const std::string reply = FrameBytes(Esc("*s21004d2V"));
    const ClosingFaultCase cases[] = {
        {"close inside the header", closeAfter5, Esc("*s21004E"), reply.substr(0, 5)},
        {"close inside the payload", closeAfter20, Esc("*s21004E"), reply.substr(0, 20)},
        {"close on a command without reply", closeAtOnce, Esc("E"), ""},
        // The header announces 11 bytes; 3 follow.
        {"truncate", truncate3, Esc("*s21004E"), reply.substr(0, kFrameHeaderSize + 3)},
        // Never the whole payload, or it would not be cut.
        {"truncate asks for too many", truncateTooMany, Esc("*s21004E"),
         reply.substr(0, reply.size() - 1)},
    };
    for (const ClosingFaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh simulator for each case, because these faults have no limit on their uses and
        // would still act in the next one.
        auto sim = StartSimulator(ScenarioOf(kScenario));
        ASSERT_TRUE(sim);
        sim->AddFault(c.fault);
        RawClient client(sim->address(), mfpsim::kPlainPort);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.Send(c.request));
        std::string bytes;
        EXPECT_TRUE(client.ReadUntilClosed(&bytes));
        EXPECT_EQ(bytes, c.bytesBeforeClose);
    }
}

TEST(SimulatorWire, FaultsThatReplaceOrHoldTheReply)
{
    // One connection serves all four faults in turn. Each has times set to 1, so it is used up
    // before the next is added and cannot take the later request.
    auto sim = StartSimulator(ScenarioOf(kScenario));
    ASSERT_TRUE(sim);
    RawClient client(sim->address(), mfpsim::kPlainPort);
    ASSERT_TRUE(client.connected());
    FrameType type = FRAME_DATA;
    std::string payload;

    Fault malformed = MakeFault(FaultAction::Malformed);
    malformed.times = 1;
    sim->AddFault(malformed);
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    // ReadFrame hands back the frame type, which is what tells a malformed data frame from the
    // cancel frame further down.
    ASSERT_TRUE(client.ReadFrame(&type, &payload));
    EXPECT_EQ(type, FRAME_DATA);
    EXPECT_EQ(payload, Esc("!?"));

    Fault cancel = MakeFault(FaultAction::Cancel);
    cancel.times = 1;
    sim->AddFault(cancel);
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    ASSERT_TRUE(client.ReadFrame(&type, &payload));
    EXPECT_EQ(type, FRAME_CANCEL);
    // The payload still holds the malformed reply from before, so this also checks that it was
    // replaced by an empty one.
    EXPECT_EQ(payload, "");

    // A stalled reply never comes: the next request's reply is the next frame.
    Fault stall = MakeFault(FaultAction::Stall);
    stall.code = 1042;
    stall.times = 1;
    sim->AddFault(stall);
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    // Sent without reading first, as waiting for the stalled reply would block. This request is
    // for code 1043, which the fault does not select.
    ASSERT_TRUE(client.Send(Esc("*s21005E")));
    EXPECT_EQ(client.ReadReply(), Esc("*s21005d7V"));

    // A delay holds the reply back but does not change it.
    Fault delay = MakeFault(FaultAction::Delay);
    // Kept short because only the content is checked here, not how long the reply took.
    delay.ms = 1;
    delay.times = 1;
    sim->AddFault(delay);
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    EXPECT_EQ(client.ReadReply(), Esc("*s21004d2V"));
}

// Which replies a fault selects: a malformed reply marks each hit.
struct SelectorCase {
    const char *name;
    Fault fault;
    // Requests with the replies they should get, sent in this order over one connection; the order
    // matters to the faults that count.
    std::vector<std::pair<std::string, std::string>> exchanges;
};

TEST(SimulatorWire, FaultSelectors)
{
    const std::string bad = Esc("!?");
    const std::string version = Esc("*s21004d2V");
    const std::string upload = Esc("*s258t5W\x01\x02\x03\x04\x05");
    Fault once = MakeFault(FaultAction::Malformed);
    once.times = 1;
    Fault second = MakeFault(FaultAction::Malformed);
    // Has no limit on uses, yet the third request gets its normal reply: the number picks the
    // second request alone, not everything from there on.
    second.request = 2;
    Fault byKind = MakeFault(FaultAction::Malformed);
    // The 259 request comes first and gets its ordinary tN reply, which shows that other upload
    // kinds are passed over.
    byKind.uploadKind = 258;
    Fault byCode = MakeFault(FaultAction::Malformed);
    // Without a limit on uses the fault hits the first and third requests, and the upload between
    // them goes through.
    byCode.code = 1042;
    const SelectorCase cases[] = {
        {"times 1", once, {{Esc("*s21004E"), bad}, {Esc("*s21004E"), version}}},
        {"second frame",
         second,
         {{Esc("*s21004E"), version}, {Esc("*s21004E"), bad}, {Esc("*s21004E"), version}}},
        {"upload kind",
         byKind,
         {{Esc("*s259U"), Esc("*s259tN")}, {Esc("*s258U"), bad}, {Esc("*s21004E"), version}}},
        {"code, every time",
         byCode,
         {{Esc("*s21004E"), bad}, {Esc("*s258U"), upload}, {Esc("*s21004E"), bad}}},
    };
    for (const SelectorCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new simulator starts the request count and the fault list afresh for each case.
        auto sim = StartSimulator(ScenarioOf(kScenario));
        ASSERT_TRUE(sim);
        sim->AddFault(c.fault);
        RawClient client(sim->address(), mfpsim::kPlainPort);
        ASSERT_TRUE(client.connected());
        for (const auto &exchange : c.exchanges) {
            ASSERT_TRUE(client.Send(exchange.first));
            // Dropping the first character removes the escape byte, so the failure message prints
            // cleanly.
            EXPECT_EQ(client.ReadReply(), exchange.second) << exchange.first.substr(1);
        }
    }
}

TEST(SimulatorWire, FaultsFromTheScenario)
{
    // The fault is part of the scenario here and has to act like one given to AddFault: the first
    // reply is replaced, and the second is normal because its single use is spent.
    auto sim = StartSimulator(ScenarioOf(R"({"inquiries": {"1042": 2},
        "faults": [{"action": "cancel", "code": 1042, "times": 1}]})"));
    ASSERT_TRUE(sim);
    RawClient client(sim->address(), mfpsim::kPlainPort);
    ASSERT_TRUE(client.connected());
    FrameType type = FRAME_DATA;
    std::string payload;
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    ASSERT_TRUE(client.ReadFrame(&type, &payload));
    EXPECT_EQ(type, FRAME_CANCEL);
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    EXPECT_EQ(client.ReadReply(), Esc("*s21004d2V"));
}

TEST(SimulatorWire, ACancelFrameFromTheClientIsRecordedAndNotAnswered)
{
    auto sim = StartSimulator(ScenarioOf(kScenario));
    ASSERT_TRUE(sim);
    RawClient client(sim->address(), mfpsim::kPlainPort);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send("", FRAME_CANCEL));
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    // An answer to the cancel frame would be read here in place of this reply.
    EXPECT_EQ(client.ReadReply(), Esc("*s21004d2V"));
    const std::vector<TranscriptEntry> entries = sim->transcript().Entries();
    // One entry for the cancel frame, one for the request and one for its reply.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, FRAME_CANCEL);
    EXPECT_EQ(entries[0].direction, Direction::Received);
}

TEST(SimulatorWire, EachSimulatorHasALoopbackAddressOfItsOwn)
{
    auto first = StartSimulator(ScenarioOf(kScenario));
    // Gives code 1042 a different value from the first simulator's 2, so each reply shows which of
    // them sent it.
    auto second = StartSimulator(ScenarioOf(R"({"inquiries": {"1042": 1}})"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->address(), second->address());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(first->address().rfind("127.", 0), 0u);
    EXPECT_EQ(first->plainPortName(), first->address() + ":59158");
    EXPECT_EQ(first->tlsPortName(), first->address() + ":59159");
    RawClient one(first->address(), mfpsim::kPlainPort);
    RawClient two(second->address(), mfpsim::kPlainPort);
    // Both requests are under way before either reply is read, so the two simulators must serve
    // side by side.
    ASSERT_TRUE(one.Send(Esc("*s21004E")) && two.Send(Esc("*s21004E")));
    EXPECT_EQ(one.ReadReply(), Esc("*s21004d2V"));
    EXPECT_EQ(two.ReadReply(), Esc("*s21004d1V"));
}

TEST(SimulatorWire, AddressesOutsideLoopbackOrTakenAreRefused)
{
    std::string problem;
    mfpsim::SimulatorOptions options;
    options.address = "10.1.2.3";
    EXPECT_EQ(Simulator::Start(ScenarioOf("{}"), options, &problem), nullptr);
    EXPECT_NE(problem.find("127.0.0.0/8"), std::string::npos) << problem;

    // Has to stay alive until the second attempt below, since its running is what makes the
    // address taken.
    auto first = StartSimulator(ScenarioOf("{}"));
    ASSERT_TRUE(first);
    options.address = first->address();
    EXPECT_EQ(Simulator::Start(ScenarioOf("{}"), options, &problem), nullptr);
    EXPECT_NE(problem.find(first->address()), std::string::npos) << problem;
}

TEST(SimulatorWire, StoppingWithAClientConnectedAndARequestStalledReturns)
{
    auto sim = StartSimulator(ScenarioOf(kScenario));
    ASSERT_TRUE(sim);
    // No limit and no selector, so the only request sent is held without a reply.
    sim->AddFault(MakeFault(FaultAction::Stall));
    RawClient client(sim->address(), mfpsim::kPlainPort);
    RawClient idle(sim->address(), mfpsim::kTlsPort);  // never starts its handshake
    ASSERT_TRUE(client.connected() && idle.connected());
    ASSERT_TRUE(client.Send(Esc("*s21004E")));
    // Waits until the request has been received, so that the stop below meets a request in
    // progress. Without the wait the simulator could be gone before it had read anything.
    ASSERT_TRUE(
        sim->transcript().WaitForReceived(1, std::chrono::milliseconds(RawClient::kGuardMs)));
    // Destroying the simulator is the step under test: it must return despite the held reply and
    // the open TLS connection, and a failure would show as a hang here.
    sim.reset();
    std::string rest;
    EXPECT_TRUE(client.ReadUntilClosed(&rest));
    // The held reply is dropped at the stop rather than sent late.
    EXPECT_EQ(rest, "");
}

}  // namespace
