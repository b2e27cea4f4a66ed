// Starting utility_child (utility_child.cpp) and waiting for its marker file.
#ifndef TOLVEX_UTILITY_CHILD_SUPPORT_H
#define TOLVEX_UTILITY_CHILD_SUPPORT_H

#include <chrono>
#include <string>
#include <thread>

#include "scratch_dir.h"

constexpr size_t kChildAnswerOffset = 256;

// The command line that starts the child with arguments (already quoted as
// the command line needs them).
inline std::string ChildCommand(const std::string &arguments)
{
    return std::string("\"") + UTILITY_CHILD + "\" " + arguments;
}

// The marker's content once it appears; "" when it has not within the
// bound (a start under Wine can take seconds).
inline std::string WaitForMarker(const std::string &path)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        const std::string text = ReadTextFile(path);
        if (!text.empty())
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::string();
}

#endif
