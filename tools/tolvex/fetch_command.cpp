// tolvex fetch: the stored pages of a document to files, through the scan
// sequence (select the box, the document and the pages, read the geometry,
// then per page SD_StartScan and SD_ReadDataBlock until the end of its data),
// with the file rules, progress and Ctrl-C of tolvex scan.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Tolvex.h"
#include "box_command.h"
#include "cancel_signal.h"
#include "error_text.h"
#include "exit_codes.h"
#include "output_check.h"
#include "page_file.h"
#include "page_list.h"
#include "page_scan.h"
#include "scan_options.h"
#include "wirelink.h"

namespace {

// The record of document in the selected box; an empty one (no pages, no
// size) when the device does not say.
DocumentRecord FindDocument(int64_t document)
{
    std::vector<DocumentRecord> records;
    uint32_t error = 0;
    if (ReadDocumentRecords(&records, &error) == TOLVEX_S_OK)
        for (const DocumentRecord &record : records)
            if (record.id == document)
                return record;
    return DocumentRecord{};
}

// The document's resolution: its stored size (1/300 inch) against the
// pixels the device announces for it; 0 when the record has no size.
int StoredResolution(const DocumentRecord &record, const PageGeometry &geometry)
{
    if (record.width <= 0)
        return 0;
    return static_cast<int>(
        (static_cast<int64_t>(geometry.pixelsPerLine) * 300 + record.width / 2) / record.width);
}

// The bits per pixel that the geometry implies: 24, 8 or 1; 0 for none.
int BitsOf(const PageGeometry &geometry)
{
    const int64_t pixels = geometry.pixelsPerLine;
    if (pixels <= 0 || geometry.lines <= 0)
        return 0;
    if (geometry.bytesPerLine == pixels * 3)
        return 24;
    if (geometry.bytesPerLine == pixels)
        return 8;
    if (geometry.bytesPerLine == (pixels + 7) / 8)
        return 1;
    return 0;
}

class Fetch {
public:
    Fetch(const BoxOptions &options, const ScanOptions &files, const DocumentRecord &record)
        : options_(options),
          record_(record),
          scan_(files)
    {
        scan_.force = options.force;
        scan_.progress = options.progress;
        scan_.resolution = options.resolution;
    }
    int Run(const std::vector<PageRange> &ranges);

private:
    int ReadGeometry();

    const BoxOptions &options_;
    DocumentRecord record_;
    ScanOptions scan_;  // the page files' rules, as tolvex scan has them
    PageGeometry geometry_;
    CancelOnInterrupt cancel_;
};

int Fetch::ReadGeometry()
{
    int32_t major = 0, minor = 0;
    const int32_t version = SD_GetTcpSocketIFVersion(&major, &minor);
    if (version != TOLVEX_S_OK && version != 1)
        return ReportStepFailure("reading the interface version", version, 0);
    const int32_t read = ReadAnnouncedGeometry(major, &geometry_);
    if (read != TOLVEX_S_OK)
        return ReportStepFailure("reading the page geometry", read, 0);
    geometry_.bitsPerPixel = BitsOf(geometry_);
    // The resolution asked for, else the stored document's own, so that the
    // files say the size the page has.
    geometry_.resolution =
        options_.resolution != 0 ? options_.resolution : StoredResolution(record_, geometry_);
    scan_.resolution = geometry_.resolution;
    if (geometry_.bitsPerPixel == 1 && scan_.format == ScanFormat::Jpeg) {
        std::cerr << "tolvex: the document's pages are lineart, and JPEG has no 1-bit pixels: "
                     "fetch them as png, tiff, pdf or pnm\n";
        return kExitUsage;
    }
    if (geometry_.bitsPerPixel == 0) {
        std::cerr << "tolvex: the device announced a page the tool cannot take: "
                  << geometry_.pixelsPerLine << " pixels in " << geometry_.bytesPerLine
                  << " bytes per line, " << geometry_.lines << " lines\n";
        return kExitDeviceRefused;
    }
    return CheckPageGeometry(geometry_);
}

int Fetch::Run(const std::vector<PageRange> &ranges)
{
    std::unique_ptr<PageScan> scan;
    int fetched = 0;
    for (const PageRange &range : ranges) {
        uint32_t error = 0;
        const int32_t selected = range.first == range.last
                                     ? SD_SetPageNumber(range.first, &error)
                                     : SD_SetPageRange(range.first, range.last, &error);
        if (selected != TOLVEX_S_OK)
            return ReportBoxStepFailure("selecting pages " + std::to_string(range.first) + "-" +
                                            std::to_string(range.last),
                                        selected, error);
        if (!scan) {
            const int geometry = ReadGeometry();
            if (geometry != kExitSuccess)
                return geometry;
        }
        // The device reports the end of a page by an empty error stack: errors
        // of earlier refusals (a wrong box password, say) would end the first
        // page as a failure.
        const int32_t cleared = SD_ClearErrors();
        if (cleared != TOLVEX_S_OK)
            return ReportStepFailure("clearing the device's errors", cleared, 0);
        if (!scan)
            scan = std::make_unique<PageScan>(scan_, geometry_, cancel_, ReportBoxStepFailure);
        for (int page = range.first; page <= range.last; ++page) {
            const int result = scan->Run(page, page == range.first);
            if (result != kExitSuccess)
                return result;
            ++fetched;
            if (cancel_.requested())
                return scan->CancelledAfter(page);
        }
    }
    const int finished = scan ? scan->Finish() : kExitSuccess;
    if (finished != kExitSuccess)
        return finished;
    SummaryStream(scan_.output) << fetched << (fetched == 1 ? " page" : " pages") << " fetched\n";
    return kExitSuccess;
}

// The pages of ranges against the document's count (0: the device does not
// say): open ends become the last page. kExitSuccess, or kExitUsage with the
// line on standard error for a range beyond the document or an open end the
// count cannot close.
int ResolvePages(const std::string &text, int64_t document, int pages,
                 std::vector<PageRange> *ranges)
{
    for (PageRange &range : *ranges) {
        if (range.last == kOpenEnd) {
            if (pages <= 0) {
                std::cerr << "tolvex: --pages \"" << text << "\": the device does not say how "
                          << "many pages document " << document << " has: give the last page\n";
                return kExitUsage;
            }
            range.last = pages;
        }
        if (pages > 0 && (range.first > pages || range.last > pages)) {
            std::cerr << "tolvex: --pages \"" << text << "\": document " << document << " has "
                      << pages << (pages == 1 ? " page" : " pages") << "\n";
            return kExitUsage;
        }
    }
    return kExitSuccess;
}

// Checks the output name and format as tolvex scan does; fills in the
// defaults (the format from -o's extension, the name "fetch...").
bool CompleteOutput(const BoxOptions &options, bool severalPages, ScanOptions *files,
                    std::string *problem)
{
    ScanOptions scan;
    scan.format = options.format;
    scan.quality = options.quality;
    scan.output = options.output;
    scan.outputStem = "fetch";
    scan.standardOutputIsPipe = options.standardOutputIsPipe;
    scan.batch = severalPages;
    if (!CompleteScanOptions(&scan, problem)) {
        if (severalPages && problem->find("--batch") != std::string::npos)
            *problem = "several pages are fetched: -o needs \"%d\" for the page number";
        return false;
    }
    *files = scan;
    return true;
}

}  // namespace

