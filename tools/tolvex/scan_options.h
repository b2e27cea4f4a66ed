// What tolvex scan takes on the command line, and the pure rules over it:
// the checks before anything is connected, the pixel type of each settings
// dialect, the image area in 1/300 inch and the page file names.
#ifndef TOLVEX_CLI_SCAN_OPTIONS_H
#define TOLVEX_CLI_SCAN_OPTIONS_H

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "image_writer.h"

enum class ScanMode { Color, Gray, Lineart };
enum class ScanSource { Flatbed, Adf, AdfDuplex };
// FromName: the format the extension of -o names (.png .tif .tiff .jpg
// .jpeg .pdf .pnm .bmp .raw, any case), bmp without -o and pnm for standard
// output; CompleteScanOptions settles it and refuses any other name.
enum class ScanFormat { FromName, Bmp, Raw, Png, Tiff, Jpeg, Pdf, Pnm };

// A negative value: not given on the command line.
struct ScanArea {
    double left = -1;    // mm from the left edge
    double top = -1;     // mm from the top edge
    double width = -1;   // mm
    double height = -1;  // mm
};

struct ScanOptions {
    int resolution = 300;  // dots per inch, both ways
    ScanMode mode = ScanMode::Color;
    int depth = 0;     // bits per sample; 0: the mode's usual depth
    int density = -1;  // the low density adjustment, in the device's range; -1: its middle
    std::string size;  // "a4", "letter", "legal" or empty
    ScanArea area;
    ScanSource source = ScanSource::Flatbed;
    ScanFormat format = ScanFormat::FromName;
    int quality = 0;     // JPEG quality 1 to 100; 0: not given (90)
    std::string output;  // empty: "scan-%d." and the format's extension; "scan.tif", "scan.pdf"
                         // "-": standard output
    bool batch = false;
    int batchStart = 1;  // the number of the batch's first page (%d)
    int batchCount = 0;  // the most pages of the batch; 0: until the feeder is empty
    bool force = false;
    bool progress = false;
    // Standard output is a pipe: without -o the image goes there, as PNM
    // unless --format names another format that streams.
    bool standardOutputIsPipe = false;
    std::string outputStem = "scan";  // of the default output name
};

// The image area in 1/300 inch, the unit the device works in.
struct AreaUnits {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// Checks the options and fills in what follows from them: the format from
// the output name, the output name by format, the mode's depth, the JPEG
// quality. False with *problem (one sentence, no "tolvex:" prefix) for a
// combination the scan cannot take: an output name whose extension names no
// format (without --format), a depth the mode does not have, 4- or
// 12-bit gray in any format but raw, lineart as JPEG, --quality for another
// format, a format not in this build, a format that cannot go to standard
// output (or several pages of one that holds one), both --size and an area, an area
// outside the device's 16-bit range, an output name with a '%' other than one
// "%d" or "%%", or --batch without "%d" for a format that holds one page.
bool CompleteScanOptions(ScanOptions *options, std::string *problem);

// The area of options (after CompleteScanOptions) in 1/300 inch: --size's
// paper, or -l -t -x -y (unset: left and top 0, width and height of A4), each
// rounded to the nearest unit.
AreaUnits AreaInUnits(const ScanOptions &options);

// lPixelType for the device's interface major version: version 1 takes the
// pixel class in the high and the depth in the low 16 bits, version 2 the
// class in bits 8 to 15 and the depth in bits 0 to 7.
int32_t PixelTypeFor(int interfaceMajor, const ScanOptions &options);

// The bits per pixel the device delivers for the options: 1, 4, 8, 12 or 24.
int BitsPerPixelFor(const ScanOptions &options);

// The page's file name: the output name with "%d" replaced by the page
// number and "%%" by '%'. The output name must have passed
// CompleteScanOptions.
std::string PageFileName(const std::string &output, int page);

// The format the extension of name names (see ScanFormat), else FromName.
ScanFormat FormatOfName(const std::string &name);

// Whether the format goes through the page writer (png, tiff, jpeg, pdf, pnm),
// and which of its formats it is.
bool IsImageFormat(ScanFormat format);
ImageFormat ImageFormatOf(ScanFormat format);

// "color", "gray" or "lineart".
const char *ModeName(ScanMode mode);

// The output name of format when -o is not given: STEM-%d.EXT, or STEM.tif
// and STEM.pdf (one file of every page for the formats that hold pages).
std::string DefaultOutput(ScanFormat format, const std::string &stem);

// Where the summary of each page and the page count go: standard error
// when the image goes to standard output, else standard output.
std::ostream &SummaryStream(const std::string &output);

// path as the tool's lines name it: "standard output" for "-".
std::string ShownName(const std::string &path);

// --format's choices as the help shows them.
constexpr char kFormatChoices[] = "png|tiff|jpeg|pdf|pnm|bmp|raw";

// The names --format takes (scan and fetch), lower case.
const std::map<std::string, ScanFormat> &ScanFormatNames();

#endif
