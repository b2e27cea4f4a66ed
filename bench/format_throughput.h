// The image formats benchmark: tolvex scan -o PAGE.png (.tif, .pdf, .jpg)
// against tolvex scan -o PAGE.bmp in interleaved pairs, so that what a
// format costs beyond the bitmap is its scan's time less the bitmap's; in
// the same rounds, the standard tools (Pillow, ImageMagick's convert,
// img2pdf, cjpeg) making the same format from the same bitmap, where they
// are installed; the files' sizes; each format's peak memory against a
// 2 x 2 mm page in the same format. See docs/benchmarks.md.
#ifndef QUARTO_BENCH_FORMAT_THROUGHPUT_H
#define QUARTO_BENCH_FORMAT_THROUGHPUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "scan_throughput.h"
#include "spread.h"

// A standard tool making the format from the tool's bitmap.
struct ReferenceFigures {
    std::string name;        // "Pillow", "ImageMagick convert -compress zip", ...
    std::string package;     // the Debian package that installs it
    bool installed = false;  // when not, nothing below is measured
    bool sizeGoal = false;   // the format's size goal is against this file
    bool speedGoal = false;  // the tool's encoding must be faster than this
    Spread ms;               // the tool's run, from the bitmap in the page cache
    uint64_t bytes = 0;
};

struct FormatFigures {
    std::string format;       // "png", "tiff", "pdf", "jpeg"
    Spread ms;                // tolvex scan -o PAGE.format, end to end
    Spread bitmapMs;          // its pair, tolvex scan -o PAGE.bmp
    Spread ratio;             // per pair, the format's time / the bitmap's
    Spread encodeMs;          // per pair, the format's time less the bitmap's
    Spread peakMiB;           // of the format's scans
    double smallPeakMiB = 0;  // median, the same format on a 2 x 2 mm page
    uint64_t bytes = 0;
    std::vector<ReferenceFigures> references;
};

struct FormatsFigures {
    std::vector<FormatFigures> formats;
    uint64_t bitmapBytes = 0;
};

// Runs the formats' pairs (p.pairs after a warm-up; with p.check one small
// page of each format, its bitmap and the standard tools once) against a
// simulator of its own. False with *problem when a run failed or a file of
// the tool differed from the first of its format (not when a goal is
// missed).
bool MeasureFormats(const BenchPrograms &p, FormatsFigures *figures, std::string *problem);

#endif
