/*
 * Scans a page into each image format and into a bitmap, one process per scan, and times standard
 * tools turning the kept bitmap into the same format. MeasureFormats owns the simulator and the
 * kept bitmap; MeasureFormat runs one format's rounds, gathers their timings in a Samples and
 * reduces these to spreads. Within a round the scans come first, because ToolRun keeps the first
 * bitmap, which the standard tools then read. Whether a kept file exists decides if a run's output
 * becomes the reference or is compared with it, so these files must be created and removed in this
 * order.
 */
#include "format_throughput.h"

#include <unistd.h>

#include <cstdio>

#include "page_files.h"
#include "process_run.h"
#include "simulator_process.h"

namespace {

// With three runs, one outlying peak cannot set the median.
constexpr int kSmallRuns = 3;
constexpr const char *kPython = "/usr/bin/python3";  // Debian's, where Pillow is installed

// Pillow saving the bitmap argv[1] as argv[2], with the options after them
// as keyword arguments (none: Pillow's defaults for the extension).
constexpr const char *kPillowSave = "import sys\n"
                                    "from PIL import Image\n"
                                    "options = dict(a.split('=', 1) for a in sys.argv[3:])\n"
                                    "Image.open(sys.argv[1]).save(sys.argv[2], **options)\n";

// A standard tool's command for the bitmap in and the file out.
struct Reference {
    const char *name;
    const char *package;
    bool sizeGoal, speedGoal;
    const char *extension;
    // Returns the argument list with the program first: Installed probes element 0, and Round
    // hands the whole list to RunProcess.
    std::vector<std::string> (*command)(const std::string &in, const std::string &out);
};

std::vector<std::string> PillowPng(const std::string &in, const std::string &out)
{
    return {kPython, "-c", kPillowSave, in, out};
}

std::vector<std::string> PillowTiff(const std::string &in, const std::string &out)
{
    // The script splits the last argument at its first '=', so save() gets
    // compression='tiff_adobe_deflate'.
    return {kPython, "-c", kPillowSave, in, out, "compression=tiff_adobe_deflate"};
}

// The tool's bitmap says 0 for its file's size (it is written as the page
// streams), which ImageMagick refuses unless told to look past it.
std::vector<std::string> MagickTiff(const std::string &in, const std::string &out)
{
    return {"/usr/bin/convert", "-define", "bmp:ignore-filesize=true", in, "-compress", "zip", out};
}

std::vector<std::string> Img2pdf(const std::string &in, const std::string &out)
{
    return {"/usr/bin/img2pdf", in, "-o", out};
}

// At the tool's default quality.
std::vector<std::string> Cjpeg(const std::string &in, const std::string &out)
{
    return {"/usr/bin/cjpeg", "-quality", "90", "-outfile", out, in};
}

struct Format {
    const char *name, *extension;
    // Whether two files of the same page are the same bytes: a PDF holds
    // its creation time and a new identifier, so PDFs are compared by size.
    bool sameBytes;
    // The order matters: index i here is also index i in FormatFigures::references and in
    // Samples::referenceMs.
    std::vector<Reference> references;
};

const std::vector<Format> &Formats()
{
    // Built on the first call and kept until the program ends, so references into the table stay
    // valid.
    static const std::vector<Format> formats = {
        {"png", "png", true, {{"Pillow", "python3-pil", true, false, "png", PillowPng}}},
        {"tiff",
         "tif",
         true,
         {{"ImageMagick convert -compress zip", "imagemagick", true, true, "tif", MagickTiff},
          {"Pillow tiff_adobe_deflate", "python3-pil", false, true, "tif", PillowTiff}}},
        {"pdf", "pdf", false, {{"img2pdf", "img2pdf", true, true, "pdf", Img2pdf}}},
        {"jpeg",
         "jpg",
         true,
         {{"cjpeg -quality 90", "libjpeg-turbo-progs", false, false, "jpg", Cjpeg}}},
    };
    return formats;
}

// Builds the command with dummy file names just to learn its program. For Pillow an executable
// interpreter is not enough: the PIL import must succeed too, or each round would fail on a tool
// counted as installed.
bool Installed(const Reference &reference, const std::string &log)
{
    const std::vector<std::string> probe = reference.command("in", "out");
    if (probe[0] == kPython)
        return access(kPython, X_OK) == 0 &&
               SpawnProcess({kPython, "-c", "import PIL"}, log).succeeded;
    return access(probe[0].c_str(), X_OK) == 0;
}

// One run of the tool into page: it must succeed, and its file must be the
// first one of its kind, byte for byte or (!sameBytes) in size (the first
// is kept as reference; later ones are compared and deleted before
// anything else runs).
bool ToolRun(const std::vector<std::string> &command, const std::string &page,
             const std::string &reference, bool sameBytes, const std::string &log, ProcessRun *run,
             uint64_t *bytes, std::string *problem)
{
    *run = RunProcess(command, log);
    if (!run->succeeded) {
        std::remove(page.c_str());
        *problem = "the scan into " + page + " failed (see " + log + ")";
        return false;
    }
    *bytes = FileSize(page);
    // No reference yet: this run's file becomes it by a rename, so page is gone and needs no
    // removal. The sync comes before the next timed run, which would otherwise share the disk with
    // this file's write-back.
    if (access(reference.c_str(), F_OK) != 0) {
        if (std::rename(page.c_str(), reference.c_str()) != 0 || !Synced(reference)) {
            *problem = "cannot keep " + reference;
            return false;
        }
        return true;
    }
    // The size test also asks for more than 0 bytes, because FileSize gives 0 for a file it cannot
    // read and two such files would otherwise count as equal.
    const bool same =
        sameBytes ? SameFiles(page, reference) : *bytes == FileSize(reference) && *bytes > 0;
    std::remove(page.c_str());
    if (!same)
        *problem = page + " differs from the first file of its format, " + reference;
    return same;
}

// One entry per recorded round in the first five vectors, so equal indexes belong to the same
// pair. referenceMs has one inner vector per standard tool, empty for a tool that is not
// installed, and also holds the warm-up's run until MeasureFormat drops it.
struct Samples {
    std::vector<double> ms, bitmapMs, ratio, encodeMs, peakMiB;
    std::vector<std::vector<double>> referenceMs;
};

// One round of a format: its scan and the bitmap's (odd rounds the bitmap
// first, even rounds the format), then each installed standard tool from
// the kept bitmap.
bool Round(const BenchPrograms &p, const std::string &address, const Format &format, int round,
           FormatFigures *figures, Samples *samples, std::string *problem)
{
    const std::string log = p.folder + "/bench.log";
    const std::string stem = p.folder + "/format-" + std::to_string(round);
    const std::string page = stem + "." + format.extension, bitmap = stem + ".bmp";
    const std::string reference = p.folder + "/format-first." + format.extension;
    // Named without the format, so the bitmaps of all formats' rounds are compared with one and
    // the same file.
    const std::string firstBitmap = p.folder + "/format-first.bmp";
    ProcessRun formatRun, bitmapRun;
    uint64_t bitmapBytes = 0;
    const auto scanFormat = [&] {
        return ToolRun(ToolScanCommand(p, address, page, p.check), page, reference,
                       format.sameBytes, log, &formatRun, &figures->bytes, problem);
    };
    const auto scanBitmap = [&] {
        return ToolRun(ToolScanCommand(p, address, bitmap, p.check), bitmap, firstBitmap, true, log,
                       &bitmapRun, &bitmapBytes, problem);
    };
    // Swapping the order each round keeps either scan from always running second, after the other
    // has warmed or loaded the machine. The || stops at the first failure, whose text is already
    // in *problem.
    if (round % 2 == 1 ? !scanBitmap() || !scanFormat() : !scanFormat() || !scanBitmap())
        return false;
    for (size_t i = 0; i < figures->references.size(); ++i) {
        ReferenceFigures &their = figures->references[i];
        if (!their.installed)
            continue;
        // The extension counts: Pillow and ImageMagick choose the output format by it.
        const std::string out = p.folder + "/format-reference." + format.references[i].extension;
        const ProcessRun run = RunProcess(format.references[i].command(firstBitmap, out), log);
        // The size must be read before the file is removed; each round overwrites it, so the last
        // round's stays.
        their.bytes = FileSize(out);
        std::remove(out.c_str());
        if (!run.succeeded) {
            *problem = their.name + " failed on " + firstBitmap + " (see " + log + ")";
            return false;
        }
        // Stored before the warm-up test below, so round 0 is in here although the scans' samples
        // leave it out.
        samples->referenceMs[i].push_back(run.milliseconds);
    }
    if (round == 0 && !p.check)
        return true;  // the warm-up
    samples->ms.push_back(formatRun.milliseconds);
    samples->bitmapMs.push_back(bitmapRun.milliseconds);
    samples->ratio.push_back(formatRun.milliseconds / bitmapRun.milliseconds);
    // Taken per pair and not from the two medians. With 300 ms for the format and 200 ms for the
    // bitmap, the ratio is 1.5 and the encoding 100 ms; a negative value is possible when the
    // bitmap's scan was the slower one.
    samples->encodeMs.push_back(formatRun.milliseconds - bitmapRun.milliseconds);
    samples->peakMiB.push_back(formatRun.peakResidentMiB);
    return true;
}

bool SmallPages(const BenchPrograms &p, const std::string &address, const Format &format,
                FormatFigures *figures, std::string *problem)
{
    const std::string log = p.folder + "/bench.log";
    const std::string page = p.folder + "/format-small." + format.extension;
    std::vector<double> peaks;
    for (int run = 0; run < kSmallRuns; ++run) {
        // The last argument is true where Round passes p.check: it asks for the small page even in
        // a full benchmark. These pages are removed without a comparison, since just their peak
        // memory is wanted.
        const ProcessRun small = RunProcess(ToolScanCommand(p, address, page, true), log);
        std::remove(page.c_str());
        if (!small.succeeded) {
            *problem = std::string("the small ") + format.name + " page failed (see " + log + ")";
            return false;
        }
        peaks.push_back(small.peakResidentMiB);
    }
    figures->smallPeakMiB = SpreadOf(peaks).median;
    return true;
}

bool MeasureFormat(const BenchPrograms &p, const std::string &address, const Format &format,
                   FormatFigures *figures, std::string *problem)
{
    figures->format = format.name;
    // Every reference gets an entry, installed or not, to keep the indexes in step with
    // format.references.
    for (const Reference &reference : format.references) {
        ReferenceFigures their;
        their.name = reference.name;
        their.package = reference.package;
        their.sizeGoal = reference.sizeGoal;
        their.speedGoal = reference.speedGoal;
        their.installed = Installed(reference, p.folder + "/bench.log");
        figures->references.push_back(their);
    }
    Samples samples;
    samples.referenceMs.resize(format.references.size());
    // With p.pairs at 10 this runs rounds 0 to 10, that is 11 rounds of which 10 are recorded. A
    // check runs round 1 alone, which is recorded because it is not the warm-up.
    const int firstRound = p.check ? 1 : 0, lastRound = p.check ? 1 : p.pairs;
    for (int round = firstRound; round <= lastRound; ++round) {
        std::fprintf(stderr, "\r%s pairs: %d of %d", format.name, round, lastRound);
        if (!Round(p, address, format, round, figures, &samples, problem))
            return false;
    }
    std::fprintf(stderr, "\n");
    figures->ms = SpreadOf(samples.ms);
    figures->bitmapMs = SpreadOf(samples.bitmapMs);
    figures->ratio = SpreadOf(samples.ratio);
    figures->encodeMs = SpreadOf(samples.encodeMs);
    figures->peakMiB = SpreadOf(samples.peakMiB);
    for (size_t i = 0; i < figures->references.size(); ++i) {
        std::vector<double> &ms = samples.referenceMs[i];
        // A check has no warm-up, so its single sample must stay. The vector of a tool that is not
        // installed is empty, and erasing from it would be undefined.
        if (!p.check && !ms.empty())
            ms.erase(ms.begin());  // the warm-up's
        figures->references[i].ms = SpreadOf(ms);
    }
    // A file left here would be taken as the reference by the next benchmark in this folder.
    std::remove((p.folder + "/format-first." + format.extension).c_str());
    if (p.check) {
        figures->smallPeakMiB = figures->peakMiB.median;  // its one page was small
        return true;
    }
    return SmallPages(p, address, format, figures, problem);
}

}  // namespace

bool MeasureFormats(const BenchPrograms &p, FormatsFigures *figures, std::string *problem)
{
    SimulatorProcess simulator;
    if (!simulator.Start(p.simulator, p.scenario, problem))
        return false;
    const std::string firstBitmap = p.folder + "/format-first.bmp";
    // Removes a bitmap left by an earlier benchmark, so that the first scan of this one supplies
    // the reference and the standard tools' input.
    std::remove(firstBitmap.c_str());
    for (const Format &format : Formats()) {
        figures->formats.emplace_back();
        // The pointer to back() is used during this call alone; the next emplace_back may move the
        // elements.
        if (!MeasureFormat(p, simulator.address(), format, &figures->formats.back(), problem))
            return false;
    }
    // Measured before the removal, after which FileSize would give 0.
    figures->bitmapBytes = FileSize(firstBitmap);
    std::remove(firstBitmap.c_str());
    return true;
}
