// tolvex fetch: the stored pages of a document to files, through the scan
// sequence (select the box, the document and the pages, read the geometry,
// then per page SD_StartScan and SD_ReadDataBlock until the end of its data),
// with the file rules, progress and Ctrl-C of tolvex scan.
#include <iostream>
#include <string>
#include <vector>

#include "Tolvex.h"
#include "box_command.h"
#include "cancel_signal.h"
#include "error_text.h"
#include "exit_codes.h"
#include "page_file.h"
#include "page_scan.h"
#include "scan_options.h"
#include "wirelink.h"

namespace {

constexpr int kLargestPage = 32767;  // pages go to the device as 16-bit numbers

struct PageRange {
    int first = 0;  // 0: every page of the document
    int last = 0;
};

// "A" or "A-B", 1 <= A <= B <= 32767.
bool ParsePages(const std::string &text, PageRange *range)
{
    const auto number = [](const std::string &digits, int *value) {
        if (digits.empty() || digits.size() > 5)
            return false;
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return false;
            n = n * 10 + (c - '0');
        }
        *value = n;
        return n >= 1 && n <= kLargestPage;
    };
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!number(text, &range->first))
            return false;
        range->last = range->first;
        return true;
    }
    return number(text.substr(0, dash), &range->first) &&
           number(text.substr(dash + 1), &range->last) && range->first <= range->last;
}

// The page count of document in the selected box, from its information
// record; 0 when the device does not say.
int PagesOfDocument(int64_t document)
{
    std::vector<DocumentRecord> records;
    uint32_t error = 0;
    if (ReadDocumentRecords(&records, &error) != TOLVEX_S_OK)
        return 0;
    for (const DocumentRecord &record : records)
        if (record.id == document)
            return record.pages > 0 ? record.pages : 0;
    return 0;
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
    Fetch(const BoxOptions &options, const ScanOptions &files) : options_(options), scan_(files)
    {
        scan_.force = options.force;
        scan_.progress = options.progress;
        scan_.resolution = options.resolution;
    }
    int Run(PageRange range);

private:
    int ReadGeometry();

    const BoxOptions &options_;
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
    geometry_.resolution = options_.resolution;
    if (geometry_.bitsPerPixel == 0) {
        std::cerr << "tolvex: the device announced a page the tool cannot take: "
                  << geometry_.pixelsPerLine << " pixels in " << geometry_.bytesPerLine
                  << " bytes per line, " << geometry_.lines << " lines\n";
        return kExitDeviceRefused;
    }
    return CheckPageGeometry(geometry_);
}

int Fetch::Run(PageRange range)
{
    uint32_t error = 0;
    const int32_t selected = range.first == range.last
                                 ? SD_SetPageNumber(range.first, &error)
                                 : SD_SetPageRange(range.first, range.last, &error);
    if (selected != TOLVEX_S_OK)
        return ReportBoxStepFailure("selecting pages " + std::to_string(range.first) + "-" +
                                        std::to_string(range.last),
                                    selected, error);
    const int geometry = ReadGeometry();
    if (geometry != kExitSuccess)
        return geometry;
    // The device reports the end of a page by an empty error stack: errors
    // of earlier refusals (a wrong box password, say) would end the first
    // page as a failure.
    const int32_t cleared = SD_ClearErrors();
    if (cleared != TOLVEX_S_OK)
        return ReportStepFailure("clearing the device's errors", cleared, 0);
    PageScan scan(scan_, geometry_, cancel_, ReportBoxStepFailure);
    int fetched = 0;
    for (int page = range.first; page <= range.last; ++page) {
        const int result = scan.Run(page, page == range.first);
        if (result != kExitSuccess)
            return result;
        ++fetched;
        if (cancel_.requested())
            return scan.CancelledAfter(page);
    }
    const int finished = scan.Finish();
    if (finished != kExitSuccess)
        return finished;
    std::cout << fetched << (fetched == 1 ? " page" : " pages") << " fetched\n";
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
    scan.output = options.output.empty() ? DefaultOutput(options.format, "fetch") : options.output;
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
    PageRange range;
    if (!options.pages.empty() && !ParsePages(options.pages, &range)) {
        std::cerr << "tolvex: --pages \"" << options.pages
                  << "\": give a page (3) or a range (2-5) of pages 1 to " << kLargestPage << "\n";
        return kExitUsage;
    }
    ScanOptions files;
    std::string problem;
    if (!CompleteOutput(options, range.first != range.last, &files, &problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitUsage;
    }
    const std::string firstFile = PageFileName(files.output, range.first > 0 ? range.first : 1);
    if (!options.force && PageFile::Exists(firstFile)) {
        std::cerr << "tolvex: \"" << firstFile << "\" exists (--force replaces it)\n";
        return kExitOutputFile;
    }
    return WithBox(connect, options, [&] {
        uint32_t error = 0;
        const int32_t selected = SD_SetDocumentID(static_cast<int32_t>(options.document), &error);
        if (selected != TOLVEX_S_OK)
            return ReportBoxStepFailure("selecting document " + std::to_string(options.document),
                                        selected, error);
        int result = kExitSuccess;
        if (range.first == 0) {
            const int pages = PagesOfDocument(options.document);
            range = PageRange{1, pages > 0 ? pages : 1};
            if (pages <= 0)
                std::cerr << "tolvex: the device does not say how many pages document "
                          << options.document << " has: fetching page 1\n";
            if (range.last > 1 && !CompleteOutput(options, true, &files, &problem)) {
                std::cerr << "tolvex: " << problem << "\n";
                result = kExitUsage;
            }
        }
        if (result == kExitSuccess && options.resolution != 0) {
            int32_t set = SD_SetXResolution(options.resolution, &error);
            if (set == TOLVEX_S_OK)
                set = SD_SetYResolution(options.resolution, &error);
            if (set != TOLVEX_S_OK)
                result = ReportBoxStepFailure("setting the resolution", set, error);
        }
        if (result == kExitSuccess) {
            Fetch fetch(options, files);
            result = fetch.Run(range);
        }
        return result;
    });
}
