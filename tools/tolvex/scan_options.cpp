// The rules over tolvex scan's options: checks, pixel types, area, names.
#include "scan_options.h"

#include <iostream>
#include <map>

#include <cctype>
#include <cmath>

namespace {

// About 11.81 units to the millimetre: 300 units to the inch, 25.4 mm to the inch.
constexpr double kUnitsPerMm = 300.0 / 25.4;
// The device takes positions and extents as signed 16-bit numbers.
constexpr double kLargestUnits = 32767;

struct Paper {
    const char *name;
    double width;   // mm
    double height;  // mm
};

// a4 has to stay first, because kDefaultPaper takes entry 0 for a width or height that is not
// given.
constexpr Paper kPapers[] = {
    {"a4", 210.0, 297.0},
    {"letter", 215.9, 279.4},
    {"legal", 215.9, 355.6},
};
constexpr Paper kDefaultPaper = kPapers[0];

// Pixel classes of the device.
constexpr int32_t kClassLineart = 0;
// These numbers become the upper part of the pixel type, shifted into place by PixelTypeFor.
constexpr int32_t kClassGray = 1;
constexpr int32_t kClassColor = 2;

// Rounds to the nearest unit: 215.9 mm is 2550 units, and 210 mm (2480.3) becomes 2480.
int32_t ToUnits(double mm)
{
    return static_cast<int32_t>(std::lround(mm * kUnitsPerMm));
}

// The fields start at -1, so an edge set to 0 counts as given.
bool AnyAreaGiven(const ScanArea &area)
{
    return area.left >= 0 || area.top >= 0 || area.width >= 0 || area.height >= 0;
}

// The depths each mode has, the first its usual one.
bool IsDepthOfMode(ScanMode mode, int depth)
{
    // There is no default label; a value outside the enum falls through to the false below.
    switch (mode) {
    case ScanMode::Color:
        return depth == 8;
    case ScanMode::Gray:
        return depth == 8 || depth == 4 || depth == 12;
    case ScanMode::Lineart:
        return depth == 1;
    }
    return false;
}

// Must return a depth that IsDepthOfMode accepts for the same mode, or a scan without --depth
// would be refused.
int UsualDepth(ScanMode mode)
{
    return mode == ScanMode::Lineart ? 1 : 8;
}

// True when name has at most one "%d", any other '%' doubled.
bool CheckPercents(const std::string &name, int *pageNumbers)
{
    *pageNumbers = 0;
    // Reads left to right and skips the second character of each pair, so "%%d" is a literal
    // percent sign followed by a "d" and counts no page number, while "%%%d" counts one.
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%')
            continue;
        if (i + 1 < name.size() && name[i + 1] == '%') {
            ++i;
        } else if (i + 1 < name.size() && name[i + 1] == 'd') {
            ++*pageNumbers;
            ++i;
        } else {
            // A '%' at the end of the name or before any other character lands here. The count may
            // then be partial, so it is of use only when the result is true.
            return false;
        }
    }
    return *pageNumbers <= 1;
}

struct KnownExtension {
    const char *extension;  // with the dot, lower case
    ScanFormat format;
};

// The order of entries does not matter: the dot is part of each extension, so "a.tiff" does not
// end in ".tif".
constexpr KnownExtension kExtensions[] = {
    {".png", ScanFormat::Png},  {".tif", ScanFormat::Tiff},  {".tiff", ScanFormat::Tiff},
    {".jpg", ScanFormat::Jpeg}, {".jpeg", ScanFormat::Jpeg}, {".pdf", ScanFormat::Pdf},
    {".bmp", ScanFormat::Bmp},  {".raw", ScanFormat::Raw},   {".pnm", ScanFormat::Pnm},
};

// FromName would also read "bmp", so messages should use this only once the format is settled.
const char *FormatName(ScanFormat format)
{
    return IsImageFormat(format)       ? ImageFormatName(ImageFormatOf(format))
           : format == ScanFormat::Raw ? "raw"
                                       : "bmp";
}

