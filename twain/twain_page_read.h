// Reading one started page from the device, block by block, into whatever
// keeps it (a native image, the page spool). Every wait is bounded: each
// read by the transport's time-out, and a device that keeps sending empty
// blocks by kMostEmptyBlocks.
#ifndef QUARTO_TWAIN_PAGE_READ_H
#define QUARTO_TWAIN_PAGE_READ_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "twain_device.h"

enum class PageReadEnd { Complete, Cancelled, Failed };

struct PageRead {
    PageReadEnd end = PageReadEnd::Failed;
    DeviceOutcome outcome;  // the failing step; outcome.what says what went wrong
};

// Takes the next size bytes of the page; false with *problem to stop.
using PageBytesSink = std::function<bool(const uint8_t *data, uint32_t size, std::string *problem)>;

// Reads the page of pageBytes bytes that the device has started and hands
// every block to take. Complete once all bytes came and the device ended the
// page; Cancelled when the read was cancelled (the transport's cancel or
// cancelled set); Failed for a failed read, a page that ends short, a sink
// that refuses, or too many empty blocks. The caller aborts the transfer at
// the device after Cancelled or Failed.
PageRead ReadStartedPage(ScannerDevice &device, uint64_t pageBytes, const PageBytesSink &take,
                         const std::atomic<bool> &cancelled);

#endif
