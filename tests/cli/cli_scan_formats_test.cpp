// tolvex scan into the image formats, end to end against the device
// simulator: every format read back by readers of their own from Debian's
// packages (Pillow, poppler's pdftoppm and pdfimages, in
// tests/cli/image_reader.py) and compared with the test pattern, exactly
// for the lossless formats and within a tolerance for JPEG; feeder batches
// into one PDF and one TIFF; pages cut short by Ctrl-C and by a dropped
// connection; the file rules.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "cli_scan_fixture.h"
#include "test_environment.h"

namespace {

// Runs the image reader on name; "" when every page is the pattern, else its
// complaint. rows: the rows of the last page when it was cut short.
std::string CheckImage(const ScratchDir &dir, const std::string &name, const std::string &format,
                       const std::string &mode, int width, int height, int pages, int rows = -1)
{
    const std::string report = dir.file("image-reader.txt");
    const std::string command =
        std::string(QUARTO_SYSTEM_PYTHON) + " " + QUARTO_IMAGE_READER + " " + dir.file(name) + " " +
        format + " " + mode + " " + std::to_string(width) + " " + std::to_string(height) + " 75 " +
        std::to_string(pages) + (rows < 0 ? "" : " " + std::to_string(rows)) + " 2>" + report;
    return std::system(command.c_str()) == 0 ? "" : "image reader: " + ReadTextFile(report);
}

struct FormatCase {
    const char *format;  // for the reader
    const char *mode;
    std::vector<std::string> output;  // how the file and its format are named
    const char *file;
};

const FormatCase kFormatCases[] = {
    {"png", "color", {"-o", "page.png"}, "page.png"},
    {"png", "gray", {"-o", "page.PNG"}, "page.PNG"},
    {"png", "lineart", {"--format", "png", "-o", "page-%d"}, "page-1"},
    {"tiff", "color", {"-o", "page.tif"}, "page.tif"},
    {"tiff", "gray", {"-o", "page.tiff"}, "page.tiff"},
    {"tiff", "lineart", {"--format", "tiff"}, "scan.tif"},
    {"jpeg", "color", {"-o", "page.jpg"}, "page.jpg"},
    {"jpeg", "gray", {"--format", "jpeg", "--quality", "95"}, "scan-1.jpg"},
    {"pdf", "color", {"-o", "page.pdf"}, "page.pdf"},
    {"pdf", "gray", {"--format", "pdf"}, "scan.pdf"},
    {"pdf", "lineart", {"-o", "page.pdf"}, "page.pdf"},
};

TEST_F(CliScanTest, EveryFormatAndModeReadsBackAsThePattern)
{
    StartDevice(mfpsim::DefaultScenario());
    for (const FormatCase &c : kFormatCases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.mode);
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), {"--mode", c.mode, "--force"});
        args.insert(args.end(), c.output.begin(), c.output.end());

        const ProgramRun run = Scan(args);

        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.rfind(std::string(c.file) + ": 59 x 29 pixels, ", 0), 0u) << run.out;
        EXPECT_EQ(CheckImage(dir_, c.file, c.format, c.mode, kSmallWidth, kSmallHeight, 1), "");
    }
}

// The bitmap's header carries the resolution too (pixels per metre, both ways).
TEST_F(CliScanTest, ABitmapRecordsTheResolution)
{
    StartDevice(mfpsim::DefaultScenario());

    const ProgramRun run = Scan({"--resolution", "150", "-x", "10", "-y", "10", "-o", "page.bmp"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string data = ReadTextFile(dir_.file("page.bmp"));
    ASSERT_GE(data.size(), 54u);
    for (size_t offset : {38u, 42u})
        EXPECT_EQ(Le32(data, offset), 5906u) << offset;  // 150 / 0.0254, rounded
}

TEST_F(CliScanTest, ABatchFromTheFeederGoesIntoOneFileOfEveryPage)
{
    const char *const formats[] = {"pdf", "tiff"};
    for (const char *format : formats) {
        SCOPED_TRACE(format);
        StartDevice(FeederDevice(3));
        const std::string file = std::string("pages.") + format;
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), {"--source", "adf", "--batch", "--mode", "gray", "-o", file});

        const ProgramRun run = Scan(args);

        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("3 pages scanned\n"), std::string::npos) << run.out;
        EXPECT_EQ(CheckImage(dir_, file, format, "gray", kSmallWidth, kSmallHeight, 3), "");
    }
}

