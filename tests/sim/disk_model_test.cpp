// The device's disk without sockets: the disk section of the scenario and its
// checks, the records the uploads give (their documented layouts), the box
// password checked over a challenge that each selection uses up, and the
// commands left to the plain rows when the scenario has no disk.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "device_model.h"
#include "disk_model.h"
#include "sim_test_support.h"

namespace {

using mfpsim::ConnectionInfo;
using mfpsim::DeviceModel;

// Checks the disk on three levels: parsing the scenario's disk section, building the binary
// records, and answering requests through a DeviceModel called directly. Reply parses one request,
// gives it to the model as coming from the stated connection and returns the payload of the single
// frame answered. With another number of frames it returns that number in parentheses, such as
// "(0)", which equals no expected reply and so shows up in the failure message. The model keeps
// challenges and errors between calls, so the order of requests within a test matters.
std::string Reply(DeviceModel &model, const std::string &request, const ConnectionInfo &on = {})
{
    const std::vector<mfpsim::OutFrame> frames = model.Answer(
        mfpsim::ParseRequest(reinterpret_cast<const uint8_t *>(request.data()), request.size()),
        on);
    return frames.size() == 1 ? frames[0].payload : "(" + std::to_string(frames.size()) + ")";
}

// Returns the 16 raw digest bytes, not hex text. They may include zeros, so the string is built
// with its length.
std::string Md5(const std::string &message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char *>(digest), length);
}

TEST(DiskScenario, ProblemsAreNamedWithTheirPlace)
{
    // Each entry breaks one rule and names where the error must point. Duplicates are reported at
    // the second occurrence, hence index 1 for boxes and documents, and type 256 is the first
    // value that no longer fits a byte.
    const struct {
        const char *json;
        const char *place;
    } cases[] = {
        {R"({"disk": {"box": []}})", "disk"},
        {R"({"disk": {"boxes": [{"type": 1}]}})", "disk.boxes[0]"},
        {R"({"disk": {"boxes": [{"number": 1}, {"number": 1}]}})", "disk.boxes[1].number"},
        {R"({"disk": {"boxes": [{"number": 1, "password": ""}]}})", "disk.boxes[0].password"},
        {R"({"disk": {"boxes": [{"number": 1, "type": 256}]}})", "disk.boxes[0].type"},
        {R"({"disk": {"boxes": [{"number": 1, "documents": [{"id": 1}, {"id": 1}]}]}})",
         "disk.boxes[0].documents[1].id"},
        {R"({"disk": {"boxes": [{"number": 1, "documents": [{"id": 1, "bits_per_pixel": 4}]}]}})",
         "disk.boxes[0].documents[0].bits_per_pixel"},
        {R"({"disk": {"boxes": [{"number": 1, "documents": [{"id": 1, "pages": 0}]}]}})",
         "disk.boxes[0].documents[0].pages"},
        {R"({"disk": {"active_jobs": [{"page": 1}]}})", "disk.active_jobs[0]"},
    };
    for (const auto &c : cases) {
        mfpsim::Scenario scenario;
        std::string error;
        EXPECT_FALSE(mfpsim::ParseScenario(c.json, &scenario, &error)) << c.json;
        // rfind from position 0 can match only at the start, so this is a prefix test: the message
        // may go on after the place, and a short place such as "disk" also accepts a deeper one.
        EXPECT_EQ(error.rfind(c.place, 0), 0u) << error;
    }
}

