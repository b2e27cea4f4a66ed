/*
 * Starts a program, appends its output to a log, waits for it and times it on the steady clock,
 * which changes to the system time do not move. Both ways of starting wait for that one child, so
 * the result is complete on return. A program that cannot be started shows only as succeeded being
 * false; milliseconds is filled in all the same.
 */
#include "process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

// The null-terminated argv of arguments (which must outlive it).
std::vector<char *> ArgumentVector(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

ProcessRun RunProcess(const std::vector<std::string> &arguments, const std::string &logFile)
{
    std::vector<char *> argv = ArgumentVector(arguments);
    ProcessRun run;
    // Opened before the clock starts: only the program's own work is timed.
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        // Returns only on failure. _exit then ends the child without flushing stdio buffers copied
        // from the parent, and 127 makes succeeded false.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child alone, where getrusage would merge it with children
    // waited for earlier.
    const bool waited = pid > 0 && wait4(pid, &status, 0, &usage) == pid;
    run.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (log >= 0)
        close(log);
    // status starts at 0, which reads as a normal exit with 0, so waited must be tested too.
    run.succeeded = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakResidentMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // given in KiB
    return run;
}

ProcessRun SpawnProcess(const std::vector<std::string> &arguments, const std::string &logFile)
{
    std::vector<char *> argv = ArgumentVector(arguments);
    ProcessRun run;
    // As in RunProcess, the log is opened before the clock starts.
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (log >= 0) {
        // The copies on 1 and 2 do not inherit O_CLOEXEC: they survive the exec, while log itself
        // is closed by it.
        posix_spawn_file_actions_adddup2(&actions, log, 1);
        posix_spawn_file_actions_adddup2(&actions, log, 2);
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool waited = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                        waitpid(pid, &status, 0) == pid;
    run.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (log >= 0)
        close(log);
    run.succeeded = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
