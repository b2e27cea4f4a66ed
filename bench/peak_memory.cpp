/*
 * Takes this process's memory figures from the kernel's text files under /proc/self and converts
 * them to MiB.
 */
#include "peak_memory.h"

#include <fstream>
#include <string>

namespace {

double StatusMiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon belongs to the match, so a longer name that merely begins with field is passed
    // over.
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;  // given in kB
    return -1;
}

}  // namespace

double ResidentMiB() { return StatusMiB("VmRSS"); }

double PeakResidentMiB() { return StatusMiB("VmHWM"); }

bool ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Pushes the write out now, so that good() reports whether the kernel took it.
    clear.flush();
    return clear.good();
}
