// The seam between the data source and the scanner: what the core asks of a
// device, in the device's own terms (dots per inch, 1/300 inch, density
// levels). TolvexDevice implements it over the Tolvex library; unit tests
// use a double. Every call blocks until the device has answered, bounded by
// the transport's time-outs; Cancel alone may come from another thread.
#ifndef QUARTO_TWAIN_DEVICE_H
#define QUARTO_TWAIN_DEVICE_H

#include <cstdint>
#include <string>

// What the device can do, from its capability record.
struct DeviceRanges {
    int32_t lowXResolution = 75, highXResolution = 600;  // dpi
    int32_t lowYResolution = 75, highYResolution = 600;
    int32_t lowDensity = 0, highDensity = 100;  // the device's density levels
    bool color = true, gray = true, blackAndWhite = true;
    bool feeder = false;
    bool duplex = false;
};

// The device's pixel kinds.
enum class DevicePixels { BlackAndWhite, Gray, Color };

// An area of the glass or sheet in the device's unit of 1/300 inch, from its
// top-left corner.
struct DeviceArea {
    int32_t left = 0, top = 0, right = 2550, bottom = 3300;
};

// What one scan asks of the device.
struct DeviceScanSettings {
    DevicePixels pixels = DevicePixels::Color;
    int32_t xResolution = 300, yResolution = 300;
    int32_t density = 50;
    bool feeder = false;
    bool duplex = false;
    DeviceArea area;
};

// The page the device announced for the settings: rows of bytesPerLine
// bytes, unpadded, sent bottom row first, colour as blue, green, red, 1-bit
// pixels from the high bit with 1 for white.
struct DevicePageGeometry {
    int32_t pixelsPerLine = 0;
    int32_t bytesPerLine = 0;
    int32_t lines = 0;
};

// How a device call ended. result is the library's (TOLVEX_S_OK, S_FALSE,
// E_FAIL, TOLVEX_CANCELLED, a negative transport result); deviceError the
// device's error number after a refusal (0 when none); what says in words
// which step it was, for the log.
struct DeviceOutcome {
    int32_t result = 0;
    uint32_t deviceError = 0;
    std::string what;

    bool ok() const { return result == 0; }
};

class ScannerDevice {
public:
    virtual ~ScannerDevice() = default;

    // Connects and logs in. Ranges() is valid after it succeeds.
    virtual DeviceOutcome Open() = 0;
    // Logs out and disconnects; nothing when not open.
    virtual void Close() = 0;
    virtual const DeviceRanges &Ranges() const = 0;

    // Whether the device answers; asks it.
    virtual bool Online() = 0;
    // Whether paper lies in the feeder; asks it.
    virtual DeviceOutcome FeederLoaded(bool *loaded) = 0;

    // Sends the settings and the area and reads the page geometry back.
    virtual DeviceOutcome Configure(const DeviceScanSettings &settings,
                                    DevicePageGeometry *geometry) = 0;
    // Starts the first page of a batch (first) or the next one.
    virtual DeviceOutcome StartPage(bool first) = 0;
    // Whether the feeder has another page (or a back side) to give.
    virtual DeviceOutcome NextPageExists(bool *exists) = 0;
    // Reads the next block of the started page, at most capacity bytes:
    // *count bytes, *last set once the page has ended.
    virtual DeviceOutcome ReadBlock(uint8_t *buffer, uint32_t capacity, uint32_t *count,
                                    bool *last) = 0;
    // Starts a page (first as StartPage) and writes it to path as a bitmap
    // file, top to bottom as a bitmap keeps its rows.
    virtual DeviceOutcome ScanPageToFile(const std::string &path, bool first) = 0;
    // Tells the device that the rest of the page is not wanted.
    virtual void AbortTransfer() = 0;
    // From any thread: makes a running read end as cancelled.
    virtual void Cancel() = 0;
};

#endif
