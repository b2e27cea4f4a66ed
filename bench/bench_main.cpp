// quarto_bench: the tool's and the library's scan against the replay of
// their own recorded sessions, their peak memory, the image formats against
// the bitmap and the standard tools, the connect time and the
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
#include "format_throughput.h"
#include "scan_throughput.h"
#include "simulator_process.h"

namespace {

constexpr double kScanGoal = 0.95;
constexpr double kExchangeGoal = 0.9;
constexpr double kMemoryGoalMiB = 8;
constexpr double kConnectGoalMs = kSettleWaitMs + 5;
constexpr double kPngTimeGoal = 1.25;      // PNG's scan against the bitmap's
constexpr double kPngSizeGoal = 1.05;      // against Pillow's default PNG
constexpr double kLosslessSizeGoal = 1.1;  // TIFF, PDF against ImageMagick's, img2pdf's
// Both the default and the smallest value that Parse accepts for --pairs.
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

std::string S(const Spread &spread, int decimals = 1)
{
    return SpreadText(spread, decimals);
}

// The short form's report: what ran, with its one figure each, and no goal.
void PrintCheck(const ScanFigures &scan, const FormatsFigures &formats,
                const ExchangeFigures &exchange)
{
    std::printf("quarto_bench --check: every benchmark ran once, every page byte-identical to "
                "its recording (no goal checked: ./run bench does)\n");
    for (const ClientFigures *c : {&scan.tool, &scan.library})
        std::printf("  %-8s scan %.1f ms, its replay %.1f ms, peak %.1f MiB (small page %.1f)\n",
                    c->name.c_str(), c->clientMs.median, c->replayMs.median, c->peakMiB.median,
                    c->smallPeakMiB);
    for (const FormatFigures &f : formats.formats) {
        std::printf("  %-8s small page %.1f ms (bmp %.1f ms), %llu bytes, peak %.1f MiB\n",
                    f.format.c_str(), f.ms.median, f.bitmapMs.median,
                    static_cast<unsigned long long>(f.bytes), f.peakMiB.median);
        for (const ReferenceFigures &r : f.references)
            if (r.installed)
                std::printf("  %-8s   %s: %.1f ms, %llu bytes\n", "", r.name.c_str(), r.ms.median,
                            static_cast<unsigned long long>(r.bytes));
            else
                std::printf("  %-8s   %s: not installed (Debian package %s)\n", "", r.name.c_str(),
                            r.package.c_str());
    }
    std::printf("  connect  tolvex info %.1f ms, its replay %.1f ms\n", scan.connectMs.median,
                scan.connectReplayMs.median);
    std::printf("  exchange %d requests per SD_SetScanParameters, %.0f /s against %.0f /s\n",
                exchange.commandsPerCall, exchange.libraryPerS.median,
                exchange.baselinePerS.median);
}

int PrintScans(const ScanFigures &scan, const ExchangeFigures &exchange)
{
    int missed = 0;
    const double mib = static_cast<double>(scan.pageBytes) / (1024.0 * 1024.0);
    std::printf("A4 600 dpi colour, %.1f MiB; %zu interleaved pairs after a warm-up; each figure "
                "median [min-max]\n",
                mib, scan.tool.clientMs.count);
    for (const ClientFigures *c : {&scan.tool, &scan.library}) {
        std::printf("%-26s client %s ms, replay %s ms\n",
                    c == &scan.tool ? "tolvex scan -o" : "SD_ScanToFile", S(c->clientMs).c_str(),
                    S(c->replayMs).c_str());
        std::printf("%-26s ratio %s end to end, %s wait off, goal >=0.95 (wait off) %s\n", "",
                    S(c->ratio, 3).c_str(), S(c->ratioWaitOff, 3).c_str(),
                    Verdict(c->ratioWaitOff.median >= kScanGoal, &missed));
    }
    for (const ClientFigures *c : {&scan.tool, &scan.library}) {
        const double above = c->peakMiB.median - c->smallPeakMiB;
        std::printf("%-26s %s MiB (2 x 2 mm page %.1f MiB): %.1f MiB above, goal <=8 %s\n",
                    c == &scan.tool ? "peak memory, tolvex scan" : "peak memory, SD_ScanToFile",
                    S(c->peakMiB).c_str(), c->smallPeakMiB, above,
                    Verdict(above <= kMemoryGoalMiB, &missed));
    }
    std::printf("%-26s %s ms, replay %s ms (a bare process %s ms), goal <=%.0f ms %s\n",
                "connect, tolvex info", S(scan.connectMs).c_str(), S(scan.connectReplayMs).c_str(),
                S(scan.bareProcessMs).c_str(), kConnectGoalMs,
                Verdict(scan.connectMs.median <= kConnectGoalMs, &missed));
    std::printf("%-26s %s /s, baseline %s /s, ratio %s, goal >=0.9 %s\n\n",
                "acknowledged setting cmds", S(exchange.libraryPerS, 0).c_str(),
                S(exchange.baselinePerS, 0).c_str(), S(exchange.ratio, 3).c_str(),
                Verdict(exchange.ratio.median >= kExchangeGoal, &missed));
    return missed;
}

// The goals of one format: its time against the bitmap's (PNG), its size
// against the standard tool's file, its encoding against the standard
// tools' times, its memory.
int PrintFormat(const FormatFigures &f)
{
    int missed = 0;
    const char *name = f.format.c_str();
    std::printf("%-5s scan %s ms, bmp %s ms, ratio %s", name, S(f.ms).c_str(),
                S(f.bitmapMs).c_str(), S(f.ratio, 3).c_str());
    if (f.format == "png")
        std::printf(", goal <=%.2f %s", kPngTimeGoal,
                    Verdict(f.ratio.median <= kPngTimeGoal, &missed));
    std::printf("\n%-5s encoding (scan less bmp) %s ms, %llu bytes\n", "", S(f.encodeMs).c_str(),
                static_cast<unsigned long long>(f.bytes));
    const double above = f.peakMiB.median - f.smallPeakMiB;
    std::printf("%-5s peak %s MiB (2 x 2 mm page %.1f MiB): %.1f MiB above, goal <=8 %s\n", "",
                S(f.peakMiB).c_str(), f.smallPeakMiB, above,
                Verdict(above <= kMemoryGoalMiB, &missed));
    for (const ReferenceFigures &r : f.references) {
        if (!r.installed) {
            std::printf("%-5s %s: not installed (Debian package %s), its goals not checked\n", "",
                        r.name.c_str(), r.package.c_str());
            continue;
        }
        const double speed = r.ms.median / f.encodeMs.median;
        const double size = static_cast<double>(f.bytes) / static_cast<double>(r.bytes);
        std::printf("%-5s %s from the bmp: %s ms, %.2fx the encoding", "", r.name.c_str(),
                    S(r.ms).c_str(), speed);
        if (r.speedGoal)
            std::printf(", goal >1 %s", Verdict(speed > 1, &missed));
        std::printf("; %llu bytes, ours %.3fx", static_cast<unsigned long long>(r.bytes), size);
        if (r.sizeGoal) {
            const double goal = f.format == "png" ? kPngSizeGoal : kLosslessSizeGoal;
            std::printf(", goal <=%.2f %s", goal, Verdict(size <= goal, &missed));
        }
        std::printf("\n");
    }
    return missed;
}

// The name=value lines: medians.
void PrintValues(const ScanFigures &scan, const FormatsFigures &formats,
                 const ExchangeFigures &exchange)
{
    for (const ClientFigures *c : {&scan.tool, &scan.library}) {
        std::printf("%s_scan_ratio=%.3f\n", c->name.c_str(), c->ratioWaitOff.median);
        std::printf("%s_scan_ratio_end_to_end=%.3f\n", c->name.c_str(), c->ratio.median);
        std::printf("%s_scan_ms=%.1f\n", c->name.c_str(), c->clientMs.median);
        std::printf("%s_replay_ms=%.1f\n", c->name.c_str(), c->replayMs.median);
        std::printf("%s_peak_rss_mib=%.1f\n", c->name.c_str(), c->peakMiB.median);
        std::printf("%s_small_page_peak_rss_mib=%.1f\n", c->name.c_str(), c->smallPeakMiB);
    }
    std::printf("connect_ms=%.1f\n", scan.connectMs.median);
    std::printf("connect_replay_ms=%.1f\n", scan.connectReplayMs.median);
    std::printf("bare_process_ms=%.1f\n", scan.bareProcessMs.median);
    std::printf("exchange_ratio=%.3f\n", exchange.ratio.median);
    std::printf("exchange_per_s=%.0f\n", exchange.libraryPerS.median);
    std::printf("exchange_baseline_per_s=%.0f\n", exchange.baselinePerS.median);
    for (const FormatFigures &f : formats.formats) {
        const char *name = f.format.c_str();
        std::printf("%s_scan_ms=%.1f\n", name, f.ms.median);
        std::printf("%s_bmp_ms=%.1f\n", name, f.bitmapMs.median);
        std::printf("%s_ratio=%.3f\n", name, f.ratio.median);
        std::printf("%s_encode_ms=%.1f\n", name, f.encodeMs.median);
        std::printf("%s_bytes=%llu\n", name, static_cast<unsigned long long>(f.bytes));
        std::printf("%s_peak_rss_mib=%.1f\n", name, f.peakMiB.median);
        std::printf("%s_small_page_peak_rss_mib=%.1f\n", name, f.smallPeakMiB);
        for (size_t i = 0; i < f.references.size(); ++i)
            if (f.references[i].installed) {
                std::printf("%s_reference%zu_ms=%.1f\n", name, i + 1, f.references[i].ms.median);
                std::printf("%s_reference%zu_bytes=%llu\n", name, i + 1,
                            static_cast<unsigned long long>(f.references[i].bytes));
            }
    }
}

int PrintFigures(const ScanFigures &scan, const FormatsFigures &formats,
                 const ExchangeFigures &exchange)
{
    int missed = PrintScans(scan, exchange);
    std::printf("image formats: tolvex scan -o PAGE.FORMAT against -o PAGE.bmp, the same A4 page, "
                "%zu interleaved pairs after a warm-up; the standard tools from that bmp in the "
                "same rounds\n",
                formats.formats.empty() ? size_t{0} : formats.formats.front().ms.count);
    for (const FormatFigures &f : formats.formats)
        missed += PrintFormat(f);
    std::printf("\n");
    PrintValues(scan, formats, exchange);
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
    FormatsFigures formats;
    if (!MeasureFormats(programs, &formats, &problem)) {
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
        PrintCheck(scan, formats, exchange);
        return 0;
    }
    return PrintFigures(scan, formats, exchange) == 0 ? 0 : 1;
}
