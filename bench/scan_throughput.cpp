#include "scan_throughput.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "Tolvex.h"
#include "bench_device.h"
#include "peak_memory.h"
#include "raw_device.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr TOLVEX_RECT kA4 = {0, 0, 2480, 3508};  // in 1/300 inch
constexpr size_t kBaselineBuffer = 1 << 20;       // as the library's
constexpr size_t kBitmapHeaders = 54;             // 24 bits: no palette

double MiBPerS(uint64_t bytes, Clock::duration elapsed)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0) /
           std::chrono::duration<double>(elapsed).count();
}

bool LibraryScans(const std::string &address, const std::string &path, int rounds,
                  ScanFigures *figures, std::string *problem)
{
    if (!ConnectLibrary(address, problem))
        return false;
    uint32_t error = 0;
    const bool ready = SD_SetScanParameters(BenchSettings(), &error) == 0 &&
                       SD_SetImageSize(kA4, 300) == 0 && SD_UpdateAreaParameters() == 0;
    figures->pageBytes = static_cast<uint64_t>(SD_GetBytesPerLine()) *
                         static_cast<uint64_t>(SD_GetLinesPerScan());
    bool ok = ready;
    if (!ready)
        *problem = "the library's settings were refused";
    figures->idleResidentMiB = ResidentMiB();
    figures->peakReset = ResetPeakResident();
    for (int round = 0; ok && round < rounds; ++round) {
        int32_t value = 0;
        const auto start = Clock::now();
        const int32_t result = SD_ScanToFile(path.c_str(), 0, 1, &value, &error);
        const auto elapsed = Clock::now() - start;
        std::remove(path.c_str());
        if (result != 0) {
            *problem = "SD_ScanToFile gave " + std::to_string(result);
            ok = false;
            break;
        }
        const double rate = MiBPerS(figures->pageBytes, elapsed);
        if (rate > figures->libraryMiBPerS)
            figures->libraryMiBPerS = rate;
    }
    figures->peakAboveIdleMiB = PeakResidentMiB() - figures->idleResidentMiB;
    SD_DisconnectDevice();
    return ok;
}

// The device keeps the library's settings, so the baseline only starts pages.
bool BaselineScans(const std::string &address, const std::string &path, int rounds,
                   ScanFigures *figures, std::string *problem)
{
    RawDevice device;
    if (!device.Connect(address, problem))
        return false;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBaselineBuffer]());
    const uint8_t headers[kBitmapHeaders] = {'B', 'M'};
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        uint64_t bytes = 0;
        const bool ok = fd >= 0 && write(fd, headers, sizeof headers) == sizeof headers &&
                        device.Send("\x1b*w1S") &&
                        device.ReadPageTo(fd, buffer.get(), kBaselineBuffer, &bytes);
        const bool closed = fd >= 0 && close(fd) == 0;
        const auto elapsed = Clock::now() - start;
        std::remove(path.c_str());
        if (!ok || !closed || bytes != figures->pageBytes) {
            *problem = "the baseline's page failed after " + std::to_string(bytes) + " bytes";
            return false;
        }
        const double rate = MiBPerS(bytes, elapsed);
        if (rate > figures->baselineMiBPerS)
            figures->baselineMiBPerS = rate;
    }
    return true;
}

}  // namespace

bool MeasureScanThroughput(const std::string &address, const std::string &folder, int rounds,
                           ScanFigures *figures, std::string *problem)
{
    const std::string path = folder + "/bench-page.bmp";
    return LibraryScans(address, path, rounds, figures, problem) &&
           BaselineScans(address, path, rounds, figures, problem);
}
