// The device behind an open SANE handle, through the exported API of the
// Tolvex library (and wirelink's cancel): connect and log in, the device's
// capabilities and status, the settings of a scan in the dialect of its
// interface version, and the transfer of one page into the page spool.
// Tolvex keeps one connection per process, so one scanner is open at a time.
#ifndef QUARTO_SANE_SCANNER_H
#define QUARTO_SANE_SCANNER_H

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <sane/sane.h>

#include "sane_config.h"
#include "page_spool.h"

enum class ScanColour { Color, Gray, Lineart };

// The bits of one pixel in colour: 24, 8 or 1.
int BitsPerPixel(ScanColour colour);
enum class ScanFeed { Flatbed, Adf, AdfDuplex };

// What one scan asks of the device.
struct ScanRequest {
    ScanColour colour = ScanColour::Color;
    int resolution = 150;  // dpi, both ways
    ScanFeed feed = ScanFeed::Flatbed;
    int density = -1;          // the low density adjustment; -1: the middle of the device's range
    double left = 0, top = 0;  // mm
    double width = 210, height = 297;  // mm
};

// The page the device announced for the settings.
struct ScanGeometry {
    int32_t pixelsPerLine = 0;
    int32_t bytesPerLine = 0;
    int32_t lines = 0;
};

struct ScannerCapabilities {
    int lowResolution = 75;
    int highResolution = 600;
    int lowDensity = 0;  // the low density adjustment's range
    int highDensity = 0;
    bool color = true, gray = true, lineart = true;
    bool feeder = false;
    bool duplex = false;
    std::string vendor;  // from the device information: its first word
    std::string model;   // the rest
};

class Scanner {
public:
    Scanner() = default;
    // The connection ends with the scanner, also when an open or a caller
    // fails before Close (an allocation after the connect, say).
    ~Scanner() { Close(); }
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    // Connects to the device of entry and logs in with the names and
    // passwords. SANE_STATUS_ACCESS_DENIED when the link opened but the login
    // failed, SANE_STATUS_IO_ERROR when the link did not open.
    SANE_Status Open(const SaneDeviceEntry &entry, const std::string &user,
                     const std::string &password, const std::string &account,
                     const std::string &accountPassword, std::string *problem);
    void Close();
    bool isOpen() const { return open_; }

    const ScannerCapabilities &capabilities() const { return capabilities_; }

    // The device's status as text ("ready", "error N: meaning"), and whether paper
    // is in the feeder. Each asks the device.
    std::string StatusText();
    bool FeederHasPaper();

    // Sends the settings and the area, reads the geometry back and starts
    // the first page. SANE_STATUS_NO_DOCS for a feeder without paper.
    SANE_Status StartScan(const ScanRequest &request, ScanGeometry *geometry, std::string *problem);
    // Starts the next page of a feeder scan: SANE_STATUS_NO_DOCS when the
    // device has none.
    SANE_Status StartNextPage(std::string *problem);

    // Reads the started page into spool, which Begin has prepared.
    // SANE_STATUS_CANCELLED after a cancel (the transfer is aborted at the
    // device), SANE_STATUS_IO_ERROR for a failed read, a page that ends
    // short, or more data than the page holds (the transfer is aborted).
    SANE_Status TransferPage(PageSpool &spool, std::string *problem);

    // From any thread or a signal handler: makes a running transfer end with
    // SANE_STATUS_CANCELLED. Does nothing when no transfer runs, so that a
    // cancel cannot reach the next exchange.
    void CancelTransfer();

private:
    bool open_ = false;
    int major_ = 0;
    ScannerCapabilities capabilities_;
    std::atomic<bool> transferring_{false};
    std::atomic<bool> cancelled_{false};
};

#endif
