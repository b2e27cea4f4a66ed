// The password prompt on POSIX hosts: the terminal's echo is switched off
// with termios while the line is read.
#include "password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace {

// Switches the echo of the terminal on fd off for the object's lifetime;
// does nothing when fd is no terminal.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd)
    {
        active_ = isatty(fd_) == 1 && tcgetattr(fd_, &saved_) == 0;
        if (!active_)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;  // the Enter key still ends the line visibly
        active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (active_)
            tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

}  // namespace

bool ReadPasswordWithoutEcho(const std::string &prompt, std::string *password)
{
    password->clear();
    std::cerr << prompt << std::flush;
    EchoOff quiet(STDIN_FILENO);
    if (!std::getline(std::cin, *password) && password->empty())
        return false;
    if (!password->empty() && password->back() == '\r')
        password->pop_back();
    return true;
}
