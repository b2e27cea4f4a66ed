// tolvex discover, run as a user runs it: usage mistakes anywhere; the
// searches only inside a network namespace of the test's own, where the
// simulator (in-process, or mfpsim --upnp as a program) is the device.
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_program.h"
#include "scratch_dir.h"
#include "test_environment.h"
#include "test_network.h"
#include "test_registry.h"
#include "upnp_announcer.h"

namespace {

// Splits at each newline and drops it. A newline at the end adds no empty last line, while an
// empty line in the middle is kept: "a\n\nb\n" gives "a", "" and "b". Empty text gives no lines.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at the end of the text; start then lands one past the
        // size, which ends the loop.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The line without its time stamp ("YYYY-MM-DD hh:mm:ss ").
std::string WithoutTime(const std::string &line)
{
    // The stamp is 10 + 1 + 8 + 1 = 20 characters. A line no longer than that comes back whole, so
    // a malformed one shows up in the failed comparison instead of making substr throw.
    return line.size() > 20 ? line.substr(20) : line;
}

// A plain TEST, not the fixture below: these cases need no network namespace, so they run even
// where the searches are skipped.
TEST(CliDiscoverUsage, MistakesExitWithTwoBeforeAnySearch)
{
    struct Case {
        std::vector<std::string> args;
        std::string errorContains;
    };
    const std::vector<Case> cases = {
        {{"discover", "--for", "0"}, "not in range"},
        {{"discover", "--for", "soon"}, "--for"},
        {{"discover", "--sync", "--for", "3"}, "excludes"},
        {{"discover", "--type"}, "--type"},
        {{"discover", "--tpye", "x"}, "--tpye"},
    };
    for (const Case &c : cases) {
        ScratchDir dir;
        std::vector<std::string> args = {TOLVEX_CLI_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = RunProgram(args, dir);
        EXPECT_EQ(run.exitCode, 2) << c.errorContains;
        EXPECT_NE(run.err.find(c.errorContains), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

class CliDiscover : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        if (!EnterTestNetworkOnce(&why))
            SKIP_OR_FAIL_FOR_MACHINE(why);
    }

    std::unique_ptr<mfpsim::UpnpAnnouncer> Announce()
    {
        mfpsim::UpnpOptions options;
        // The description is served from 127.0.0.1 (the interface the
        // search finds it on); the device itself is reached elsewhere.
        options.deviceAddress = "127.5.5.5";
        options.friendlyName = "Desk MFP";
        std::string problem;
        auto device = mfpsim::UpnpAnnouncer::Start(options, &problem);
        EXPECT_NE(device, nullptr) << problem;
        return device;
    }

    // Declared before registry_, which is built from it and is destroyed first.
    ScratchDir dir_;
    TestRegistry registry_{dir_};
};

TEST_F(CliDiscover, ForSecondsPrintsTheArrivalAndAfterTheStopTheDeparture)
{
    auto device = Announce();
    ASSERT_NE(device, nullptr);
    const std::string url = device->location(), udn = device->udn();
    const ProgramRun run =
        RunProgram({TOLVEX_CLI_PATH, "discover", "--for", "4"}, dir_, {}, "", [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            device.reset();  // byebye
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "Searching for urn:schemas-nordvale-com:device:QuartoMFP:1; notices on "
                        "127.0.0.1:11003 (for 4 s)");
    EXPECT_EQ(WithoutTime(lines[1]), "alive  " + url + " " + udn);
    // Where the device is, from its description: its own address, not the
    // description URL's host.
    EXPECT_EQ(lines[2], std::string(20, ' ') + "host 127.5.5.5, \"Desk MFP\", model \"mfpsim\"");
    EXPECT_EQ(WithoutTime(lines[3]), "byebye " + url + " " + udn);
}

// --json: each notice one object per line, parsed by an independent reader;
// the search line on standard error.
TEST_F(CliDiscover, JsonGivesOneObjectPerNotice)
{
    auto device = Announce();
    ASSERT_NE(device, nullptr);
    const std::string url = device->location(), udn = device->udn();
    const ProgramRun run =
        RunProgram({TOLVEX_CLI_PATH, "discover", "--for", "4", "--json"}, dir_, {}, "", [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            device.reset();  // byebye
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Searching for urn:schemas-nordvale-com:device:QuartoMFP:1"),
              std::string::npos)
        << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const char *events[] = {"alive", "byebye"};
    for (size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json notice = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(notice["event"], events[i]);
        EXPECT_EQ(notice["url"], url);
        EXPECT_EQ(notice["udn"], udn);
        EXPECT_EQ(notice["time"].get<std::string>().size(), 19u) << lines[i];
        if (i == 0)
            EXPECT_EQ(notice["details"], "host 127.5.5.5, \"Desk MFP\", model \"mfpsim\"");
        else
            EXPECT_EQ(notice["details"], nullptr);
    }
}

// Many devices at once: the library waits a second after each report, so
// their notices queue up behind one another for far longer than the search
// was asked to run.
class CliDiscoverCrowd : public CliDiscover {
protected:
    void SetUp() override
    {
        CliDiscover::SetUp();
        if (IsSkipped())
            return;
        for (int i = 0; i < kDevices; ++i) {
            mfpsim::UpnpOptions options;
            options.deviceAddress = "127.0.0.1";
            options.friendlyName = "Crowd MFP " + std::to_string(i);
            std::string problem;
            auto device = mfpsim::UpnpAnnouncer::Start(options, &problem);
            ASSERT_NE(device, nullptr) << problem;
            devices_.push_back(std::move(device));
        }
    }

    static constexpr int kDevices = 24;
    std::vector<std::unique_ptr<mfpsim::UpnpAnnouncer>> devices_;
};

TEST_F(CliDiscoverCrowd, ForSecondsIsKeptWhileDevicesKeepArriving)
{
    const ProgramRun run = RunProgramWithin(std::chrono::seconds(30),
                                            {TOLVEX_CLI_PATH, "discover", "--for", "2"}, dir_);
    EXPECT_FALSE(run.killed) << run.out;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Two seconds and about one more for the stop, not a second per queued
    // device (over 20 s); the rest of the bound is room for the sanitizer
    // builds on a busy machine.
    EXPECT_LT(run.elapsed.count(), 6000) << run.out;
    EXPECT_NE(run.out.find(" alive  http://127.0.0.1:"), std::string::npos) << run.out;
}

TEST_F(CliDiscoverCrowd, InterruptOrTerminateEndsItWithinASecond)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::chrono::steady_clock::time_point signalled;
        const std::string outFile = dir_.file("stdout.txt");
        const ProgramRun run = RunProgramWithin(
            std::chrono::seconds(30), {TOLVEX_CLI_PATH, "discover"}, dir_, {}, [&](int pid) {
                // Once the first notice shows, the others are queued.
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (ReadTextFile(outFile).find(" alive ") == std::string::npos &&
                       std::chrono::steady_clock::now() < limit)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                signalled = std::chrono::steady_clock::now();
                kill(pid, signal);
            });
        const auto afterSignal = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - signalled);
        EXPECT_FALSE(run.killed) << run.out;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(" alive "), std::string::npos) << run.out;
        // About a second, not one per queued device (over 20 s); the rest of
        // the bound is room for the sanitizer builds on a busy machine.
        EXPECT_LT(afterSignal.count(), 4000) << run.out;
    }
}

// Anyone on the machine can send the listener a notice: its text reaches
// the terminal only as TerminalText shows it (valid UTF-8 kept, controls,
// escape sequences and invalid bytes as '?').
TEST_F(CliDiscover, ANoticeCannotSteerTheTerminal)
{
    const std::string outFile = dir_.file("stdout.txt");
    const ProgramRun run = RunProgramWithin(
        std::chrono::seconds(30), {TOLVEX_CLI_PATH, "discover", "--for", "2"}, dir_, {}, [&](int) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            std::string out;
            while ((out = ReadTextFile(outFile)).find(":11003") == std::string::npos &&
                   std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // "... notices on ADDRESS:11003 (for 2 s)"
            const size_t end = out.find(":11003");
            ASSERT_NE(end, std::string::npos) << out;
            const size_t begin = out.rfind(' ', end) + 1;
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(11003);
            ASSERT_EQ(inet_pton(AF_INET, out.substr(begin, end - begin).c_str(), &address.sin_addr),
                      1);
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            ASSERT_EQ(connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            const std::string notice = "NTS: \"ssdp:alive\"\n"
                                       "BASEURL: http://x/\x1b[2J\xc2\x9b\xe6\x97\xa5\n"
                                       "USN: uuid:\x9b"
                                       "1\x1b]0;t\x07\n";
            ASSERT_EQ(send(s, notice.data(), notice.size(), 0),
                      static_cast<ssize_t>(notice.size()));
            char answer[8];
            (void)!recv(s, answer, sizeof answer, 0);
            close(s);
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(WithoutTime(lines[1]), "alive  http://x/??\xe6\x97\xa5 uuid:?1?");
    // Such a URL is not fetched; the line under it says so, with its host.
    EXPECT_EQ(lines[2], std::string(20, ' ') +
                            "host x (the description URL's; the description URL is no plain http "
                            "URL with an IPv4 address or a name)");
}

TEST_F(CliDiscover, SyncListsTheSimulatorStartedAsAProgram)
{
    // mfpsim --upnp, as a user starts it.
    const pid_t simulator = fork();
    ASSERT_GE(simulator, 0);
    if (simulator == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(MFPSIM_PATH, MFPSIM_PATH, "--address", "127.5.5.5", "--upnp", "--friendly-name",
              "Front desk", nullptr);
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const ProgramRun run = RunProgram({TOLVEX_CLI_PATH, "discover", "--sync"}, dir_);
    kill(simulator, SIGTERM);
    int status = 0;
    waitpid(simulator, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    EXPECT_EQ(lines[0], "Type:           urn:schemas-nordvale-com:device:QuartoMFP:1");
    EXPECT_EQ(lines[1], "Friendly name:  Front desk");
    EXPECT_EQ(lines[2].substr(0, 21), "UDN:            uuid:");
    EXPECT_EQ(lines[3].substr(0, 33), "URL:            http://127.0.0.1:");
    EXPECT_EQ(lines[4], "Model:          mfpsim");
    // The address to give as --host: the device's own, from its
    // presentation URL, not the description URL's host.
    EXPECT_EQ(lines[5], "Host:           127.5.5.5");

    // The same search with --json: one object per device.
    const pid_t again = fork();
    ASSERT_GE(again, 0);
    if (again == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(MFPSIM_PATH, MFPSIM_PATH, "--address", "127.5.5.5", "--upnp", "--friendly-name",
              "Front \"desk\"", nullptr);
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const ProgramRun json = RunProgram({TOLVEX_CLI_PATH, "discover", "--sync", "--json"}, dir_);
    kill(again, SIGTERM);
    waitpid(again, &status, 0);
    EXPECT_EQ(json.exitCode, 0) << json.err;
    lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 1u) << json.out;
    const nlohmann::json found = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(found["type"], "urn:schemas-nordvale-com:device:QuartoMFP:1");
    EXPECT_EQ(found["friendly_name"], "Front \"desk\"");
    EXPECT_EQ(found["udn"].get<std::string>().substr(0, 5), "uuid:");
    EXPECT_EQ(found["url"].get<std::string>().substr(0, 17), "http://127.0.0.1:");
    EXPECT_EQ(found["model"], "mfpsim");
    EXPECT_EQ(found["host"], "127.5.5.5");
}

TEST_F(CliDiscover, SyncWithNothingThereSaysSo)
{
    const ProgramRun run = RunProgram({TOLVEX_CLI_PATH, "discover", "--sync", "--type",
                                       "urn:schemas-nordvale-com:device:NoSuchDevice:1"},
                                      dir_);
    // Finding nothing is a success: exit 0, with the message on standard output.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "No device of type urn:schemas-nordvale-com:device:NoSuchDevice:1 found.\n");
}

TEST_F(CliDiscover, PortTakenIsSaidClearly)
{
    // Another listener on the notice port of this machine's address.
    int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(11003);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    const ProgramRun run = RunProgram({TOLVEX_CLI_PATH, "discover", "--for", "1"}, dir_);
    close(taken);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "tolvex: port 11003 on 127.0.0.1 is taken (is another listener running?)\n");
}

TEST_F(CliDiscover, NoMulticastIsSaidClearly)
{
    // The switch acts on the namespace that the other tests share, so multicast is turned on again
    // before the results are checked.
    ASSERT_EQ(std::system("ip link set lo multicast off"), 0);
    const ProgramRun run = RunProgram({TOLVEX_CLI_PATH, "discover", "--for", "1"}, dir_);
    ASSERT_EQ(std::system("ip link set lo multicast on"), 0);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("carries multicast"), std::string::npos) << run.err;
}

}  // namespace
