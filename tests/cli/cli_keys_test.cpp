// tolvex keys end to end: a device whose key changes (a simulator restarted
// on the same address with a new key) fails the connect with the way out
// named, and the records are listed and forgotten through the tool.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "simulator.h"
#include "test_registry.h"

namespace {

// Runs the tool as a child process against a simulator and checks its exit codes and text around
// recorded device keys. The first test is one ordered story: connect, swap the simulator for one
// with another key, be refused, forget the record, connect again. The second walks a table of
// calls that need no device. Runs within a test share the fixture's folder and registry, so a
// record left by one run is there for the next.
const std::map<std::string, std::string> kDemoPassword = {{"TOLVEX_PASSWORD", "demo"}};

class CliKeysTest : public ::testing::Test {
protected:
    // A simulator with a fresh key, on address (empty: a random one).
    std::unique_ptr<mfpsim::Simulator> StartDevice(const std::string &address)
    {
        mfpsim::SimulatorOptions options;
        options.address = address;
        std::string problem;
        auto sim = mfpsim::Simulator::Start(mfpsim::DefaultScenario(), options, &problem);
        // ASSERT_NE cannot be used in a function that returns a value, so a failed start is only
        // reported here and callers must check for null before using the simulator.
        EXPECT_NE(sim, nullptr) << problem;
        return sim;
    }

    ProgramRun Tool(const std::vector<std::string> &args)
    {
        std::vector<std::string> all = {TOLVEX_CLI_PATH};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(all, dir_, kDemoPassword);
    }

    // The --ssl option matters: it is the --ssl connection that records a device's key.
    ProgramRun Info(const std::string &host)
    {
        return Tool({"info", "--host", host, "--ssl", "--user", "demo"});
    }

    // Must stay above registry_, which is built from it; members are constructed in declaration
    // order and destroyed in reverse.
    ScratchDir dir_;
    TestRegistry registry_{dir_};
};

TEST_F(CliKeysTest, ANewKeyIsRefusedUntilItsRecordIsForgotten)
{
    auto first = StartDevice("");
    ASSERT_NE(first, nullptr);
    const std::string host = first->address();
    const std::string firstPrint = first->keyFingerprint();
    // This first connection makes the record that the listing below shows.
    ASSERT_EQ(Info(host).exitCode, 0);

    ProgramRun listed = Tool({"keys", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(
        listed.out,
        "Device keys recorded on first use, in "
        "HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink\\KnownDevices (the file " +
            registry_.userFile() + "):\n" + host + ":59159  " + firstPrint + "\n1 key\n");

    // The first simulator has to go before the second can take over its address.
    first.reset();
    auto second = StartDevice(host);
    ASSERT_NE(second, nullptr);
    // With equal fingerprints the refusal below would prove nothing, so the test stops here.
    ASSERT_NE(second->keyFingerprint(), firstPrint);

    const ProgramRun refused = Info(host);
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find("transport error -7"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("is in HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink\\"
                               "KnownDevices (the file " +
                               registry_.userFile() + ")"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("'tolvex keys forget " + host + "'"), std::string::npos)
        << refused.err;

    const ProgramRun forgotten = Tool({"keys", "forget", host});
    EXPECT_EQ(forgotten.exitCode, 0) << forgotten.err;
    EXPECT_EQ(forgotten.out, "Forgot 1 key of " + host +
                                 "; the next --ssl connection records the device's key anew.\n");
    EXPECT_EQ(Tool({"keys", "list"}).out.find(firstPrint), std::string::npos);

    const ProgramRun accepted = Info(host);
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    // The accepted connection has recorded the second key under the same host and port.
    EXPECT_NE(Tool({"keys", "list"}).out.find(host + ":59159  " + second->keyFingerprint()),
              std::string::npos);
}

struct KeysUsageCase {
    const char *name;
    std::vector<std::string> args;
    int exitCode;
    const char *says;  // in standard error, or standard output for exit 0
};

TEST_F(CliKeysTest, UsageAndNothingToForget)
{
    // The order matters for ListNothing: it comes last and still expects no records, so no earlier
    // case may leave one. The newline before "0 keys" keeps a count such as 10 from matching.
    const KeysUsageCase cases[] = {
        {"NoAction", {"keys"}, 2, "action is required"},
        {"ATypo", {"keys", "lst"}, 2, "lst not in {list,forget}"},
        {"ForgetWithoutHost", {"keys", "forget"}, 2, "name the device"},
        {"ForgetABlank", {"keys", "forget", "a b"}, 2, "is no address"},
        {"ListWithAHost", {"keys", "list", "192.0.2.1"}, 2, "takes no host"},
        {"ForgetWhatIsNotThere",
         {"keys", "forget", "192.0.2.1"},
         0,
         "No key was recorded for 192.0.2.1.\n"},
        {"ListNothing", {"keys", "list"}, 0, "\n0 keys\n"},
    };
    for (const KeysUsageCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Tool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Refusals are explained on standard error, successful answers on standard output.
        const std::string &text = c.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

}  // namespace
