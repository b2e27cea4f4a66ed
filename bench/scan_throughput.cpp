#include "scan_throughput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "page_files.h"
#include "process_run.h"
#include "recording_proxy.h"
#include "replay_script.h"
#include "simulator_process.h"

namespace {

// A4 at 600 dpi in colour: 4960 x 7016 pixels of 3 bytes, rows of 14880
// bytes (a multiple of 4: no padding).
constexpr uint64_t kPageBytes = 4960ull * 3 * 7016;
// The replay's writes: whole rows within 1 MiB, as the clients write. (On
// this kind of machine writes of exactly 1 MiB measured slower.)
constexpr size_t kReplayWriteBytes = (1 << 20) / (4960 * 3) * (4960 * 3);
constexpr int kSmallRuns = 5;

// One of the two measured clients: its command line for a page.
struct Client {
    std::string name;
    std::vector<std::string> (*command)(const BenchPrograms &, const std::string &address,
                                        const std::string &page, bool small);
};

std::vector<std::string> LibraryCommand(const BenchPrograms &p, const std::string &address,
                                        const std::string &page, bool small)
{
    // The area in 1/300 inch: A4, or about 2 x 2 mm.
    return {p.scanToFile, address, page, small ? "24" : "2480", small ? "24" : "3508"};
}

// The recorded session of one client, ready to replay.
struct Recording {
    std::string script;  // the replay script's file
    std::string header;  // a file that starts with the page's header bytes
    uint64_t headerBytes = 0;
    std::string reference;  // the recorded page, on disk for good (synced)
};

bool Record(const BenchPrograms &p, const Client &client, const std::string &simulator,
            Recording *recording, std::string *problem)
{
    RecordingProxy proxy;
    if (!proxy.Start(simulator, problem))
        return false;
    const std::string page = p.folder + "/recorded-" + client.name + ".bmp";
    const ProcessRun run =
        RunProcess(client.command(p, proxy.address(), page, false), p.folder + "/bench.log");
    ReplayScript script;
    if (!run.succeeded) {
        *problem = "the recorded " + client.name + " scan failed (see " + p.folder + "/bench.log)";
        return false;
    }
    if (!proxy.Finish(kPageBytes, &script, problem))
        return false;
    const uint64_t size = FileSize(page);
    if (size < kPageBytes) {
        *problem = "the recorded " + client.name + " page is too short";
        return false;
    }
    recording->script = p.folder + "/" + client.name + ".replay";
    recording->header = p.folder + "/" + client.name + ".header";
    recording->headerBytes = size - kPageBytes;
    recording->reference = page;
    std::ifstream in(page, std::ios::binary);
    std::vector<char> header(recording->headerBytes);
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    std::ofstream out(recording->header, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.close();
    if (!in || !out || !Synced(page) || !SaveReplayScript(script, recording->script)) {
        *problem = "cannot write the recording of " + client.name;
        return false;
    }
    return true;
}

std::vector<std::string> ReplayCommand(const BenchPrograms &p, const Recording &recording,
                                       const std::string &address, const std::string &page)
{
    return {p.replay,
            address,
            recording.script,
            page,
            recording.header,
            std::to_string(recording.headerBytes),
            std::to_string(static_cast<int>(kSettleWaitMs)),
            std::to_string(kReplayWriteBytes)};
}

// Runs command for page, compares the page with the reference byte for
// byte and deletes it before anything else runs: a page left dirty in the
// page cache would slow the next run's writes with its write-back.
bool RunAndCheck(const std::vector<std::string> &command, const std::string &page,
                 const Recording &recording, const std::string &log, ProcessRun *run)
{
    *run = RunProcess(command, log);
    const bool same = run->succeeded && SameFiles(page, recording.reference);
    std::remove(page.c_str());
    return same;
}

// One pair, client and replay, on new files; both pages must be the
// recorded one. Odd pairs run the client first, even pairs the replay, so
// that neither side always follows the other.
bool Pair(const BenchPrograms &p, const Client &client, const Recording &recording,
          const std::string &address, int number, ProcessRun *clientRun, ProcessRun *replayRun,
          std::string *problem)
{
    const std::string stem = p.folder + "/" + client.name + "-" + std::to_string(number);
    const std::string page = stem + ".bmp", replayed = stem + "-replay.bmp";
    const std::string log = p.folder + "/bench.log";
    const auto runClient = [&]() {
        return RunAndCheck(client.command(p, address, page, false), page, recording, log,
                           clientRun);
    };
    const auto runReplay = [&]() {
        return RunAndCheck(ReplayCommand(p, recording, address, replayed), replayed, recording, log,
                           replayRun);
    };
    bool clientSame = false, replaySame = false;
    if (number % 2 == 1) {
        clientSame = runClient();
        replaySame = runReplay();
    } else {
        replaySame = runReplay();
        clientSame = runClient();
    }
    if (!clientSame || !replaySame)
        *problem = client.name + " pair " + std::to_string(number) +
                   (!clientRun->succeeded   ? ": the scan failed"
                    : !replayRun->succeeded ? ": the replay failed"
                    : !clientSame           ? ": the page differs from the recorded one"
                                            : ": the replay's page differs from the recorded one") +
                   " (see " + log + ")";
    return clientSame && replaySame;
}

bool SmallPages(const BenchPrograms &p, const Client &client, const std::string &address,
                ClientFigures *figures, std::string *problem)
{
    std::vector<double> peaks;
    for (int run = 0; run < (p.check ? 1 : kSmallRuns); ++run) {
        const std::string page = p.folder + "/" + client.name + "-small.bmp";
        const ProcessRun small =
            RunProcess(client.command(p, address, page, true), p.folder + "/bench.log");
        std::remove(page.c_str());
        if (!small.succeeded) {
            *problem = "the small " + client.name + " page failed";
            return false;
        }
        peaks.push_back(small.peakResidentMiB);
    }
    figures->smallPeakMiB = SpreadOf(peaks).median;
    return true;
}

// tolvex info against the replay of its recorded session (the same
// requests and settle wait from bench_replay, which writes no page), in
// interleaved pairs, each followed by a bare process (bench_replay without
// arguments: it starts, finds no arguments and exits) for how much of the
// figure is this machine's process start and exit. All are spawned: a fork
// of this process would add the copy of its page tables to each.
bool MeasureConnect(const BenchPrograms &p, const std::string &address, ScanFigures *figures,
                    std::string *problem)
{
    const std::string log = p.folder + "/bench.log";
    const std::string script = p.folder + "/info.replay";
    {
        SimulatorProcess recorder;
        RecordingProxy proxy;
        ReplayScript recorded;
        if (!recorder.Start(p.simulator, p.scenario, problem) ||
            !proxy.Start(recorder.address(), problem))
            return false;
        if (!SpawnProcess({p.tool, "info", "--host", proxy.address()}, log).succeeded) {
            *problem = "the recorded tolvex info failed (see " + log + ")";
            return false;
        }
        if (!proxy.Finish(0, &recorded, problem))
            return false;
        if (!SaveReplayScript(recorded, script)) {
            *problem = "cannot write the recording of tolvex info";
            return false;
        }
    }
    const std::vector<std::string> info = {p.tool, "info", "--host", address};
    const std::vector<std::string> replay = {p.replay,
                                             address,
                                             script,
                                             "/dev/null",
                                             "/dev/null",
                                             "0",
                                             std::to_string(static_cast<int>(kSettleWaitMs)),
                                             "4096"};
    std::vector<double> connects, replays, bare;
    for (int run = 0; run <= (p.check ? 0 : p.pairs); ++run) {  // run 0: the warm-up
        ProcessRun first, second;
        if (run % 2 == 1) {
            first = SpawnProcess(info, log);
            second = SpawnProcess(replay, log);
        } else {
            second = SpawnProcess(replay, log);
            first = SpawnProcess(info, log);
        }
        if (!first.succeeded || !second.succeeded) {
            *problem = first.succeeded ? "the replay of tolvex info failed (see " + log + ")"
                                       : "tolvex info failed (see " + log + ")";
            return false;
        }
        const double bareMs = SpawnProcess({p.replay}, log).milliseconds;
        if (run == 0 && !p.check)
            continue;
        connects.push_back(first.milliseconds);
        replays.push_back(second.milliseconds);
        bare.push_back(bareMs);
    }
    std::remove(script.c_str());
    figures->connectMs = SpreadOf(connects);
    figures->connectReplayMs = SpreadOf(replays);
    figures->bareProcessMs = SpreadOf(bare);
    return true;
}

}  // namespace

std::vector<std::string> ToolScanCommand(const BenchPrograms &p, const std::string &address,
                                         const std::string &page, bool small)
{
    std::vector<std::string> command = {p.tool,          "scan",    "--host", address,
                                        "--resolution",  "600",     "--mode", "color",
                                        "--no-progress", "--force", "-o",     page};
    const std::vector<std::string> area = small ? std::vector<std::string>{"-x", "2", "-y", "2"}
                                                : std::vector<std::string>{"--size", "a4"};
    command.insert(command.end(), area.begin(), area.end());
    return command;
}

bool MeasureScans(const BenchPrograms &p, ScanFigures *figures, std::string *problem)
{
    const Client clients[2] = {{"tool", ToolScanCommand}, {"library", LibraryCommand}};
    ClientFigures *out[2] = {&figures->tool, &figures->library};
    Recording recordings[2];
    figures->pageBytes = kPageBytes;
    {
        SimulatorProcess recorder;
        if (!recorder.Start(p.simulator, p.scenario, problem))
            return false;
        for (int i = 0; i < 2; ++i)
            if (!Record(p, clients[i], recorder.address(), &recordings[i], problem))
                return false;
    }
    // The replays and the clients meet a simulator that has seen neither.
    SimulatorProcess simulator;
    if (!simulator.Start(p.simulator, p.scenario, problem))
        return false;
    const std::string &address = simulator.address();
    figures->simulatorAddress = address;

    ProcessRun clientRun, replayRun;
    for (int i = 0; i < 2 && !p.check; ++i) {
        out[i]->name = clients[i].name;
        if (!Pair(p, clients[i], recordings[i], address, 0, &clientRun, &replayRun, problem))
            return false;  // the warm-up
    }
    std::vector<double> clientMs[2], replayMs[2], peaks[2], ratios[2], ratiosOff[2];
    // The short form's one pair is the warm-up's, measured.
    const int firstPair = p.check ? 0 : 1, lastPair = p.check ? 0 : p.pairs;
    for (int pair = firstPair; pair <= lastPair; ++pair) {
        std::fprintf(stderr, "\rscan pairs: %d of %d", pair, lastPair);
        for (int i = 0; i < 2; ++i) {
            out[i]->name = clients[i].name;
            if (!Pair(p, clients[i], recordings[i], address, pair, &clientRun, &replayRun, problem))
                return false;
            clientMs[i].push_back(clientRun.milliseconds);
            replayMs[i].push_back(replayRun.milliseconds);
            ratios[i].push_back(replayRun.milliseconds / clientRun.milliseconds);
            ratiosOff[i].push_back((replayRun.milliseconds - kSettleWaitMs) /
                                   (clientRun.milliseconds - kSettleWaitMs));
            peaks[i].push_back(clientRun.peakResidentMiB);
        }
    }
    std::fprintf(stderr, "\n");
    for (int i = 0; i < 2; ++i) {
        out[i]->clientMs = SpreadOf(clientMs[i]);
        out[i]->replayMs = SpreadOf(replayMs[i]);
        out[i]->ratio = SpreadOf(ratios[i]);
        out[i]->ratioWaitOff = SpreadOf(ratiosOff[i]);
        out[i]->peakMiB = SpreadOf(peaks[i]);
        if (!SmallPages(p, clients[i], address, out[i], problem))
            return false;
    }

    if (!MeasureConnect(p, address, figures, problem))
        return false;
    for (const Recording &recording : recordings)
        std::remove(recording.reference.c_str());
    return true;
}
