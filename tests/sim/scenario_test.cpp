// Scenario files: what a mistake in one reports, and the default device.
#include <gtest/gtest.h>

#include <string>

#include "scenario.h"
#include "scratch_dir.h"
#include "sim_test_support.h"

namespace {

using mfpsim::InquiryAnswer;
using mfpsim::Scenario;

// The tests feed JSON text to the scenario parser and compare the filled Scenario, or the error
// text, with expected values. Good input goes through ScenarioOf, which records a test failure
// when the text does not parse; bad input goes straight to ParseScenario, one table row at a time,
// so that its error can be inspected. A row holds only a part of the message, so the rest of the
// wording is free to change. Other tests read a scenario from disk, check the built-in default
// device, and follow the named sections into the numbered inquiries and uploads they fill.
struct BadScenario {
    const char *json;
    const char *errorPart;  // the error names the place and the problem
};

TEST(Scenario, MistakesAreReportedWithTheirPlace)
{
    // Some rows sit right at a limit: 4294967296 is 2^32, one more than 32 unsigned bits hold, and
    // size 2 is one short of the three bytes of "abc". Array positions in the reported place count
    // from 0, so the "2" in the second slot of error_stack is reported as error_stack[1].
    const BadScenario cases[] = {
        {"{", "not valid JSON"},
        {"[]", "scenario: expected an object"},
        {R"({"inquiry": {}})", "unknown key \"inquiry\""},
        {R"({"inquiries": []})", "inquiries: expected an object"},
        {R"({"inquiries": {"10x": 1}})", "inquiries.10x: \"10x\" is not a command code"},
        {R"({"inquiries": {"8": 1.5}})", "inquiries.8"},
        {R"({"inquiries": {"1050": 1}})", "inquiries.1050: code 1050 has no inquiry template"},
        {R"({"inquiries": {"3": 1}})", "inquiries.3: code 3 has no inquiry template"},
        {R"({"acks": {"44": 0}})", "acks.44: code 44 has no command template"},
        {R"({"inquiries": {"8": 4294967296}})", "inquiries.8: out of range"},
        {R"({"acks": {"8": "yes"}})", "acks.8: expected an integer"},
        {R"({"uploads": {"258": {"hex": "0g"}}})", "uploads.258: not a hex digit"},
        {R"({"uploads": {"258": {"hex": "012"}}})", "uploads.258: odd number of hex digits"},
        {R"({"uploads": {"258": {"text": "a", "hex": "00"}}})", "exactly one of"},
        {R"({"uploads": {"258": {"text": "abc", "size": 2}}})", "uploads.258.size: out of range"},
        {R"({"uploads": {"302:x": {"text": ""}}})", "uploads.302:x"},
        {R"({"faults": [{"action": "explode"}]})", "faults[0].action: unknown action"},
        {R"({"faults": [{"code": 8}]})", "faults[0]: \"action\" must name the fault"},
        {R"({"faults": [{"action": "delay", "when": 1}]})", "faults[0]: unknown key \"when\""},
        {R"({"error_stack": [1, "2"]})", "error_stack[1]: expected an integer"},
    };
    for (const BadScenario &c : cases) {
        Scenario scenario;
        // A marker value set before the parse: if a failing parse reset the caller's scenario or
        // assigned a new one, the 42 would be gone.
        scenario.refusalError = 42;
        std::string error;
        EXPECT_FALSE(mfpsim::ParseScenario(c.json, &scenario, &error)) << c.json;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.json << " gave: " << error;
        EXPECT_EQ(scenario.refusalError, 42) << "left unchanged on failure";
    }
}

TEST(Scenario, FaultsReadWithTheirSelectors)
{
    const Scenario scenario = ScenarioOf(R"({"faults": [
        {"action": "delay", "code": 8, "ms": 250, "times": 1},
        {"action": "truncate", "upload": 258, "bytes": 4},
        {"action": "cancel", "request": 3}]})");
    // ScenarioOf goes on after a failed parse and returns what it has, so the count must be
    // asserted before the entries are indexed.
    ASSERT_EQ(scenario.faults.size(), 3u);
    EXPECT_EQ(scenario.faults[0].action, mfpsim::FaultAction::Delay);
    EXPECT_EQ(scenario.faults[0].code, 8u);
    EXPECT_EQ(scenario.faults[0].ms, 250u);
    EXPECT_EQ(scenario.faults[0].times, 1);
    EXPECT_EQ(scenario.faults[1].uploadKind, 258);
    EXPECT_EQ(scenario.faults[1].bytes, 4u);
    // This entry gives no "times" and reads as -1, while the explicit 1 of the first entry is
    // kept.
    EXPECT_EQ(scenario.faults[1].times, -1);
    EXPECT_EQ(scenario.faults[2].request, 3u);
}

TEST(Scenario, LoadsFromAFile)
{
    ScratchDir dir;
    WriteTextFile(dir.file("device.json"), R"({"inquiries": {"1042": 1}})");
    Scenario scenario;
    std::string error;
    // Asserted rather than expected, because at(1042) below throws when the entry was not loaded.
    ASSERT_TRUE(mfpsim::LoadScenarioFile(dir.file("device.json"), &scenario, &error)) << error;
    EXPECT_EQ(scenario.inquiries.at(1042).number, 1);

    // The same error string is passed again; the message must carry the file's name as well as the
    // reason, so that a user can tell which path failed.
    EXPECT_FALSE(mfpsim::LoadScenarioFile(dir.file("missing.json"), &scenario, &error));
    EXPECT_NE(error.find("missing.json: cannot be opened"), std::string::npos) << error;
}

