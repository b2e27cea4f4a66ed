// The device's scanner: the settings it accepts or refuses against its
// capability record, the image area and the geometry it gives, the pages of
// the flatbed or the feeder, scan jobs, and the image transfers that the
// start commands begin (docs/simulator.md, "Scanning"). Not thread-safe: the
// device model holds it under the simulator's lock.
#ifndef MFPSIM_SCAN_MODEL_H
#define MFPSIM_SCAN_MODEL_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "capability_record.h"
#include "image_stream.h"
#include "request_parser.h"
#include "scenario.h"

namespace mfpsim {

// The settings the device holds, as the library sets them.
struct ScanSettings {
    int32_t xResolution = 300;
    int32_t yResolution = 300;
    int32_t pixelClass = 2;  // 0 black-and-white, 1 gray, 2 colour
    int32_t bitsPerPixel = 24;
    int32_t compression = 0;
    int32_t duplex = 0;
    int32_t lda = 0;
    int32_t feedDirection = 0;
    int32_t binding = 0;
    int32_t scanType = 0;
    int32_t scanMode = 0;
    int32_t paperSizeCode = 0;
    // The image area in 1/300 inch: left, top, width, height (8.5 x 11 in).
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 2550;
    int32_t height = 3300;
};

class ScanModel {
public:
    // sheets: the sheets in the feeder at start.
    explicit ScanModel(int32_t sheets) : sheetsLeft_(sheets) {}

    // What a command did: its acknowledgement value and, for a refusal, the
    // error to push. ack is nullopt for commands without acknowledgement.
    struct Outcome {
        std::optional<int32_t> ack;
        std::optional<int32_t> error;
    };

    // Handles a scan command: the settings (8, 9, 25, 26, 88, 1000, 1001,
    // 1006 to 1008, 1012, 1013), the area (16 to 19), the record (1044), the
    // starts (1037, 2, 1003), document data (1034), job registration (1002),
    // push scan (1004) and reset (0). nullopt for any other code. capabilities
    // is the record the device reports (nullopt when it reports none: then
    // every value is accepted). A start may leave a transfer for TakeStream.
    std::optional<Outcome> Command(const Request &request, const ScanningModel &model,
                                   const std::optional<CapabilityRecord> &capabilities);

    // Answers the geometry inquiries (51 to 53, 1038 to 1040: pixels per
    // line, bytes per line, lines), the page data size (1036; 'N' when no
    // page is left), next page (1020) and paper in the feeder (44). nullopt
    // for any other code.
    std::optional<InquiryAnswer> Inquiry(uint32_t code, const ScanningModel &model) const;

    // The scan image information record (upload 265): pixels per line, bytes
    // per line, lines and rotate angle 0, four 16-bit little-endian values.
    std::string ImageInformation() const;

    // The transfer the last start command began; null when none.
    std::unique_ptr<ImageStream> TakeStream() { return std::move(stream_); }

    PageGeometry Geometry() const;
    const ScanSettings &settings() const { return settings_; }

private:
    // Sets one v1 setting; true when accepted.
    bool ApplySetting(uint32_t code, int32_t value,
                      const std::optional<CapabilityRecord> &capabilities);
    // Applies the 24-byte record; nullopt when accepted, else the error.
    std::optional<int32_t> ApplyRecord(const std::string &bytes,
                                       const std::optional<CapabilityRecord> &capabilities);
    // Whether a page is left to scan, and takes it (a sheet's side).
    bool PageLeft(const ScanningModel &model) const;
    void TakePage(const ScanningModel &model);
    // Queues pages (count) of the current geometry as one transfer.
    void StartTransfer(const ScanningModel &model, int32_t count, bool endEachPage);

    ScanSettings settings_;
    int32_t sheetsLeft_;
    bool backSidePending_ = false;
    int32_t pagesSent_ = 0;  // pages streamed since start, for the page faults
    bool jobRegistered_ = false;
    int32_t documentPages_ = 0;  // pages selected by document data, for 1003
    std::unique_ptr<ImageStream> stream_;
};

}  // namespace mfpsim

#endif
