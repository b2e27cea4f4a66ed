// One page of a scan or a fetch from the device into its file: the start,
// the transfer within the page the device announced, and what a failure or
// a cancel leaves. Shared by tolvex scan and tolvex fetch (docs/cli.md).
#ifndef TOLVEX_CLI_PAGE_SCAN_H
#define TOLVEX_CLI_PAGE_SCAN_H

#include <cstdint>
#include <memory>
#include <string>

#include "cancel_signal.h"
#include "device_session.h"
#include "image_writer.h"
#include "page_output.h"
#include "scan_options.h"

// Reads the page the device announces for the settings it holds
// (SD_UpdateAreaParameters, or its second form where the interface's major
// version is not 1) into geometry's pixels per line, bytes per line and
// lines. The library's result.
int32_t ReadAnnouncedGeometry(int major, PageGeometry *geometry);

// "tolvex: cancelled WHAT" on standard error; kExitCancelled.
int ReportCancelled(const std::string &what);

// The geometry the device announced against what a real page has (docs/cli.md:
// up to 65535 pixels a line, 65535 lines, 4 GiB a page, and bytes per line that
// agree with the bits per pixel). kExitSuccess, or kExitConnection with the
// reason on standard error.
int CheckPageGeometry(const PageGeometry &geometry);

class PageScan {
public:
    // How a failed step is reported: its message on standard error, and the
    // exit code. ReportStepFailure, or the box commands' own.
    using StepFailure = int (*)(const std::string &step, int32_t result, uint32_t deviceError);

    // Pages of geometry into the files options names (output, format,
    // force, progress, quality), with cancel's Ctrl-C.
    PageScan(const ScanOptions &options, const PageGeometry &geometry,
             const CancelOnInterrupt &cancel, StepFailure stepFailure = ReportStepFailure);

    // Starts page number page (firstPage: the first of the scan) and
    // transfers it into its file, within the page the device announced: an
    // empty block ends it once every byte is in; a surplus, 16 empty blocks
    // in a row or a failed read abort the transfer and keep what came.
    // kExitSuccess when the page is complete, else the exit code, with the
    // cause and the file on standard error.
    int Run(int page, bool firstPage);
    // Closes the file that holds several pages, after the last page.
    int Finish();
    // Ctrl-C came once page was whole: the page counts (its file is
    // finished and kept), no other is started, and the exit code says
    // cancelled (kExitCancelled, or Finish's failure).
    int CancelledAfter(int page);

private:
    int Transfer(PageOutput &file, int page);
    int Cancelled(PageOutput &file, uint64_t left, bool ownCancel);
    int AbortAndKeep(PageOutput &file);

    const ScanOptions &options_;
    const PageGeometry &geometry_;
    const CancelOnInterrupt &cancel_;
    StepFailure stepFailure_;
    std::unique_ptr<uint8_t[]> block_;    // the transfer buffer; null without memory
    std::unique_ptr<ImagePages> images_;  // png, tiff, jpeg, pdf
    std::string imagesMissing_;           // why images_ is null for an image format
};

#endif
