// quarto_bench: the library's scan throughput and exchange round trip, each
// against a plain-socket baseline in the same run, with the device simulator
// in a process of its own. Prints a table, then name=value lines for
// scripts. See docs/benchmarks.md.
//
//   quarto_bench [--rounds N] [--calls N] [--folder DIR]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange_round_trip.h"
#include "scan_throughput.h"
#include "simulator_process.h"

namespace {

constexpr double kScanGoal = 0.9;
constexpr double kExchangeGoal = 0.8;
constexpr double kMemoryGoalMiB = 16;

struct Arguments {
    int rounds = 3;
    int calls = 500;
    std::string folder = ".";
};

bool Parse(int argc, char **argv, Arguments *args)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds")
            args->rounds = std::atoi(argv[i + 1]);
        else if (option == "--calls")
            args->calls = std::atoi(argv[i + 1]);
        else if (option == "--folder")
            args->folder = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && args->rounds > 0 && args->calls > 0;
}

const char *Verdict(bool met) { return met ? "met" : "MISSED"; }

void PrintFigures(const ScanFigures &scan, const ExchangeFigures &exchange)
{
    const double scanRatio = scan.libraryMiBPerS / scan.baselineMiBPerS;
    const double exchangeRatio = exchange.libraryPerS / exchange.baselinePerS;
    std::printf("%-34s %14s %14s %8s %8s\n", "benchmark", "library", "baseline", "ratio",
                "goal");
    std::printf("%-34s %10.1f MiB/s %8.1f MiB/s %8.3f %4s %s\n",
                "scan to file, A4 600 dpi colour", scan.libraryMiBPerS, scan.baselineMiBPerS,
                scanRatio, ">=0.9", Verdict(scanRatio >= kScanGoal));
    std::printf("%-34s %12.0f /s %12.0f /s %8.3f %4s %s\n", "acknowledged setting commands",
                exchange.libraryPerS, exchange.baselinePerS, exchangeRatio, ">=0.8",
                Verdict(exchangeRatio >= kExchangeGoal));
    std::printf("%-34s %10.1f MiB  (idle %.1f MiB%s) goal <16 MiB %s\n",
                "peak memory above idle, scan", scan.peakAboveIdleMiB, scan.idleResidentMiB,
                scan.peakReset ? "" : ", peak counted from start",
                Verdict(scan.peakAboveIdleMiB < kMemoryGoalMiB));
    std::printf("page %.1f MiB; %d commands per SD_SetScanParameters\n\n",
                static_cast<double>(scan.pageBytes) / (1024.0 * 1024.0),
                exchange.commandsPerCall);
    std::printf("scan_ratio=%.3f\n", scanRatio);
    std::printf("scan_mib_per_s=%.1f\n", scan.libraryMiBPerS);
    std::printf("baseline_mib_per_s=%.1f\n", scan.baselineMiBPerS);
    std::printf("scan_peak_rss_mib=%.1f\n", scan.peakAboveIdleMiB);
    std::printf("exchange_ratio=%.3f\n", exchangeRatio);
    std::printf("exchange_per_s=%.0f\n", exchange.libraryPerS);
    std::printf("exchange_baseline_per_s=%.0f\n", exchange.baselinePerS);
}

}  // namespace

int main(int argc, char **argv)
{
    Arguments args;
    if (!Parse(argc, argv, &args)) {
        std::fprintf(stderr, "usage: quarto_bench [--rounds N] [--calls N] [--folder DIR]\n");
        return 2;
    }
    std::string problem;
    SimulatorProcess simulator;
    if (!simulator.Start(QUARTO_MFPSIM_PATH, QUARTO_BENCH_SCENARIO, &problem)) {
        std::fprintf(stderr, "quarto_bench: %s\n", problem.c_str());
        return 1;
    }
    ScanFigures scan;
    ExchangeFigures exchange;
    if (!MeasureScanThroughput(simulator.address(), args.folder, args.rounds, &scan, &problem) ||
        !MeasureExchangeRoundTrip(simulator.address(), args.calls, &exchange, &problem)) {
        std::fprintf(stderr, "quarto_bench: %s\n", problem.c_str());
        return 1;
    }
    PrintFigures(scan, exchange);
    return 0;
}
