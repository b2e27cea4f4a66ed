// One page's blocks from the device.
#include "twain_page_read.h"

#include <vector>

#include "tolvex_codes.h"

namespace {

constexpr uint32_t kBlockSize = 1 << 20;
// Empty blocks in a row that a page may have before its rows are all in: a
// device that keeps sending nothing must not hold the application for ever.
constexpr int kMostEmptyBlocks = 16;

PageRead Ended(PageReadEnd end, DeviceOutcome outcome)
{
    PageRead read;
    read.end = end;
    read.outcome = std::move(outcome);
    return read;
}

DeviceOutcome Problem(const std::string &what)
{
    DeviceOutcome outcome;
    outcome.result = TOLVEX_E_FAIL;
    outcome.what = what;
    return outcome;
}

}  // namespace

PageRead ReadStartedPage(ScannerDevice &device, uint64_t pageBytes, const PageBytesSink &take,
                         const std::atomic<bool> &cancelled)
{
    std::vector<uint8_t> block(kBlockSize);
    uint64_t received = 0;
    int emptyBlocks = 0;
    for (;;) {
        uint32_t count = 0;
        bool last = false;
        DeviceOutcome outcome = device.ReadBlock(block.data(), kBlockSize, &count, &last);
        if (outcome.result == TOLVEX_CANCELLED || cancelled)
            return Ended(PageReadEnd::Cancelled, std::move(outcome));
        if (!outcome.ok())
            return Ended(PageReadEnd::Failed, std::move(outcome));
        if (count > pageBytes - received)
            return Ended(PageReadEnd::Failed, Problem("the device sent more than the page's " +
                                                      std::to_string(pageBytes) + " bytes"));
        std::string problem;
        if (count > 0 && !take(block.data(), count, &problem))
            return Ended(PageReadEnd::Failed, Problem(problem));
        received += count;
        // The device ends a page with an empty block. With every row in hand
        // that block ends the page whatever error the device then reports.
        if (last || (count == 0 && received == pageBytes)) {
            if (received != pageBytes)
                return Ended(PageReadEnd::Failed,
                             Problem("the page ended after " + std::to_string(received) + " of " +
                                     std::to_string(pageBytes) + " bytes"));
            return Ended(PageReadEnd::Complete, DeviceOutcome());
        }
        emptyBlocks = count == 0 ? emptyBlocks + 1 : 0;
        if (emptyBlocks > kMostEmptyBlocks)
            return Ended(PageReadEnd::Failed,
                         Problem("the device sent " + std::to_string(emptyBlocks) +
                                 " empty blocks in a row"));
    }
}