TEST(DiskRecords, LayoutsAsDocumented)
{
    // The four bytes of the number all differ, so a wrong byte order would show: 0x01020304 must
    // come out as 04 03 02 01.
    mfpsim::StoredBox box;
    box.number = 0x01020304;
    box.type = 9;
    box.name = "Finance";
    box.password = "pw";
    box.documents.resize(3);
    const std::string description = mfpsim::BoxDescription(box);
    ASSERT_EQ(description.size(), 282u);
    EXPECT_EQ(description.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(description.substr(4, 8), std::string("Finance\0", 8));
    EXPECT_EQ(description[68], '\x01');
    // Three documents as a 16-bit count, low byte first.
    EXPECT_EQ(description.substr(69, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(description[259], '\x09');

    mfpsim::StoredDocument document;
    document.id = 7;
    document.pages = 3;
    document.bitsPerPixel = 8;
    document.width = 1240;
    document.height = 1754;
    document.name = std::string(60, 'n');  // cut to 51 bytes and a zero
    const std::string record = mfpsim::DocumentRecord(document);
    ASSERT_EQ(record.size(), 64u);
    // Id in four bytes, then pages, bits per pixel, width and height in two each: 1240 is 0x04d8,
    // stored d8 04, and 1754 is 0x06da, stored da 06. The length 12 is passed because the literal
    // holds zeros.
    EXPECT_EQ(record.substr(0, 12), std::string("\x07\0\0\0\x03\0\x08\0\xd8\x04\xda\x06", 12));
    EXPECT_EQ(record.substr(12), std::string(51, 'n') + '\0');

    const std::string job = mfpsim::ActiveJobRecord(mfpsim::ActiveJob{-2, 0x0102, "Copy"});
    ASSERT_EQ(job.size(), 599u);
    // The literal is split because a hex escape takes every hex digit that follows, and the C of
    // "Copy" is one.
    EXPECT_EQ(job.substr(0, 9), std::string("\xfe\xff\xff\xff"
                                            "Copy\0",
                                            9));
    EXPECT_EQ(job.substr(554, 2), "\x02\x01");
}

TEST(DiskModel, EachBoxPasswordOverMd5UsesUpItsChallenge)
{
    DeviceModel model(mfpsim::DefaultScenario());
    const ConnectionInfo plain{3, false};
    const std::string head = Esc("*s261t16W");
    const std::string challengeReply = Reply(model, Esc("*s261U"), plain);
    // Must stop the test on failure: substr below throws if the reply is shorter than the head.
    ASSERT_EQ(challengeReply.size(), head.size() + 16);
    // The credential is the MD5 of the challenge bytes followed by the box password, here 16 + 4
    // bytes.
    const std::string credential = Md5(challengeReply.substr(head.size()) + "1234");
    const std::string select = Esc("*h2p16B") + credential;
    EXPECT_EQ(Reply(model, select, plain), Esc("*s21100r1V"));
    // The same credential again, without a fresh challenge: refused.
    EXPECT_EQ(Reply(model, select, plain), Esc("*s21100r0V"));
    EXPECT_EQ(model.errorStack().back(), 11001);
    // A challenge of another connection does not count.
    const ConnectionInfo other{4, false};
    // By now connection 3 has used up its own challenge, so only the one given to connection 4 is
    // open, and it must not let connection 3 in.
    const std::string otherReply = Reply(model, Esc("*s261U"), other);
    EXPECT_EQ(Reply(model, Esc("*h2p16B") + Md5(otherReply.substr(head.size()) + "1234"), plain),
              Esc("*s21100r0V"));
}

TEST(DiskModel, WithoutADiskTheCommandsArePlainRows)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    // An empty DiskContents counts as no disk: the selection is then acknowledged by default, and
    // the upload and the inquiry are not supported.
    scenario.disk = mfpsim::DiskContents{};
    DeviceModel model(scenario);
    EXPECT_EQ(Reply(model, Esc("*h9B")), Esc("*s21100r1V"));
    EXPECT_EQ(Reply(model, Esc("*s257U")), Esc("*s257tN"));
    EXPECT_EQ(Reply(model, Esc("*s21003E")), Esc("*s21003dN"));
}

TEST(DiskModel, AFixedAnswerOfTheScenarioWins)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    // The disk stays in the scenario here, so the 7 and the refusal can only come from these two
    // entries.
    scenario.inquiries[1026] = mfpsim::InquiryAnswer{mfpsim::InquiryAnswer::Form::Number, 7, ""};
    scenario.acks[1021] = 0;
    DeviceModel model(scenario);
    EXPECT_EQ(Reply(model, Esc("*s21003E")), Esc("*s21003d7V"));
    EXPECT_EQ(Reply(model, Esc("*h1B")), Esc("*s21100r0V"));
}

}  // namespace
