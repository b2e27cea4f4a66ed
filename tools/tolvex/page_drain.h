// What follows a cancel in the middle of a page. The transport's cancel
// frame asks the device to stop sending; a device that can stops at the next
// frame and ends the page with its empty data frame, one that cannot sends
// the page to its end. Either way the page's remaining frames are still on
// the way, ahead of any reply to a later command, so they are read and
// dropped before the abort is sent and its acknowledgement read.
#ifndef TOLVEX_CLI_PAGE_DRAIN_H
#define TOLVEX_CLI_PAGE_DRAIN_H

#include <chrono>
#include <cstdint>

enum class DrainEnd {
    PageEnded,     // the empty data frame that ends the page came
    DeviceCancel,  // the device sent its cancel frame: it stopped
    TooMuch,       // more than the page had left came: the device does not stop
    TimeUp,        // the page had not ended within the time
    LinkFailed,    // the link failed (its cause: ND_GetLastFailure)
};

// Reads the link (ND_Read) into buffer (capacity bytes, at least 1) and
// drops what comes, until the page ends, at most left bytes (what the page
// the device announced has left) or for at most limit. ownCancel: an
// ND_Cancel of the caller waits for the next read (which then tells the
// device) and is not the device's cancel. Blocks at most about limit: a read
// still waiting then is ended with ND_Cancel, whose cancel is taken by this
// call, so none waits for the next read.
DrainEnd DropRestOfPage(uint8_t *buffer, uint32_t capacity, uint64_t left,
                        std::chrono::milliseconds limit, bool ownCancel);

#endif
