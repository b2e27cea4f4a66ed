// The asynchronous search as a driver runs it: a listener on port 11003 of
// the machine's own address first, then AsyncFindUPnPDeviceA on a thread of
// its own, ended by WM_QUIT posted to that thread.
#include "discover_search.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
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
        return RunDiscoverSync(options.type);

    // Before any thread starts, so every thread leaves Ctrl-C to us.
    InterruptWait interrupt;
    std::string problem;
    if (!MulticastAvailable(&problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitConnection;
    }
    std::mutex printing;
    auto listener = NoticeListener::Start(
        [&](const std::string &text) {
            const PresenceNotice notice = ParsePresenceNotice(text);
            const std::string details = DescribeArrival(notice);  // before the lock: it waits
            std::lock_guard<std::mutex> hold(printing);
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
        std::cout << "Searching for " << options.type << "; notices on " << listener->address()
                  << ":" << kNoticePort << " ("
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
    // Until the search has made its thread's message queue, the post fails.
    while (!searchEnded && (searchThread == 0 || !PostQuit(searchThread)))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    search.join();
    listener.reset();

    if (result != 0) {
        std::cerr << "tolvex: " << SearchFailure(result) << "\n";
        return kExitConnection;
    }
    return kExitSuccess;
}
