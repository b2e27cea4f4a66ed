/*
 * Converts a replay script to and from text, one step per line. An empty send string is what makes
 * a step a receive, both when saving here and when the steps are played, so the loader must not
 * let an empty request through.
 */
#include "replay_script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

bool SaveReplayScript(const ReplayScript &script, const std::string &path)
{
    static const char kHex[] = "0123456789abcdef";
    std::ofstream out(path);
    for (const ReplayStep &step : script.steps) {
        if (!step.send.empty()) {
            out << "send ";
            // Unsigned, since a negative char would give a negative index into kHex. Byte 0xAF
            // becomes "af".
            for (unsigned char c : step.send)
                out << kHex[c >> 4] << kHex[c & 15];
            out << "\n";
        } else {
            out << "receive " << step.frames << (step.image ? " image" : "") << "\n";
        }
    }
    // Buffered output may fail only when written, so it is flushed before the state is read.
    out.flush();
    return out.good();
}

bool LoadReplayScript(const std::string &path, ReplayScript *script, std::string *problem)
{
    std::ifstream in(path);
    if (!in) {
        *problem = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string verb, value, flag;
        words >> verb >> value >> flag;
        ReplayStep step;
        // Without this a bare "send" would pass as a step with nothing to send, which counts as a
        // receive.
        bool ok = !value.empty();
        if (verb == "send" && value.size() % 2 == 0) {
            for (size_t i = 0; ok && i < value.size(); i += 2) {
                const int high = HexDigit(value[i]), low = HexDigit(value[i + 1]);
                ok = high >= 0 && low >= 0;
                // "1f" gives 1 * 16 + 15 = 31. Capital hex digits are refused, as the saver writes
                // none.
                step.send.push_back(static_cast<char>(high * 16 + low));
            }
        } else if (verb == "receive") {
            char *end = nullptr;
            step.frames = static_cast<uint32_t>(std::strtoul(value.c_str(), &end, 10));
            // strtoul stops at the first character it cannot use, so "12x" leaves end at the x and
            // is refused.
            ok = *end == '\0';
            step.image = flag == "image";
            ok = ok && step.frames > 0 && (flag.empty() || step.image);
        } else {
            ok = false;
        }
        if (!ok) {
            *problem = path + ":" + std::to_string(number) + ": not a step";
            return false;
        }
        // Steps are added to whatever the script already holds, and those read before a bad line
        // stay in it.
        script->steps.push_back(step);
    }
    return true;
}
