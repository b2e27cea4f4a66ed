/*
 * Runs the simulator as a child process on a random loopback address and reports success once a
 * connection to it succeeds. Start forks, then polls both the child's exit and its port, taking a
 * fresh address when an attempt fails. pid_ links the methods: above zero it names a child not yet
 * reaped.
 */
#include "simulator_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "loopback_socket.h"

namespace {

constexpr int kAddressTries = 16;
constexpr auto kStartLimit = std::chrono::seconds(10);

bool Accepts(const std::string &address)
{
    const int s = ConnectPlainPort(address);
    if (s < 0)
        return false;
    close(s);
    return true;
}

}  // namespace

bool SimulatorProcess::Start(const std::string &program, const std::string &scenarioFile,
                             std::string *problem)
{
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < kAddressTries; ++attempt) {
        address_ = RandomLoopbackAddress(random);
        pid_ = fork();
        if (pid_ == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execl(program.c_str(), program.c_str(), "--address", address_.c_str(), "--scenario",
                  scenarioFile.c_str(), static_cast<char *>(nullptr));
            // Reached only when execl fails; _exit keeps the child from running the parent's exit
            // handlers or flushing its copied stdio buffers.
            _exit(127);
        }
        if (pid_ < 0) {
            *problem = "cannot start " + program;
            return false;
        }
        // Probing the port takes a connection the simulator then sees close,
        // which it accepts as a client that came and went.
        const auto limit = std::chrono::steady_clock::now() + kStartLimit;
        while (std::chrono::steady_clock::now() < limit) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // The child is reaped and its id may be reused, so -1 makes the Stop below do
                // nothing.
                pid_ = -1;
                break;  // it ended: the address was taken, or it cannot run
            }
            if (Accepts(address_))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
    }
    *problem = "the device simulator " + program + " did not start";
    return false;
}

void SimulatorProcess::Stop()
{
    // kill with 0 or -1 would signal a whole group or every process permitted.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

SimulatorProcess::~SimulatorProcess()
{
    Stop();
}
