#include "simulator_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

constexpr int kAddressTries = 16;
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr uint16_t kPlainPort = 59158;

bool Accepts(const std::string &address)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPlainPort);
    inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    const bool connected = connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
    close(s);
    return connected;
}

}  // namespace

bool SimulatorProcess::Start(const std::string &program, const std::string &scenarioFile,
                             std::string *problem)
{
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> octet(1, 254);
    for (int attempt = 0; attempt < kAddressTries; ++attempt) {
        address_ = "127." + std::to_string(octet(random)) + "." + std::to_string(octet(random)) +
                   "." + std::to_string(octet(random));
        pid_ = fork();
        if (pid_ == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execl(program.c_str(), program.c_str(), "--address", address_.c_str(), "--scenario",
                  scenarioFile.c_str(), static_cast<char *>(nullptr));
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
