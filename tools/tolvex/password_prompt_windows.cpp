// The password prompt on Windows: the console's echo is switched off with
// the console API while the line is read.
#include "password_prompt.h"

#include <windows.h>

#include <iostream>

namespace {

// Switches the echo of the console input off for the object's lifetime;
// does nothing when standard input is no console.
class EchoOff {
public:
    EchoOff() : input_(GetStdHandle(STD_INPUT_HANDLE))
    {
        active_ = input_ != INVALID_HANDLE_VALUE && GetConsoleMode(input_, &saved_) != 0 &&
                  SetConsoleMode(input_, saved_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
    }
    ~EchoOff()
    {
        if (active_) {
            SetConsoleMode(input_, saved_);
            std::cerr << std::endl;  // the line end that was not echoed
        }
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    HANDLE input_;
    DWORD saved_ = 0;
    bool active_ = false;
};

}  // namespace

bool ReadPasswordWithoutEcho(const std::string &prompt, std::string *password)
{
    password->clear();
    std::cerr << prompt << std::flush;
    EchoOff quiet;
    if (!std::getline(std::cin, *password) && password->empty())
        return false;
    if (!password->empty() && password->back() == '\r')
        password->pop_back();
    return true;
}
