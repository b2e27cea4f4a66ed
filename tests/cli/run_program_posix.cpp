// RunProgram with fork and execve. The child's environment is built before
// the fork, so the child only redirects, changes folder and executes (the
// test process may have threads of its own, such as a simulator's).
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

// Starts a program with fork and execve, waits for it with a time limit and returns its exit code,
// output and run time. Run does the work for both public functions: it writes the input file,
// prepares arguments and environment, starts the child, lets whileRunning act on it, and then
// polls in WaitWithin. The output files are read only after the wait has ended.
extern char **environ;

namespace {

// Waits for child until deadline, then kills it; its wait status.
int WaitWithin(pid_t child, std::chrono::steady_clock::time_point deadline, bool *killed)
{
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        // Zero means the child is still running. A failed wait gives -1, which Run treats as no
        // normal exit.
        if (done == child || done < 0)
            return done == child ? status : -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            *killed = true;
            kill(child, SIGKILL);
            // Collects the killed child so that no zombie stays behind. The status then normally
            // names a signal, which leaves exitCode at -1.
            waitpid(child, &status, 0);
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ProgramRun Run(std::chrono::milliseconds limit, const std::vector<std::string> &args,
               const ScratchDir &dir, const std::map<std::string, std::string> &env,
               const std::string &input, const std::function<void(int pid)> &whileRunning)
{
    const std::string outFile = dir.file("stdout.txt");
    const std::string errFile = dir.file("stderr.txt");
    const std::string inFile = dir.file("stdin.txt");
    WriteTextFile(inFile, input);
    // A watcher of the child's output must not find the last run's.
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());

    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Drops inherited variables that env sets anew, so each of those names reaches the child
        // once, with the new value.
        if (env.count(text.substr(0, text.find('='))) == 0)
            environment.push_back(text);
    }
    for (const auto &variable : env)
        environment.push_back(variable.first + "=" + variable.second);
    // These hold pointers into args and environment, so neither may change until the child has
    // been started.
    std::vector<char *> argv, envp;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string &variable : environment)
        envp.push_back(const_cast<char *>(variable.c_str()));
    envp.push_back(nullptr);

    // Taken before the fork, so time spent in whileRunning counts towards the limit.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(inFile.c_str(), O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The folder is changed last, after the files are open, so relative file names still refer
        // to the old folder. A relative args[0], however, is looked up from the new one.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(dir.path().c_str()) != 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and unwritten stdio
        // buffers copied from the test process.
        _exit(127);
    }
    if (child > 0 && whileRunning)
        whileRunning(child);
    ProgramRun run;
    // If the fork failed there is nothing to wait for, and exitCode keeps its -1.
    if (child > 0) {
        const int status = WaitWithin(child, start + limit, &run.killed);
        if (status >= 0 && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
    }
    run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    run.out = ReadTextFile(outFile);
    run.err = ReadTextFile(errFile);
    return run;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string> &args, const ScratchDir &dir,
                      const std::map<std::string, std::string> &env, const std::string &input,
                      const std::function<void(int pid)> &whileRunning)
{
    return Run(kProgramLimit, args, dir, env, input, whileRunning);
}

// Takes no input text, so the child finds its standard input at the end at once.
ProgramRun RunProgramWithin(std::chrono::milliseconds limit, const std::vector<std::string> &args,
                            const ScratchDir &dir, const std::map<std::string, std::string> &env,
                            const std::function<void(int pid)> &whileRunning)
{
    return Run(limit, args, dir, env, "", whileRunning);
}
