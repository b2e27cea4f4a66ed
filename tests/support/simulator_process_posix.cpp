// The simulator program, spawned and ended by its PID.
#include "simulator_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

// Passed to posix_spawn so that the program inherits the test's environment; POSIX has programs
// declare it themselves.
extern char **environ;

SimulatorProcess::SimulatorProcess(const std::string &mfpsimPath, const ScratchDir &dir,
                                   const std::vector<std::string> &extraArgs)
    : logFile_(dir.file("mfpsim.log"))
{
    std::random_device random;
    // Each random part is 1 to 254. A program that ends early, or does not report listening within
    // 100 waits of 50 ms (5 s), is given up for a new address.
    for (int attempt = 0; attempt < 8 && address_.empty(); ++attempt) {
        const std::string address = "127." + std::to_string(random() % 254 + 1) + "." +
                                    std::to_string(random() % 254 + 1) + "." +
                                    std::to_string(random() % 254 + 1);
        std::vector<std::string> args = {mfpsimPath, "--address", address};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        // argv points into the strings of args, so args must be complete before this and live
        // until the spawn.
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC empties the log for each attempt, so a line from an earlier one cannot pass for
        // this program's.
        posix_spawn_file_actions_addopen(&actions, 1, logFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int spawned =
            posix_spawn(&pid, mfpsimPath.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return;
        for (int wait = 0; wait < 100; ++wait) {
            if (log().find("listening") != std::string::npos) {
                address_ = address;
                pid_ = pid;
                return;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                // waitpid has reaped the child, so its PID may be reused; -1 keeps the kill below
                // away from it.
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
}

SimulatorProcess::~SimulatorProcess()
{
    // pid_ stays -1 when nothing started, and kill with -1 would signal every process this user
    // may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}
