#include "exchange_round_trip.h"

#include <chrono>
#include <vector>

#include "Tolvex.h"
#include "bench_device.h"
#include "raw_device.h"

namespace {

using Clock = std::chrono::steady_clock;

double PerSecond(double count, Clock::duration elapsed)
{
    return count / std::chrono::duration<double>(elapsed).count();
}

}  // namespace

bool MeasureExchangeRoundTrip(const std::string &address, int calls, ExchangeFigures *figures,
                              std::string *problem)
{
    const std::vector<std::string> commands = BenchSettingCommands();
    figures->commandsPerCall = static_cast<int>(commands.size());

    if (!ConnectLibrary(address, problem))
        return false;
    const _SCANPARAM_1 settings = BenchSettings();
    uint32_t error = 0;
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        if (SD_SetScanParameters(settings, &error) != 0) {
            SD_DisconnectDevice();
            *problem = "SD_SetScanParameters failed";
            return false;
        }
    }
    figures->libraryPerS = PerSecond(static_cast<double>(calls) * commands.size(),
                                     Clock::now() - start);
    SD_DisconnectDevice();

    RawDevice device;
    if (!device.Connect(address, problem))
        return false;
    std::string reply;
    start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        for (const std::string &command : commands) {
            // An acknowledgement is ESC *s ... 1V; anything else means the
            // loop does not do the library's work.
            if (!device.Send(command) || !device.ReadFrame(&reply) || reply.size() < 4 ||
                reply.compare(0, 3, "\x1b*s") != 0 || reply.back() != 'V') {
                *problem = "the baseline's command " + command.substr(1) + " got no acknowledgement";
                return false;
            }
        }
    }
    figures->baselinePerS = PerSecond(static_cast<double>(calls) * commands.size(),
                                      Clock::now() - start);
    return true;
}
