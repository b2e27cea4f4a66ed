// tolvex --json against the simulator: each command's object parsed by an
// independent JSON reader (nlohmann-json) and checked field by field, and
// untrusted names from the device escaped: control characters as \u00XX (C1
// and bidirectional controls too),
// bytes that are no UTF-8 as U+FFFD, so no raw control byte reaches the
// output.
#include <nlohmann/json.hpp>

#include "cli_scan_fixture.h"

namespace {

using nlohmann::json;

class CliJsonTest : public CliDeviceToolTest {
protected:
    // Runs command with --json; the one line it printed, parsed.
    json Answer(const std::string &command, std::vector<std::string> args = {},
                const std::map<std::string, std::string> &env = {})
    {
        args.push_back("--json");
        const ProgramRun run = Tool(command, args, env);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
        raw_ = run.out;
        return json::parse(run.out);
    }

    std::string raw_;
};

TEST_F(CliJsonTest, InfoStatusBoxesDocumentsAndJobs)
{
    StartDevice(mfpsim::DefaultScenario());

    const json info = Answer("info");
    EXPECT_EQ(info["interface_version"], "2.0");
    EXPECT_EQ(info["device_name"], "NORDVALE Quarto 4250");
    EXPECT_TRUE(info["target_device_code"].is_number_integer());
    const json &caps = info["capabilities"];
    EXPECT_EQ(caps["x_resolution"], json({{"min", 75}, {"max", 600}}));
    EXPECT_EQ(caps["y_resolution"], json({{"min", 75}, {"max", 600}}));
    EXPECT_EQ(caps["feeder"], true);
    EXPECT_EQ(caps["duplex"], true);
    EXPECT_EQ(caps["pixel_types"], json({0, 1, 2}));
    EXPECT_EQ(caps["density"], json({{"min", 0}, {"max", 100}}));
    EXPECT_EQ(caps["scan_modes"], json({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(caps["compression_modes"], json({0, 129, 130, 131}));
    EXPECT_EQ(caps["paper_size_types"], 3);

    const json status = Answer("status");
    EXPECT_EQ(status, json({{"error_stack_depth", 0}, {"current_error", nullptr}}));

    const json boxes = Answer("boxes");
    EXPECT_EQ(boxes, json::parse(R"({"boxes": [
                         {"number": 1, "type": 0, "name": "Public", "protected": false},
                         {"number": 2, "type": 1, "name": "Finance", "protected": true}]})"));

    const json documents = Answer("documents", {"--box", "2"}, {{"TOLVEX_BOX_PASSWORD", "1234"}});
    EXPECT_EQ(documents, json::parse(R"({"box": 2, "documents": [
                                         {"id": 1, "pages": 2, "name": "Invoice 2026-11"},
                                         {"id": 2, "pages": 1, "name": "Contract"}]})"));

    EXPECT_EQ(Answer("jobs"), json::parse(R"({"count": 1, "first": {"id": 42, "page": 3}})"));
}

TEST_F(CliJsonTest, NoJobsAndTheCurrentErrorWithItsMeaning)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    scenario.disk.activeJobs.clear();
    StartDevice(scenario);
    EXPECT_EQ(Answer("jobs"), json::parse(R"({"count": 0, "first": null})"));

    // A refused box leaves its error on the device's stack.
    Tool("documents", {"--box", "9"});
    const json status = Answer("status");
    ASSERT_TRUE(status["current_error"].is_object()) << raw_;
    EXPECT_EQ(status["current_error"]["number"], 11000);
    EXPECT_EQ(status["current_error"]["meaning"], "no such box, or no box selected") << raw_;
}

TEST_F(CliJsonTest, DeviceTextIsEscapedAndInvalidUtf8Replaced)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    scenario.disk.boxes[0].name = std::string("Ev\x1b[2Jil\x7f\"\\\xff\xc3\xa9\xc3", 15);
    // A tab, a line end, a C1 control (U+009B, as UTF-8) and a
    // right-to-left override (U+202E).
    scenario.disk.boxes[0].documents[0].name = "tab\there\nnew\x01\xc2\x9b\xe2\x80\xae";
    StartDevice(scenario);

    const json boxes = Answer("boxes");
    EXPECT_EQ(boxes["boxes"][0]["name"],
              "Ev\x1b[2Jil\x7f\"\\\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD");  // as parsed back
    for (char c : raw_)
        EXPECT_FALSE((c >= 0 && c < 0x20 && c != '\n') || c == 0x7f) << int(c) << " in " << raw_;
    EXPECT_NE(raw_.find("Ev\\u001b[2Jil\\u007f\\\"\\\\"), std::string::npos) << raw_;

    const json documents = Answer("documents", {"--box", "1"});
    EXPECT_EQ(documents["documents"][0]["name"], "tab\there\nnew\x01\xc2\x9b\xe2\x80\xae");
    EXPECT_NE(raw_.find("tab\\u0009here\\u000anew\\u0001\\u009b\\u202e"), std::string::npos)
        << raw_;
}

}  // namespace
