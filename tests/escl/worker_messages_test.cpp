// The messages between the gateway and its workers: each read back as
// written, and what a worker gone wrong could send refused.
#include "worker_messages.h"

#include <gtest/gtest.h>

namespace {

// Encodes each kind of message as text and decodes it again with DecodeWorkerMessage, which fills
// one WorkerMessage. The message's kind tells which of its other fields the decoding has set, so
// the tests check the kind before the content. A last table holds texts that must be refused.
TEST(WorkerMessages, CapabilitiesAndStatusReadBack)
{
    DeviceCapabilities caps;
    caps.lowResolution = 75;
    caps.highResolution = 600;
    caps.colours = {EsclColour::Lineart, EsclColour::Color};
    caps.feeder = true;
    caps.duplex = false;
    // The line break must come back as a space, so for such a name the round trip is deliberately
    // not exact.
    caps.makeAndModel = "NORDVALE Quarto 4250\nsecond line";
    WorkerMessage message;
    ASSERT_TRUE(DecodeWorkerMessage(EncodeCapabilities(caps), &message));
    EXPECT_EQ(message.kind, WorkerMessage::Kind::Capabilities);
    EXPECT_EQ(message.capabilities.lowResolution, 75);
    EXPECT_EQ(message.capabilities.highResolution, 600);
    EXPECT_EQ(message.capabilities.colours, caps.colours);
    EXPECT_TRUE(message.capabilities.feeder);
    EXPECT_FALSE(message.capabilities.duplex);
    EXPECT_EQ(message.capabilities.makeAndModel, "NORDVALE Quarto 4250 second line");

    // The same message object is decoded into again, so the kind has to change from Capabilities
    // to Status.
    DeviceStatus status{true, 12003, FeederState::Empty};
    ASSERT_TRUE(DecodeWorkerMessage(EncodeStatus(status), &message));
    EXPECT_EQ(message.kind, WorkerMessage::Kind::Status);
    EXPECT_TRUE(message.status.reachable);
    EXPECT_EQ(message.status.deviceError, 12003);
    EXPECT_EQ(message.status.feeder, FeederState::Empty);
}

TEST(WorkerMessages, PagesFailuresAndWords)
{
    WorkerMessage message;
    ASSERT_TRUE(DecodeWorkerMessage(EncodePage(3), &message));
    EXPECT_EQ(message.kind, WorkerMessage::Kind::Page);
    EXPECT_EQ(message.page, 3);
    // The explanation contains spaces and must come back whole: what follows the failure's reason
    // is free text, not one word.
    ASSERT_TRUE(DecodeWorkerMessage(
        EncodeFailure(WorkerFailure::NoDocuments, "the document feeder is empty"), &message));
    EXPECT_EQ(message.kind, WorkerMessage::Kind::Failed);
    EXPECT_EQ(message.failure, WorkerFailure::NoDocuments);
    EXPECT_EQ(message.text, "the document feeder is empty");
    // These messages are fixed words without fields, so the constants are decoded as they are,
    // with no encoder.
    const std::pair<const char *, WorkerMessage::Kind> words[] = {
        {kStartedMessage, WorkerMessage::Kind::Started},
        {kEndMessage, WorkerMessage::Kind::End},
        {kNextMessage, WorkerMessage::Kind::Next},
        {kFinishMessage, WorkerMessage::Kind::Finish}};
    for (const auto &[word, kind] : words) {
        ASSERT_TRUE(DecodeWorkerMessage(word, &message)) << word;
        EXPECT_EQ(message.kind, kind);
    }
}

TEST(WorkerMessages, RefusesWhatNoWorkerSends)
{
    // Each text breaks one rule. Pages count from 1, so 0 and -1 are refused. A failure needs a
    // reason that is known, and "sometimes" is not one. For capabilities the lowest resolution
    // comes first, must be above 0 and may not exceed the highest, so "600 75" is refused. The
    // unknown letters x and q and lines that stop early are refused too.
    const char *garbled[] = {
        "",
        "hello",
        "page 0",
        "page -1",
        "page many",
        "failed",
        "failed sometimes it breaks",
        "capabilities 600 75 c 0 0 model",
        "capabilities 0 600 c 0 0 model",
        "capabilities 75 600 x 0 0 model",
        "capabilities 75",
        "status 1 0 q",
        "status 1",
    };
    WorkerMessage message;
    for (const char *text : garbled)
        EXPECT_FALSE(DecodeWorkerMessage(text, &message)) << "\"" << text << "\"";
}

}  // namespace
