// Test doubles of the data source's two seams: a scanner that answers from
// the documented test pattern (expected_scan_files.h) as the simulator does,
// with faults to inject, and memory whose handles are not addresses, so that
// code which takes a handle for a pointer fails.
#ifndef QUARTO_TEST_TWAIN_TEST_DOUBLES_H
#define QUARTO_TEST_TWAIN_TEST_DOUBLES_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "twain_device.h"
#include "twain_memory.h"

// The device: the geometry the simulator gives (pixels = width x resolution
// / 300, rounded down), pages of the test pattern sent bottom row first in
// blocks of blockSize bytes, then an empty block that ends the page.
class FakeScanner : public ScannerDevice {
public:
    DeviceRanges ranges;
    int sheets = 3;  // in the feeder
    bool online = true;
    uint32_t blockSize = 1000;
    // Faults: a step that fails with its outcome (ok() = no fault).
    DeviceOutcome openFault, configureFault, startFault;
    // The page's read fails with readFault (or is cancelled, result 2) once
    // failAfterBytes of it went out; -1 never.
    int64_t failAfterBytes = -1;
    DeviceOutcome readFault;
    // With a readFault that is ok: the page ends there (true) or the device
    // keeps sending empty blocks (false).
    bool endsShort = false;
    // Called in every block read, as another thread would act meanwhile.
    std::function<void()> duringRead;
    // Every call, in order: "Open", "Configure", "StartPage first",
    // "StartPage next", "Abort", "ToFile <path>", "Cancel", "Close".
    std::vector<std::string> calls;
    DeviceScanSettings configured;

    DeviceOutcome Open() override;
    void Close() override { calls.push_back("Close"); }
    const DeviceRanges &Ranges() const override { return ranges; }
    bool Online() override { return online; }
    DeviceOutcome FeederLoaded(bool *loaded) override;
    DeviceOutcome Configure(const DeviceScanSettings &settings,
                            DevicePageGeometry *geometry) override;
    DeviceOutcome StartPage(bool first) override;
    DeviceOutcome NextPageExists(bool *exists) override;
    DeviceOutcome ReadBlock(uint8_t *buffer, uint32_t capacity, uint32_t *count,
                            bool *last) override;
    DeviceOutcome ScanPageToFile(const std::string &path, bool first) override;
    void AbortTransfer() override { calls.push_back("Abort"); }
    void Cancel() override { calls.push_back("Cancel"); }

    int32_t bits() const;
    DevicePageGeometry geometry;

private:
    std::string page_;  // the started page's bytes
    size_t sent_ = 0;
};

// The pattern's page as the device sends it for the configured settings.
std::string FakePage(const FakeScanner &scanner);

// Handles that are numbers of blocks, with each block's size kept, so that
// a test can read a container byte for byte.
class RecordingMemory : public SourceMemory {
public:
    TW_HANDLE Allocate(TW_UINT32 size) override;
    void Free(TW_HANDLE handle) override;
    TW_MEMREF Lock(TW_HANDLE handle) override;
    void Unlock(TW_HANDLE handle) override;

    // The block's bytes; empty for an unknown handle.
    std::vector<uint8_t> Bytes(TW_HANDLE handle) const;
    size_t live() const { return blocks_.size(); }
    int locked() const { return locks_; }
    // Makes the next allocations fail.
    bool exhausted = false;

private:
    std::map<uintptr_t, std::vector<uint8_t>> blocks_;
    uintptr_t next_ = 0x1000;
    int locks_ = 0;
};

#endif