// The file format's own checks against mode, depth and quality.
bool CheckFormat(const ScanOptions &options, std::string *problem)
{
    // This comes first, so that a format without a writer is reported as such before its finer
    // limits are.
    if (IsImageFormat(options.format) && !ImageFormatBuilt(ImageFormatOf(options.format))) {
        *problem = std::string("--format ") + FormatName(options.format) +
                   ": this build of the tool has no " + FormatName(options.format) +
                   " writer (its library was not found when it was built; the Windows "
                   "build writes bmp and raw only)";
        return false;
    }
    // Color and lineart have one depth each, so only gray can arrive here with a depth its file
    // format does not hold.
    if (options.depth != 8 && options.mode == ScanMode::Gray && options.format != ScanFormat::Raw) {
        *problem = options.format == ScanFormat::Bmp
                       ? "a bitmap file holds 8-bit gray only; use --format raw for 4 or 12 bits"
                       : std::string("a ") + FormatName(options.format) +
                             " file holds 8-bit gray only here; use --format raw for 4 or 12 "
                             "bits";
        return false;
    }
    if (options.format == ScanFormat::Jpeg && options.mode == ScanMode::Lineart) {
        *problem = "JPEG has no 1-bit pixels: scan lineart as png, tiff or pdf";
        return false;
    }
    // Raw and bmp are refused for standard output by the first test, as they are not image formats
    // in the sense of IsImageFormat. Of the formats that stream, only pnm passes with --batch.
    if (IsStandardOutput(options.output)) {
        if (!IsImageFormat(options.format) || !ImageFormatStreams(ImageFormatOf(options.format))) {
            *problem = std::string("-o -: a ") + FormatName(options.format) +
                       " file cannot go to standard output (it is written out of order); use "
                       "pnm, png or jpeg";
            return false;
        }
        if (options.batch && options.format != ScanFormat::Pnm) {
            *problem = std::string("-o -: a ") + FormatName(options.format) +
                       " stream holds one page; several pages go to standard output as pnm";
            return false;
        }
    }
    // Relies on quality still being 0 when --quality was not given, so CompleteScanOptions may
    // fill in its default only after this check.
    if (options.quality != 0 && options.format != ScanFormat::Jpeg) {
        *problem =
            std::string("--quality is for JPEG; the format is ") + FormatName(options.format);
        return false;
    }
    return true;
}

}  // namespace

ScanFormat FormatOfName(const std::string &name)
{
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const KnownExtension &known : kExtensions) {
        const std::string extension = known.extension;
        // The name must be longer than the extension: "a.PNG" is Png, but a file called just
        // ".png" gives FromName.
        if (lower.size() > extension.size() &&
            lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0)
            return known.format;
    }
    return ScanFormat::FromName;
}

bool IsImageFormat(ScanFormat format)
{
    return format == ScanFormat::Png || format == ScanFormat::Tiff || format == ScanFormat::Jpeg ||
           format == ScanFormat::Pdf || format == ScanFormat::Pnm;
}

// Meant for formats that pass IsImageFormat. The default label answers Png for Bmp, Raw and
// FromName too, so callers ask IsImageFormat first.
ImageFormat ImageFormatOf(ScanFormat format)
{
    switch (format) {
    case ScanFormat::Tiff:
        return ImageFormat::Tiff;
    case ScanFormat::Jpeg:
        return ImageFormat::Jpeg;
    case ScanFormat::Pdf:
        return ImageFormat::Pdf;
    case ScanFormat::Pnm:
        return ImageFormat::Pnm;
    default:
        return ImageFormat::Png;
    }
}