TEST_F(CliScanTest, ABatchWithAPageNumberGoesIntoAFileForEachPage)
{
    StartDevice(FeederDevice(2));
    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(),
                {"--source", "adf", "--batch", "--mode", "lineart", "-o", "page-%d.pdf"});

    const ProgramRun run = Scan(args);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char *file : {"page-1.pdf", "page-2.pdf"})
        EXPECT_EQ(CheckImage(dir_, file, "pdf", "lineart", kSmallWidth, kSmallHeight, 1), "")
            << file;
}

TEST_F(CliScanTest, AnExistingImageFileIsReplacedOnlyWithForce)
{
    StartDevice(mfpsim::DefaultScenario());
    for (const char *file : {"keep.pdf", "keep.png"}) {
        SCOPED_TRACE(file);
        WriteTextFile(dir_.file(file), "keep me");
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), {"-o", file});

        const ProgramRun refused = Scan(args);

        EXPECT_EQ(refused.exitCode, 6);
        EXPECT_NE(refused.err.find(std::string("\"") + file + "\" exists (--force replaces it)"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(ReadTextFile(dir_.file(file)), "keep me");

        args.push_back("--force");
        EXPECT_EQ(Scan(args).exitCode, 0);
        EXPECT_NE(ReadTextFile(dir_.file(file)), "keep me");
    }
}

// A full disk (/dev/full, with --force since it exists) is a failed write,
// exit 6, for every encoder, and what was there (the device) stays.
TEST_F(CliScanTest, AFullDiskIsAWriteFailure)
{
    struct stat before {};
    if (stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode))
        SKIP_OR_FAIL_FOR_MACHINE("no /dev/full here");
    StartDevice(mfpsim::DefaultScenario());
    for (const char *format : {"png", "tiff", "jpeg", "pdf"}) {
        SCOPED_TRACE(format);
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), {"--format", format, "--force", "-o", "/dev/full"});

        const ProgramRun run = Scan(args);

        EXPECT_EQ(run.exitCode, 6) << run.err;
        EXPECT_NE(run.err.find("tolvex: writing \"/dev/full\" failed: "), std::string::npos)
            << run.err;
        struct stat after {};
        ASSERT_EQ(stat("/dev/full", &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
    }
}

TEST_F(CliScanTest, JpegQualityReachesTheEncoder)
{
    StartDevice(mfpsim::DefaultScenario());
    // 60 x 60 mm: 177 x 177 pixels, enough for the quality to show in the size.
    const std::vector<std::string> area = {"--resolution", "75", "-x", "60", "-y", "60"};
    std::vector<std::string> low = area;
    low.insert(low.end(), {"--quality", "20", "-o", "low.jpg"});
    std::vector<std::string> high = area;
    high.insert(high.end(), {"--quality", "100", "-o", "high.jpg"});

    ASSERT_EQ(Scan(low).exitCode, 0);
    ASSERT_EQ(Scan(high).exitCode, 0);

    EXPECT_LT(2 * ReadTextFile(dir_.file("low.jpg")).size(),
              ReadTextFile(dir_.file("high.jpg")).size());
    EXPECT_EQ(CheckImage(dir_, "high.jpg", "jpeg", "color", 177, 177, 1), "");
}

// Ctrl-C mid-page: the device stalls after 14 frames of 64 KiB of a 75 dpi
// colour page of 620 x 800 pixels (1860 bytes a line, 493 whole lines in 14
// frames). 60% of the page is more than 13 frames and less than 14, so the
// progress says "60%" only once all that comes has come: no race with the
// signal. The PNG holds the 493 rows, the bottom of the page.
TEST_F(CliScanTest, InterruptMidPageKeepsTheRowsThatCameAsAnImage)
{
    StartDevice(
        WithPageFault(mfpsim::DefaultScenario(), {mfpsim::PageFault::Action::Stall, 14 * 65536}));

    // -y 271 mm: 3201 units of 1/300 inch, 800 lines at 75 dpi.
    const ProgramRun run = Scan({"--resolution", "75", "-y", "271", "--progress", "-o", "page.png"},
                                InterruptOnceErrorShows("page.png: 60%"));

    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_NE(run.err.find("the partial page is in \"page.png\" (493 of 800 lines)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(CheckImage(dir_, "page.png", "png", "color", 620, 800, 1, 493), "");
}

// Ctrl-C once every byte of a single page is in (the library is asking for
// the device's error after the page, which the device takes 3 s to answer):
// the page counts, its file is whole and named, and the exit code says
// cancelled, as after a page of a batch.
TEST_F(CliScanTest, InterruptAfterTheDataOfASinglePageIsSaidAndKeepsTheWholePage)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    mfpsim::Fault slowError;
    slowError.action = mfpsim::FaultAction::Delay;
    slowError.code = 49;  // the current error
    slowError.ms = 3000;
    slowError.times = 1;
    scenario.faults.push_back(slowError);
    StartDevice(scenario);

    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(), {"--progress", "-o", "page.png"});
    const ProgramRun run = Scan(args, InterruptOnceErrorShows("page.png: 100%"));

    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_NE(run.err.find("tolvex: cancelled after page 1; it is whole in \"page.png\""),
              std::string::npos)
        << run.err;
    EXPECT_EQ(
        CheckImage(dir_, "page.png", "png", "color", kSmallWidth, kSmallHeight, 1, kSmallHeight),
        "");
}

