// The backend's own range checks, called as a front end calls them but with
// the values a front end that checks nothing sends: every value of a range
// option outside its range is clamped to the nearest end, reported inexact,
// written back, and what the backend keeps. scanimage checks ranges itself,
// so only a direct call reaches these checks.
#include <gtest/gtest.h>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include "sane_entry_points.h"
#include "scratch_dir.h"
#include "test_credentials.h"
#include "test_registry.h"

// POSIX leaves the declaration of environ to the program. It is handed to posix_spawn so that the
// simulator inherits the test's environment.
extern char **environ;

namespace {

// The device simulator as a program of its own (the backend brings its own
// copy of the libraries) on a free random 127.x.y.z: its address, or empty.
std::string StartSimulator(const ScratchDir &dir, pid_t *pid)
{
    std::random_device random;
    const std::string log = dir.file("mfpsim.log");
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Each random part lies between 1 and 254, which leaves out 0 and 255. A random address
        // makes it unlikely that tests running at the same time want the same one.
        const std::string address = "127." + std::to_string(random() % 254 + 1) + "." +
                                    std::to_string(random() % 254 + 1) + "." +
                                    std::to_string(random() % 254 + 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output goes to the log first and standard error is then duplicated from it; in
        // the other order error messages would miss the log. O_TRUNC drops the output of an
        // earlier attempt, so the search below sees just the current one.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const char *argv[] = {MFPSIM_PATH, "--address", address.c_str(), nullptr};
        const int spawned =
            posix_spawn(pid, MFPSIM_PATH, &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return "";
        // Waits at most about five seconds: 100 rounds of 50 milliseconds.
        for (int wait = 0; wait < 100; ++wait) {
            if (ReadTextFile(log).find("listening") != std::string::npos)
                return address;
            // WNOHANG makes this a poll. It returns the child's pid if the simulator has already
            // ended, and waiting longer for its log would then be pointless.
            if (waitpid(*pid, nullptr, WNOHANG) == *pid)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
    }
    *pid = -1;
    return "";
}

class SaneOptionRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string address = StartSimulator(dir_, &simulator_);
        ASSERT_FALSE(address.empty())
            << "the simulator did not start: " << ReadTextFile(dir_.file("mfpsim.log"));
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // out and closed before the backend is started.
        std::ofstream(dir_.file("quarto.conf")) << "user demo\n" << address << "\n";
        setenv("SANE_CONFIG_DIR", dir_.path().c_str(), 1);
        SANE_Int version = 0;
        ASSERT_EQ(sane_quarto_init(&version, DemoSaneLogin), SANE_STATUS_GOOD);
        ASSERT_EQ(sane_quarto_open("", &handle_), SANE_STATUS_GOOD);
    }
    // GoogleTest also runs this after a fatal failure in SetUp, so the handle and the process may
    // be missing. The backend is closed while the simulator still runs to answer it.
    void TearDown() override
    {
        if (handle_ != nullptr)
            sane_quarto_close(handle_);
        sane_quarto_exit();
        unsetenv("SANE_CONFIG_DIR");
        // The test for a positive pid matters: kill with -1 would signal every process the user
        // may signal.
        if (simulator_ > 0) {
            kill(simulator_, SIGTERM);
            waitpid(simulator_, nullptr, 0);
        }
    }

    // The number of the option named name, with its descriptor.
    SANE_Int Find(const std::string &name, const SANE_Option_Descriptor **found)
    {
        // Option 0 holds the number of options in SANE, so the search starts at 1. A null
        // descriptor marks the end of the list, and an option may have no name.
        for (SANE_Int option = 1;; ++option) {
            const SANE_Option_Descriptor *d = sane_quarto_get_option_descriptor(handle_, option);
            if (d == nullptr)
                break;
            if (d->name != nullptr && name == d->name) {
                *found = d;
                return option;
            }
        }
        // ASSERT macros need a void function, so the failure is recorded here and the -1 lets the
        // caller's own assertion stop the test.
        ADD_FAILURE() << "no option " << name;
        return -1;
    }

    ScratchDir dir_;
    // Built from dir_, so it has to be declared after it.
    TestRegistry registry_{dir_};
    pid_t simulator_ = -1;
    SANE_Handle handle_ = nullptr;
};

TEST_F(SaneOptionRangeTest, ValuesOutsideTheRangeAreClampedToItsEnds)
{
    for (const char *name : {SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y,
                             SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y}) {
        SCOPED_TRACE(name);
        const SANE_Option_Descriptor *d = nullptr;
        const SANE_Int option = Find(name, &d);
        ASSERT_GT(option, 0);
        ASSERT_EQ(d->constraint_type, SANE_CONSTRAINT_RANGE);
        // A copy, so the expected ends stay fixed whatever the calls below do to the descriptor.
        const SANE_Range range = *d->constraint.range;
        ASSERT_LT(range.min, range.max);
        struct Case {
            SANE_Word sent, kept;
        };
        // Values one step outside the range test the comparison itself, and the extremes of the
        // type would expose arithmetic that overflows. For a fixed-point option one step is
        // 1/65536.
        const Case cases[] = {
            {range.max + 1, range.max},
            {std::numeric_limits<SANE_Word>::max(), range.max},
            {range.min - 1, range.min},
            {std::numeric_limits<SANE_Word>::min(), range.min},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.sent);
            SANE_Word value = c.sent;
            SANE_Int info = 0;
            ASSERT_EQ(
                sane_quarto_control_option(handle_, option, SANE_ACTION_SET_VALUE, &value, &info),
                SANE_STATUS_GOOD);
            EXPECT_EQ(value, c.kept) << "the value written back";
            EXPECT_NE(info & SANE_INFO_INEXACT, 0);
            // The written-back value could be right while the stored one is not, so a separate
            // read checks what is kept.
            SANE_Word kept = 0;
            ASSERT_EQ(
                sane_quarto_control_option(handle_, option, SANE_ACTION_GET_VALUE, &kept, nullptr),
                SANE_STATUS_GOOD);
            EXPECT_EQ(kept, c.kept) << "the value the backend keeps";
        }
        // Both ends themselves are taken as they are.
        for (const SANE_Word end : {range.min, range.max}) {
            SANE_Word value = end;
            SANE_Int info = 0;
            ASSERT_EQ(
                sane_quarto_control_option(handle_, option, SANE_ACTION_SET_VALUE, &value, &info),
                SANE_STATUS_GOOD);
            EXPECT_EQ(value, end);
            EXPECT_EQ(info & SANE_INFO_INEXACT, 0);
        }
    }
}

}  // namespace
