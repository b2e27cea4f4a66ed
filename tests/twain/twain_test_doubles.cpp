// The scanner and memory doubles.
#include "twain_test_doubles.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "expected_scan_files.h"
#include "tolvex_codes.h"

// Answers the data source's device and memory calls from plain members that a test sets beforehand
// and reads afterwards. A page takes three steps: Configure derives the geometry from the
// settings, StartPage builds the whole page from it, and ReadBlock hands it out in blocks while
// sent_ counts the bytes gone. RecordingMemory keeps its blocks in a map under numbers, so a
// handle has to be locked to reach the bytes.
DeviceOutcome FakeScanner::Open()
{
    calls.push_back("Open");
    return openFault;
}

DeviceOutcome FakeScanner::FeederLoaded(bool *loaded)
{
    *loaded = sheets > 0;
    return DeviceOutcome();
}

int32_t FakeScanner::bits() const
{
    return configured.pixels == DevicePixels::Color  ? 24
           : configured.pixels == DevicePixels::Gray ? 8
                                                     : 1;
}

std::string FakePage(const FakeScanner &scanner)
{
    return DevicePage(scanner.bits(), scanner.geometry.pixelsPerLine, scanner.geometry.lines);
}

DeviceOutcome FakeScanner::Configure(const DeviceScanSettings &settings, DevicePageGeometry *out)
{
    calls.push_back("Configure");
    if (!configureFault.ok())
        return configureFault;
    // Has to be stored before bits() is called below, which reads the pixel kind from here.
    configured = settings;
    // The area is in 300ths of an inch: 150 units at 75 dpi give 150 * 75 / 300 = 37 pixels, the
    // half dropped.
    geometry.pixelsPerLine =
        (settings.area.right - settings.area.left) * settings.xResolution / 300;
    geometry.lines = (settings.area.bottom - settings.area.top) * settings.yResolution / 300;
    geometry.bytesPerLine = RowBytes(bits(), geometry.pixelsPerLine);
    *out = geometry;
    return DeviceOutcome();
}

DeviceOutcome FakeScanner::StartPage(bool first)
{
    calls.push_back(first ? "StartPage first" : "StartPage next");
    if (!startFault.ok())
        return startFault;
    // Only a feeder page uses up a sheet, and it does so when the page starts, not when it has
    // been read.
    if (configured.feeder) {
        if (sheets == 0) {
            DeviceOutcome empty;
            empty.result = TOLVEX_S_FALSE;
            empty.deviceError = TOLVEX_ERR_SCAN_REFUSED;
            return empty;
        }
        --sheets;
    }
    page_ = FakePage(*this);
    sent_ = 0;
    return DeviceOutcome();
}

DeviceOutcome FakeScanner::NextPageExists(bool *exists)
{
    *exists = configured.feeder && sheets > 0;
    return DeviceOutcome();
}

DeviceOutcome FakeScanner::ReadBlock(uint8_t *buffer, uint32_t capacity, uint32_t *count,
                                     bool *last)
{
    *count = 0;
    *last = false;
    if (duringRead)
        duringRead();
    // With a readFault that is ok this gives an empty block, marked last only if endsShort is set.
    if (failAfterBytes >= 0 && sent_ >= static_cast<size_t>(failAfterBytes)) {
        *last = endsShort && readFault.ok();
        return readFault;
    }
    size_t size = std::min<size_t>({capacity, blockSize, page_.size() - sent_});
    // Cuts the block so that sent_ lands on the limit: with 2500 and blocks of 1000, the third
    // read gives 500 and the fourth meets the fault.
    if (failAfterBytes >= 0)
        size = std::min<size_t>(size, static_cast<size_t>(failAfterBytes) - sent_);
    std::memcpy(buffer, page_.data() + sent_, size);
    sent_ += size;
    *count = static_cast<uint32_t>(size);
    *last = size == 0 && sent_ == page_.size();
    return DeviceOutcome();
}

DeviceOutcome FakeScanner::ScanPageToFile(const std::string &path, bool first)
{
    calls.push_back("ToFile " + path);
    DeviceOutcome started = StartPage(first);
    if (!started.ok())
        return started;
    std::ofstream(path, std::ios::binary)
        << BitmapFile(bits(), geometry.pixelsPerLine, geometry.lines);
    return DeviceOutcome();
}

TW_HANDLE RecordingMemory::Allocate(TW_UINT32 size)
{
    if (exhausted)
        return nullptr;
    const uintptr_t handle = next_;
    // Numbers are not given out twice, so a freed handle stays unknown and Lock returns null for
    // it.
    next_ += 0x10;
    blocks_[handle] = std::vector<uint8_t>(size, 0);
    return reinterpret_cast<TW_HANDLE>(handle);
}

void RecordingMemory::Free(TW_HANDLE handle)
{
    blocks_.erase(reinterpret_cast<uintptr_t>(handle));
}

TW_MEMREF RecordingMemory::Lock(TW_HANDLE handle)
{
    auto found = blocks_.find(reinterpret_cast<uintptr_t>(handle));
    if (found == blocks_.end())
        return nullptr;
    ++locks_;
    return found->second.data();
}

void RecordingMemory::Unlock(TW_HANDLE handle)
{
    if (blocks_.count(reinterpret_cast<uintptr_t>(handle)) != 0)
        --locks_;
}

std::vector<uint8_t> RecordingMemory::Bytes(TW_HANDLE handle) const
{
    auto found = blocks_.find(reinterpret_cast<uintptr_t>(handle));
    return found == blocks_.end() ? std::vector<uint8_t>() : found->second;
}