// The order of the steps matters, as each relies on fields settled before it: depth, then standard
// output, then format, then the format's checks, then the default quality, the area and the output
// name. *options may already be partly filled in when the result is false.
bool CompleteScanOptions(ScanOptions *options, std::string *problem)
{
    if (options->depth == 0)
        options->depth = UsualDepth(options->mode);
    if (!IsDepthOfMode(options->mode, options->depth)) {
        *problem = std::string("--depth ") + std::to_string(options->depth) + " is no depth of " +
                   ModeName(options->mode) + " (color: 8, gray: 8, 4 or 12, lineart: 1)";
        return false;
    }
    // Only where PNM is built: elsewhere a pipe keeps the usual file names.
    if (options->output.empty() && options->standardOutputIsPipe &&
        ImageFormatBuilt(ImageFormat::Pnm) &&
        (options->format == ScanFormat::FromName ||
         (IsImageFormat(options->format) && ImageFormatStreams(ImageFormatOf(options->format)))))
        options->output = kStandardOutputName;
    // An explicit --format is left alone. Otherwise "-" gives Pnm, no name gives Bmp and
    // "scan.TIF" gives Tiff. The pipe rule above must have run first, or a piped scan without -o
    // would become a bitmap.
    if (options->format == ScanFormat::FromName)
        options->format = IsStandardOutput(options->output) ? ScanFormat::Pnm
                          : options->output.empty()         ? ScanFormat::Bmp
                                                            : FormatOfName(options->output);
    if (options->format == ScanFormat::FromName) {
        // A name the tool does not know is no bitmap by default: a viewer
        // would take "page.gif" for what its name says.
        *problem = "-o \"" + options->output +
                   "\": the name does not say a format the tool writes (.png .tif .tiff .jpg "
                   ".jpeg .pdf .pnm .bmp .raw); give one of them or --format";
        return false;
    }
    // Needs the final format, depth and output name, all settled by now.
    if (!CheckFormat(*options, problem))
        return false;
    // From here on a JPEG has a quality of 1 to 100; for the other formats it stays 0.
    if (options->format == ScanFormat::Jpeg && options->quality == 0)
        options->quality = 90;
    if (!options->size.empty() && AnyAreaGiven(options->area)) {
        *problem = "give either --size or the area (-l -t -x -y), not both";
        return false;
    }
    // The area is judged in device units, after rounding, since that is what will be sent.
    const AreaUnits units = AreaInUnits(*options);
    if (units.width <= 0 || units.height <= 0) {
        *problem = "the area is empty: -x and -y must be above 0 mm";
        return false;
    }
    // The sums are formed in double, so two large 32-bit values cannot wrap around and slip under
    // the limit. 32767 units are about 2774.3 mm, hence the figure in the message.
    if (units.left + static_cast<double>(units.width) > kLargestUnits ||
        units.top + static_cast<double>(units.height) > kLargestUnits) {
        *problem = "the area reaches beyond what the device can address (2774 mm)";
        return false;
    }
    // Filling in the default name before the percent check puts outputStem under the same rule as
    // a name the user typed.
    if (options->output.empty())
        options->output = DefaultOutput(options->format, options->outputStem);
    int pageNumbers = 0;
    if (!CheckPercents(options->output, &pageNumbers)) {
        *problem = "-o \"" + options->output +
                   "\": a '%' must be part of one \"%d\" (the page number) or \"%%\"";
        return false;
    }
    // A file name without "%d" would be the same for every page. That is accepted only for
    // standard output and for formats whose one file holds all pages.
    if (options->batch && pageNumbers == 0 && !IsStandardOutput(options->output) &&
        !(IsImageFormat(options->format) &&
          ImageFormatHoldsPages(ImageFormatOf(options->format)))) {
        *problem =
            std::string("--batch scans several pages: -o needs \"%d\" for the page number (") +
            "a " + FormatName(options->format) +
            " file holds one page; tiff and pdf hold them all)";
        return false;
    }
    return true;
}

