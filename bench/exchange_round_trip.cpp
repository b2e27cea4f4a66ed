#include "exchange_round_trip.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "Tolvex.h"
#include "bench_device.h"
#include "frame.h"
#include "raw_device.h"
#include "recording_proxy.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts to fractional seconds first: 1200 commands in 0.5 s give 2400 per second.
double PerSecond(double count, Clock::duration elapsed)
{
    return count / std::chrono::duration<double>(elapsed).count();
}

// One SD_SetScanParameters call through the recording proxy, outside the
// clock: the request frames the library actually sent for it. Their count is
// what a call is credited with, and they must be the baseline's requests, or
// the two sides would not do the same work.
bool CountLibraryRequests(const std::string &address, int *perCall, std::string *problem)
{
    RecordingProxy proxy;
    if (!proxy.Start(address, problem) || !ConnectLibrary(proxy.address(), problem))
        return false;
    const size_t before = proxy.requestsSoFar();
    uint32_t error = 0;
    const bool set = SD_SetScanParameters(BenchSettings(), &error) == 0;
    const size_t after = proxy.requestsSoFar();
    SD_DisconnectDevice();
    ReplayScript script;
    if (!proxy.Finish(0, &script, problem))
        return false;
    if (!set) {
        *problem = "SD_SetScanParameters failed through the recording proxy";
        return false;
    }
    std::vector<std::string> sent;
    for (const ReplayStep &step : script.steps)
        if (!step.send.empty())
            sent.push_back(step.send.substr(kFrameHeaderSize));
    sent = std::vector<std::string>(sent.begin() + static_cast<long>(before),
                                    sent.begin() + static_cast<long>(after));
    if (sent != BenchSettingCommands()) {
        *problem = "SD_SetScanParameters sent " + std::to_string(sent.size()) +
                   " requests, not the baseline's " +
                   std::to_string(BenchSettingCommands().size()) + " (bench_device.cpp)";
        return false;
    }
    *perCall = static_cast<int>(sent.size());
    return true;
}

bool LibraryRound(int calls, int requestsPerCall, double *perS, std::string *problem)
{
    const _SCANPARAM_1 settings = BenchSettings();
    uint32_t error = 0;
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        if (SD_SetScanParameters(settings, &error) != 0) {
            *problem = "SD_SetScanParameters failed";
            return false;
        }
    }
    *perS = PerSecond(static_cast<double>(calls) * requestsPerCall, Clock::now() - start);
    return true;
}

bool BaselineRound(RawDevice &device, const std::vector<std::string> &commands, int calls,
                   double *perS, std::string *problem)
{
    std::string reply;
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        for (const std::string &command : commands) {
            // An acknowledgement is ESC *s ... 1V; anything else means the
            // loop does not do the library's work.
            if (!device.Send(command) || !device.ReadFrame(&reply) || reply.size() < 4 ||
                reply.compare(0, 3, "\x1b*s") != 0 || reply.back() != 'V') {
                *problem =
                    "the baseline's command " + command.substr(1) + " got no acknowledgement";
                return false;
            }
        }
    }
    *perS = PerSecond(static_cast<double>(calls) * commands.size(), Clock::now() - start);
    return true;
}

}  // namespace

bool MeasureExchangeRoundTrip(const std::string &address, int rounds, int calls,
                              ExchangeFigures *figures, std::string *problem)
{
    const std::vector<std::string> commands = BenchSettingCommands();
    if (!CountLibraryRequests(address, &figures->commandsPerCall, problem))
        return false;
    std::vector<double> library, baseline, ratios;
    // Interleaved rounds after one of each as a warm-up, so that a change in
    // the machine's load falls on both sides alike. The simulator serves one
    // connection at a time: each round connects anew (outside the clock).
    for (int round = 0; round <= rounds; ++round) {
        double libraryPerS = 0, baselinePerS = 0;
        if (!ConnectLibrary(address, problem))
            return false;
        const bool libraryDone =
            LibraryRound(calls, figures->commandsPerCall, &libraryPerS, problem);
        SD_DisconnectDevice();
        if (!libraryDone)
            return false;
        RawDevice device;
        if (!device.Connect(address, problem) ||
            !BaselineRound(device, commands, calls, &baselinePerS, problem))
            return false;
        if (round > 0) {
            library.push_back(libraryPerS);
            baseline.push_back(baselinePerS);
            ratios.push_back(libraryPerS / baselinePerS);
        }
    }
    figures->libraryPerS = SpreadOf(library);
    figures->baselinePerS = SpreadOf(baseline);
    figures->ratio = SpreadOf(ratios);
    return true;
}
