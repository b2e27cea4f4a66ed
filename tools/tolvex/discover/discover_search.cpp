// The asynchronous search as a driver runs it: a listener on port 11003 of
// the machine's own address first, then AsyncFindUPnPDeviceA on a thread of
// its own, ended by WM_QUIT posted to that thread. The library dispatches
// every report queued before the WM_QUIT, a second each, so the tool keeps
// its own time: it stops printing at the stop and, when the search has not
// ended a second later, leaves it behind and exits.
#include "discover_search.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "Ravel.h"
#include "discover_arrival.h"
#include "discover_listener.h"
#include "discover_notice.h"
#include "discover_platform.h"
#include "exit_codes.h"

namespace {

constexpr int32_t kClassNotRegistered = static_cast<int32_t>(0x80040154u);
// How long the search may take to end after the stop before the tool
// leaves it behind.
constexpr auto kStopGrace = std::chrono::milliseconds(1000);

// The result text of a search that did not run.
std::string SearchFailure(int32_t result)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result));
    if (result == kClassNotRegistered)
        return std::string("this machine has no UPnP device finder (") + hex + ")";
    return std::string("the search failed (") + hex + ")";
}

}  // namespace

int RunDiscoverSearch(const DiscoverOptions &options)
{
    if (options.sync)
        return RunDiscoverSync(options.type, options.json);

    // Before any thread starts, so every thread leaves Ctrl-C to us.
    InterruptWait interrupt;
    std::string problem;
    if (!MulticastAvailable(&problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitConnection;
    }
    std::mutex printing;
    bool stopped = false;  // under printing: nothing is printed after the stop
    auto listener = NoticeListener::Start(
        [&](const std::string &text) {
            const PresenceNotice notice = ParsePresenceNotice(text);
            const std::string details = DescribeArrival(notice);  // before the lock: it waits
            std::lock_guard<std::mutex> hold(printing);
            if (stopped)
                return;
            if (options.json) {
                std::cout << PresenceNoticeJson(notice, details) << std::endl;
                return;
            }
            std::cout << FormatPresenceNotice(notice) << "\n";
            if (!details.empty())
                std::cout << details << "\n";
            std::cout << std::flush;
        },
        &problem);
    if (!listener) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitConnection;
    }
    {
        std::lock_guard<std::mutex> hold(printing);
        // With --json standard output holds the notices alone.
        (options.json ? std::cerr : std::cout)
            << "Searching for " << options.type << "; notices on " << listener->address() << ":"
            << kNoticePort << " ("
            << (options.seconds < 0 ? std::string("Ctrl-C ends")
                                    : "for " + std::to_string(options.seconds) + " s")
            << ")" << std::endl;
    }

    std::atomic<uint32_t> searchThread{0};
    std::atomic<bool> searchEnded{false};
    int32_t result = 0;
    std::thread search([&] {
        searchThread = CurrentThreadId();
        result = AsyncFindUPnPDeviceA(options.type.c_str());
        searchEnded = true;
    });

    // The wait ends early when the search could not start.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    while (!searchEnded) {
        int slice = 200;
        if (options.seconds >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0)
                break;
            slice = static_cast<int>(left < slice ? left : slice);
        }
        if (interrupt.Wait(slice))
            break;
    }
    {
        std::lock_guard<std::mutex> hold(printing);
        stopped = true;
    }
    // Until the search has made its thread's message queue, the post fails.
    const auto grace = std::chrono::steady_clock::now() + kStopGrace;
    bool posted = false;
    while (!searchEnded && std::chrono::steady_clock::now() < grace) {
        if (!posted)
            posted = searchThread != 0 && PostQuit(searchThread);
        // A second Ctrl-C or SIGTERM meanwhile ends the tool at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!searchEnded) {
        // Reports queued before the WM_QUIT would hold the search for a
        // second each: the process ends without waiting for them.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(kExitSuccess);
    }
    search.join();
    listener.reset();

    if (result != 0) {
        std::cerr << "tolvex: " << SearchFailure(result) << "\n";
        return kExitConnection;
    }
    return kExitSuccess;
}