// The connection drops in the middle of the second page of a batch into
// one file: the file keeps the first page and the rows of the second that
// came, and is a whole file that readers open.
TEST_F(CliScanTest, AFailureMidBatchKeepsTheEarlierPagesAndTheRowsThatCame)
{
    constexpr int kLine = 3 * kSmallWidth;
    const char *const formats[] = {"pdf", "tiff"};
    for (const char *format : formats) {
        SCOPED_TRACE(format);
        StartDevice(
            WithPageFault(FeederDevice(3), {mfpsim::PageFault::Action::Close, 10 * kLine + 5}, 2));
        const std::string file = std::string("pages.") + format;
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), {"--source", "adf", "--batch", "-o", file});

        const ProgramRun run = Scan(args);

        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_NE(run.err.find("the partial page is in \"" + file + "\" (10 of 29 lines)"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(CheckImage(dir_, file, format, "color", kSmallWidth, kSmallHeight, 2, 10), "");
    }
}

// A copy of the program without its modules beside it, then with a module
// that is no shared object where an installation keeps it: the image
// formats fail before the page starts (6) and discover before any search
// (3), each naming the module; bmp, which needs no module, still works.
TEST_F(CliScanTest, WithoutItsModulesTheToolSaysWhichIsMissingAndWhy)
{
    StartDevice(mfpsim::DefaultScenario());
    // The copy lies in BIN/, so the installed module folder is LIB/quarto
    // of the scratch folder (../lib/quarto), and the tool never finds the
    // build's modules.
    const std::string bin = dir_.file("bin"), modules = dir_.file("lib/quarto");
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(modules);
    const std::string tool = bin + "/tolvex";
    std::filesystem::copy_file(TOLVEX_CLI_PATH, tool);
    struct Case {
        const char *name;
        const char *why;  // in the message
    };
    for (const Case &c :
         {Case{"missing", "it is neither in "}, Case{"broken", "tolvex-images.so"}}) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "broken") {
            WriteTextFile(modules + "/tolvex-images.so", "not a shared object");
            WriteTextFile(modules + "/tolvex-discover.so", "not a shared object");
        }
        std::vector<std::string> args = {tool,     "scan", "--host", sim_->address(),
                                         "--user", "demo", "-x",     "20",
                                         "-y",     "10",   "-o",     "page.png"};
        args.insert(args.end() - 2, "--force");  // the bmp of the round before
        const ProgramRun png = RunProgram(args, dir_, kDemoPassword);
        EXPECT_EQ(png.exitCode, 6) << png.err;
        EXPECT_NE(png.err.find("the tool's module tolvex-images.so cannot be loaded: "),
                  std::string::npos)
            << png.err;
        EXPECT_NE(png.err.find(c.why), std::string::npos) << png.err;
        EXPECT_FALSE(std::filesystem::exists(dir_.file("page.png")));

        args.back() = "page.bmp";
        EXPECT_EQ(RunProgram(args, dir_, kDemoPassword).exitCode, 0);

        const ProgramRun discover = RunProgram({tool, "discover", "--sync"}, dir_);
        EXPECT_EQ(discover.exitCode, 3) << discover.err;
        EXPECT_NE(discover.err.find("the tool's module tolvex-discover.so cannot be loaded: "),
                  std::string::npos)
            << discover.err;
    }
}

}  // namespace
