// quarto_bench: the tool's and the library's scan against the replay of
// their own recorded sessions, their peak memory, the connect time and the
// exchange round trip against a plain-socket loop, with the device
// simulator in processes of its own. Prints a table, then name=value lines
// for scripts; exits 1 when a goal is missed (the table says MISSED). See
// docs/benchmarks.md.
//
//   quarto_bench [--pairs N] [--calls N] [--folder DIR]
//   quarto_bench --check [--folder DIR]
//
// --check is the short form that ./run test runs: every benchmark once, each
// page still checked byte for byte, the figures printed, no goal checked;
// exits 0 when everything ran, 2 when something failed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange_round_trip.h"
#include "scan_throughput.h"
#include "simulator_process.h"

namespace {

constexpr double kScanGoal = 0.95;
constexpr double kExchangeGoal = 0.9;
constexpr double kMemoryGoalMiB = 8;
constexpr double kConnectGoalMs = kSettleWaitMs + 5;
constexpr int kFewestPairs = 11;

constexpr int kCheckCalls = 5;

struct Arguments {
    int pairs = kFewestPairs;
    int calls = 100;
    std::string folder = ".";
    bool check = false;
};

bool Parse(int argc, char **argv, Arguments *args)
{
    if (argc > 1 && std::string(argv[1]) == "--check") {
        args->check = true;
        args->calls = kCheckCalls;
        --argc;
        ++argv;
        return argc == 1 ||
               (argc == 3 && std::string(argv[1]) == "--folder" && (args->folder = argv[2], true));
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--pairs")
            args->pairs = std::atoi(argv[i + 1]);
        else if (option == "--calls")
            args->calls = std::atoi(argv[i + 1]);
        else if (option == "--folder")
            args->folder = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && args->pairs >= kFewestPairs && args->calls > 0;
}

// Prints one goal's line part and counts a miss.
const char *Verdict(bool met, int *missed)
{
    if (!met)
        ++*missed;
    return met ? "met" : "MISSED";
}

// The short form's report: what ran, with its one figure each, and no goal.
void PrintCheck(const ScanFigures &scan, const ExchangeFigures &exchange)
{
    std::printf("quarto_bench --check: every benchmark ran once, every page byte-identical to "
                "its recording (no goal checked: ./run bench does)\n");
    for (const ClientFigures *c : {&scan.tool, &scan.library})
        std::printf("  %-8s scan %.1f ms, its replay %.1f ms, peak %.1f MiB (small page %.1f)\n",
                    c->name.c_str(), c->medianClientMs, c->medianReplayMs, c->peakMiB,
                    c->smallPeakMiB);
    std::printf("  connect  tolvex info %.1f ms, its replay %.1f ms\n", scan.connectMs,
                scan.connectReplayMs);
    std::printf("  exchange %d requests per SD_SetScanParameters, %.0f /s against %.0f /s\n",
                exchange.commandsPerCall, exchange.libraryPerS, exchange.baselinePerS);
}

int PrintFigures(const ScanFigures &scan, const ExchangeFigures &exchange)
{
    int missed = 0;
    const double exchangeRatio = exchange.ratio;
    const double mib = static_cast<double>(scan.pageBytes) / (1024.0 * 1024.0);
    std::printf("A4 600 dpi colour, %.1f MiB; medians of %zu interleaved pairs after a warm-up\n",
                mib, scan.tool.clientMs.size());
    std::printf("%-28s %11s %11s %8s %11s %8s  %s\n", "scan, end to end", "client", "replay",
                "ratio", "wait off", "ratio", "goal >=0.95 (wait off)");
    for (const ClientFigures *c : {&scan.tool, &scan.library}) {
        std::printf("%-28s %8.1f ms %8.1f ms %8.3f %8.1f ms %8.3f  %s\n",
                    c == &scan.tool ? "tolvex scan -o" : "SD_ScanToFile", c->medianClientMs,
                    c->medianReplayMs, c->ratio, c->medianClientMs - kSettleWaitMs, c->ratioWaitOff,
                    Verdict(c->ratioWaitOff >= kScanGoal, &missed));
    }
    for (const ClientFigures *c : {&scan.tool, &scan.library}) {
        const double above = c->peakMiB - c->smallPeakMiB;
        std::printf("%-28s %8.1f MiB (2 x 2 mm page %.1f MiB): %.1f MiB above, goal <=8 %s\n",
                    c == &scan.tool ? "peak memory, tolvex scan" : "peak memory, SD_ScanToFile",
                    c->peakMiB, c->smallPeakMiB, above, Verdict(above <= kMemoryGoalMiB, &missed));
    }
    std::printf("%-28s %8.1f ms %8.1f ms (a bare process %.1f ms), goal <=%.0f ms %s\n",
                "connect, tolvex info", scan.connectMs, scan.connectReplayMs, scan.bareProcessMs,
                kConnectGoalMs, Verdict(scan.connectMs <= kConnectGoalMs, &missed));
    std::printf("%-28s %8.0f /s %8.0f /s %8.3f  goal >=0.9 %s\n\n", "acknowledged setting cmds",
                exchange.libraryPerS, exchange.baselinePerS, exchangeRatio,
                Verdict(exchangeRatio >= kExchangeGoal, &missed));
    for (const ClientFigures *c : {&scan.tool, &scan.library}) {
        std::printf("%s_scan_ratio=%.3f\n", c->name.c_str(), c->ratioWaitOff);
        std::printf("%s_scan_ratio_end_to_end=%.3f\n", c->name.c_str(), c->ratio);
        std::printf("%s_scan_ms=%.1f\n", c->name.c_str(), c->medianClientMs);
        std::printf("%s_replay_ms=%.1f\n", c->name.c_str(), c->medianReplayMs);
        std::printf("%s_peak_rss_mib=%.1f\n", c->name.c_str(), c->peakMiB);
        std::printf("%s_small_page_peak_rss_mib=%.1f\n", c->name.c_str(), c->smallPeakMiB);
    }
    std::printf("connect_ms=%.1f\n", scan.connectMs);
    std::printf("connect_replay_ms=%.1f\n", scan.connectReplayMs);
    std::printf("bare_process_ms=%.1f\n", scan.bareProcessMs);
    std::printf("exchange_ratio=%.3f\n", exchangeRatio);
    std::printf("exchange_per_s=%.0f\n", exchange.libraryPerS);
    std::printf("exchange_baseline_per_s=%.0f\n", exchange.baselinePerS);
    std::printf("goals_missed=%d\n", missed);
    return missed;
}

}  // namespace

int main(int argc, char **argv)
{
    Arguments args;
    if (!Parse(argc, argv, &args)) {
        std::fprintf(stderr,
                     "usage: quarto_bench [--pairs N (at least 11)] [--calls N] [--folder DIR]\n"
                     "       quarto_bench --check [--folder DIR]\n");
        return 2;
    }
    BenchPrograms programs;
    programs.simulator = QUARTO_MFPSIM_PATH;
    programs.scenario = QUARTO_BENCH_SCENARIO;
    programs.tool = QUARTO_TOLVEX_PATH;
    programs.scanToFile = QUARTO_SCAN_TO_FILE_PATH;
    programs.replay = QUARTO_REPLAY_PATH;
    programs.folder = args.folder;
    programs.pairs = args.pairs;
    programs.check = args.check;

    std::string problem;
    ScanFigures scan;
    if (!MeasureScans(programs, &scan, &problem)) {
        std::fprintf(stderr, "quarto_bench: %s\n", problem.c_str());
        return 2;
    }
    SimulatorProcess simulator;
    ExchangeFigures exchange;
    if (!simulator.Start(programs.simulator, programs.scenario, &problem) ||
        !MeasureExchangeRoundTrip(simulator.address(), args.check ? 1 : args.pairs, args.calls,
                                  &exchange, &problem)) {
        std::fprintf(stderr, "quarto_bench: %s\n", problem.c_str());
        return 2;
    }
    if (args.check) {
        PrintCheck(scan, exchange);
        return 0;
    }
    return PrintFigures(scan, exchange) == 0 ? 0 : 1;
}