AreaUnits AreaInUnits(const ScanOptions &options)
{
    for (const Paper &paper : kPapers)
        if (options.size == paper.name)
            return {0, 0, ToUnits(paper.width), ToUnits(paper.height)};
    const ScanArea &area = options.area;
    // Each value falls back on its own: with only -l 10 the area starts at 118 units and keeps the
    // A4 width of 2480, so its right edge is at 2598.
    return {ToUnits(area.left < 0 ? 0 : area.left), ToUnits(area.top < 0 ? 0 : area.top),
            ToUnits(area.width < 0 ? kDefaultPaper.width : area.width),
            ToUnits(area.height < 0 ? kDefaultPaper.height : area.height)};
}

// Color at 8 bits gives (2 << 16) | 8 = 131080 for version 1 and (2 << 8) | 8 = 520 for version 2;
// 12-bit gray gives 268 for version 2. The depth must be filled in already, as 0 would leave the
// low bits empty.
int32_t PixelTypeFor(int interfaceMajor, const ScanOptions &options)
{
    const int32_t pixelClass = options.mode == ScanMode::Color  ? kClassColor
                               : options.mode == ScanMode::Gray ? kClassGray
                                                                : kClassLineart;
    const int shift = interfaceMajor == 1 ? 16 : 8;
    return (pixelClass << shift) | options.depth;
}

int BitsPerPixelFor(const ScanOptions &options)
{
    // Color has three samples to the pixel, so a depth of 8 gives 24; the other modes have one.
    return options.mode == ScanMode::Color ? 3 * options.depth : options.depth;
}

std::string PageFileName(const std::string &output, int page)
{
    std::string name;
    for (size_t i = 0; i < output.size(); ++i) {
        // "a%%-%d.png" with page 7 becomes "a%-7.png". Any character but 'd' after a '%' is
        // dropped and a single '%' written, which is right only for names that CheckPercents has
        // accepted.
        if (output[i] == '%' && i + 1 < output.size()) {
            name += output[i + 1] == 'd' ? std::to_string(page) : std::string(1, '%');
            ++i;
        } else {
            name += output[i];
        }
    }
    return name;
}

const char *ModeName(ScanMode mode)
{
    switch (mode) {
    case ScanMode::Color:
        return "color";
    case ScanMode::Gray:
        return "gray";
    case ScanMode::Lineart:
        return "lineart";
    }
    return "?";
}

std::string DefaultOutput(ScanFormat format, const std::string &stem)
{
    switch (format) {
    case ScanFormat::Raw:
        return stem + "-%d.raw";
    case ScanFormat::Png:
        return stem + "-%d.png";
    case ScanFormat::Jpeg:
        return stem + "-%d.jpg";
    // Tiff and Pdf get no "%d", so a batch goes into one file; the other default names carry it
    // and give one file per page.
    case ScanFormat::Tiff:
        return stem + ".tif";
    case ScanFormat::Pdf:
        return stem + ".pdf";
    case ScanFormat::Pnm:
        return stem + "-%d.pnm";
    case ScanFormat::FromName:
    case ScanFormat::Bmp:
        break;
    }
    return stem + "-%d.bmp";
}

const std::map<std::string, ScanFormat> &ScanFormatNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the option parsers that use it.
    static const std::map<std::string, ScanFormat> names = {
        {"bmp", ScanFormat::Bmp},   {"raw", ScanFormat::Raw},  {"png", ScanFormat::Png},
        {"tiff", ScanFormat::Tiff}, {"tif", ScanFormat::Tiff}, {"jpeg", ScanFormat::Jpeg},
        {"jpg", ScanFormat::Jpeg},  {"pdf", ScanFormat::Pdf},  {"pnm", ScanFormat::Pnm}};
    return names;
}

std::ostream &SummaryStream(const std::string &output)
{
    // Keeps text out of the image data when both would otherwise share standard output.
    return IsStandardOutput(output) ? std::cerr : std::cout;
}

std::string ShownName(const std::string &path)
{
    return IsStandardOutput(path) ? "standard output" : path;
}