// What docs/simulator.md promises of the default device.
TEST(Scenario, TheDefaultDeviceAsksForTheDemoUser)
{
    const Scenario scenario = mfpsim::DefaultScenario();
    EXPECT_EQ(scenario.inquiries.at(1042).number, 2);  // interface 2.0
    EXPECT_EQ(scenario.inquiries.at(1043).number, 0);
    EXPECT_EQ(scenario.inquiries.at(1015).number, 1);  // a user login
    EXPECT_EQ(scenario.inquiries.at(1016).number, 0);  // no account login
    EXPECT_EQ(scenario.inquiries.at(1017).number, 0);  // no public user
    ASSERT_TRUE(scenario.login.enabled);
    ASSERT_EQ(scenario.login.users.size(), 1u);
    EXPECT_EQ(scenario.login.users[0].name, "demo");
    EXPECT_EQ(scenario.login.users[0].password, "demo");
    EXPECT_EQ(scenario.login.refusalError, 10005);
    // The length 30 is passed explicitly because the data starts with a zero byte: built from the
    // pointer alone, the string would be empty.
    EXPECT_EQ(scenario.uploads.at("258").bytes,
              std::string("\x00\x00\x58\x02\x4b\x00\x58\x02\x4b\x00\x01\x00\x01\x00\x07\x00"
                          "\x64\x00\x00\x00\x01\x00\x01\x00\xff\x01\x0f\x00\x03\x00",
                          30));
    EXPECT_EQ(scenario.uploads.at("264").bytes.size(), 130u);
    // Comparing through c_str() stops at the first zero byte, so this checks the 20 characters of
    // the name and the zero after them, but not the remaining bytes of the 130.
    EXPECT_EQ(scenario.uploads.at("264").bytes.c_str(), std::string("NORDVALE Quarto 4250"));
    EXPECT_EQ(scenario.uploads.count("261"), 0u);  // a fresh challenge each time
    EXPECT_TRUE(scenario.errorStack.empty());
    EXPECT_TRUE(scenario.faults.empty());
}

// The sections by meaning fill the codes that report them; an explicit
// inquiry or upload overrides a single code.
TEST(Scenario, SectionsFillTheirCodesAndExplicitEntriesOverride)
{
    // Code 1043 is set twice here: the minor version would give 3, but the explicit inquiry gives
    // 9, and 9 is expected below.
    const Scenario scenario = ScenarioOf(R"({
        "interface_version": {"major": 1, "minor": 3},
        "device_information": {"name": "MFP", "size": 8},
        "capabilities": {"max_x_resolution": 300, "paper_size_types": -2},
        "login": {"user_login_type": 1, "public_user_support": 4},
        "inquiries": {"1043": 9},
        "uploads": {"259": {"text": "other"}}})");
    EXPECT_EQ(scenario.inquiries.at(1042).number, 1);
    EXPECT_EQ(scenario.inquiries.at(1043).number, 9);
    EXPECT_EQ(scenario.inquiries.at(1017).number, 4);
    // The size of 8 pads the three characters of the name with five zero bytes; the explicit
    // length keeps them in the expected string.
    EXPECT_EQ(scenario.uploads.at("264").bytes, std::string("MFP\0\0\0\0\0", 8));
    EXPECT_EQ(scenario.uploads.at("259").bytes, "other");
    const std::string caps = scenario.uploads.at("258").bytes;
    // Must hold before the slices below, since substr(28) throws on a string shorter than 28
    // bytes.
    ASSERT_EQ(caps.size(), 30u);
    // Numbers are stored low byte first: 300 is 0x012c, so 2c 01 follows the two leading zero
    // bytes.
    EXPECT_EQ(caps.substr(0, 4), std::string("\x00\x00\x2c\x01", 4));
    // A negative value is stored in two's complement: -2 is 0xfffe in 16 bits, written as fe ff in
    // the last two bytes.
    EXPECT_EQ(caps.substr(28), std::string("\xfe\xff", 2));
}

TEST(Scenario, MistakesInTheSectionsAreReportedWithTheirPlace)
{
    // A name of three characters with size 3 is refused, so the size has to exceed the name's
    // length. The 70000 is more than two bytes can hold.
    const BadScenario cases[] = {
        {R"({"interface_version": {"mayor": 2}})", "interface_version: unknown key \"mayor\""},
        {R"({"device_information": {"name": "abc", "size": 3}})",
         "device_information.size: out of range"},
        {R"({"capabilities": {"adf": 70000}})", "capabilities.adf: out of range"},
        {R"({"capabilities": {"feeder": 1}})", "capabilities: unknown key \"feeder\""},
        {R"({"login": {"users": [{"password": "x"}]}})", "login.users[0]: \"name\" is missing"},
        {R"({"login": {"users": {"name": "x"}}})", "login.users: expected an array"},
        {R"({"login": {"accounts": [{"name": "a", "forbidden_functions": 1}]}})",
         "login.accounts[0]: unknown key"},
        {R"({"login": {"admin_acknowledgement": 1018}})",
         "login.admin_acknowledgement: expected 1014 or 1045"},
        {R"({"login": {"administrator": {"name": 5}}})",
         "login.administrator.name: expected a string"},
    };
    for (const BadScenario &c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(mfpsim::ParseScenario(c.json, &scenario, &error)) << c.json;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.json << " gave: " << error;
    }
}

}  // namespace