int RunFetch(const ConnectOptions &connect, const BoxOptions &options)
{
    std::vector<PageRange> ranges;  // empty: every page of the document
    if (!options.pages.empty() && !ParsePageList(options.pages, &ranges)) {
        std::cerr << "tolvex: --pages \"" << options.pages
                  << "\": give a page (3), a range (2-5), a range to the end (2-) or a list of "
                     "them in ascending order (1,3,5-7), of pages 1 to "
                  << kLargestPageNumber << "\n";
        return kExitUsage;
    }
    const int firstPage = ranges.empty() ? 1 : ranges.front().first;
    const int folder = CheckOutputFolder(PageFileName(options.output, firstPage), options.force);
    if (folder != kExitSuccess)
        return folder;
    ScanOptions files;
    std::string problem;
    if (!CompleteOutput(options, PageListHoldsSeveral(ranges), &files, &problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitUsage;
    }
    const int checked = CheckOutputPath(PageFileName(files.output, firstPage), options.force);
    if (checked != kExitSuccess)
        return checked;
    return WithBox(connect, options, [&] {
        uint32_t error = 0;
        const int32_t selected = SD_SetDocumentID(static_cast<int32_t>(options.document), &error);
        if (selected != TOLVEX_S_OK)
            return ReportBoxStepFailure("selecting document " + std::to_string(options.document),
                                        selected, error);
        // Checked before anything is fetched: a range beyond the document
        // is named with its page count.
        const DocumentRecord record = FindDocument(options.document);
        const int pages = record.pages > 0 ? record.pages : 0;
        int result = kExitSuccess;
        if (ranges.empty()) {
            ranges.push_back(PageRange{1, pages > 0 ? pages : 1});
            if (pages <= 0)
                std::cerr << "tolvex: the device does not say how many pages document "
                          << options.document << " has: fetching page 1\n";
        } else {
            result = ResolvePages(options.pages, options.document, pages, &ranges);
        }
        if (result == kExitSuccess && PageListHoldsSeveral(ranges) &&
            !CompleteOutput(options, true, &files, &problem)) {
            std::cerr << "tolvex: " << problem << "\n";
            result = kExitUsage;
        }
        if (result == kExitSuccess && options.resolution != 0) {
            int32_t set = SD_SetXResolution(options.resolution, &error);
            if (set == TOLVEX_S_OK)
                set = SD_SetYResolution(options.resolution, &error);
            if (set != TOLVEX_S_OK)
                result = ReportBoxStepFailure("setting the resolution", set, error);
        }
        if (result == kExitSuccess) {
            Fetch fetch(options, files, record);
            result = fetch.Run(ranges);
        }
        return result;
    });
}
