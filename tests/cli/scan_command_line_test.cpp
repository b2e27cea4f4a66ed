// tolvex scan's command line: mistakes give exit code 2 and one explaining
// line before anything is connected or any file is made.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

// Runs the real command-line program once per table row and checks how it turns down a bad scan
// command. Each row carries the options to append and the words its error must contain. The helper
// gives every run a scratch directory of its own, so what one row leaves behind cannot affect the
// next. It then checks the exit code, both output streams and the directory.
struct ScanUsageCase {
    const char *name;
    std::vector<std::string> args;  // after "scan --host 127.0.0.1"
    // A part of the message, not the whole: "gif" is enough for --format gif, so the wording
    // around it may change.
    std::string errorContains;
};

void ExpectScanUsageError(const ScanUsageCase &c)
{
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // Declared after dir and so destroyed before it, while the directory it was given still
    // exists.
    TestRegistry registry(dir);
    std::vector<std::string> args = {TOLVEX_CLI_PATH, "scan", "--host", "127.0.0.1"};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const ProgramRun run = RunProgram(args, dir);

    // EXPECT, not ASSERT, so the later checks still run; the program's own error text is printed
    // with a failure.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(c.errorContains), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // scan-1.bmp is the name a scan without -o writes to, as in the "-l -1" row.
    EXPECT_FALSE(std::ifstream(dir.file("scan-1.bmp")).good());
    EXPECT_EQ(ReadTextFile(dir.file("TwainDriverLibrary.log")), "");
}

TEST(CliScanUsage, MistakesOnTheScanCommandLineExitWithTwo)
{
    // Each row should break one rule only, or another message may come first. Quality 80 is in
    // range but meets a png, while 101 goes with a jpg so that only the number is wrong. Gray at
    // depth 12 appears twice because the message depends on the output: page.png names the png
    // limit, the default bitmap points to --format raw.
    const std::vector<ScanUsageCase> cases = {
        {"an unknown mode", {"--mode", "sepia"}, "sepia"},
        {"an unknown source", {"--source", "tray"}, "tray"},
        {"an unknown format", {"--format", "gif"}, "gif"},
        {"lineart as JPEG", {"--mode", "lineart", "-o", "page.jpg"}, "JPEG has no 1-bit"},
        {"a quality for another format",
         {"--quality", "80", "-o", "page.png"},
         "--quality is for JPEG; the format is png"},
        {"a quality beyond 100", {"--quality", "101", "-o", "page.jpg"}, "--quality"},
        {"12-bit gray as a PNG",
         {"--mode", "gray", "--depth", "12", "-o", "page.png"},
         "a png file holds 8-bit gray only"},
        {"a batch of one-page files without a page number",
         {"--batch", "-o", "page.png"},
         "a png file holds one page"},
        {"an unknown paper size", {"--size", "a3"}, "a3"},
        {"a resolution of 0", {"--resolution", "0"}, "--resolution"},
        {"a negative edge", {"-l", "-1"}, "-l"},
        {"a width of 0", {"-x", "0"}, "-x"},
        {"a depth the mode lacks",
         {"--mode", "color", "--depth", "1"},
         "--depth 1 is no depth of color"},
        {"12-bit gray as a bitmap",
         {"--mode", "gray", "--depth", "12"},
         "use --format raw for 4 or 12 bits"},
        {"a paper size and an area", {"--size", "a4", "-x", "100"}, "not both"},
        {"an area beyond the device's reach", {"-l", "2700", "-x", "100"}, "beyond"},
        {"batch without a page number", {"--batch", "-o", "page.bmp"}, "needs \"%d\""},
        {"two page numbers", {"-o", "%d-%d.bmp"}, "one \"%d\""},
        {"another percent sequence", {"-o", "scan-%s.bmp"}, "one \"%d\""},
        {"a stray option", {"--colour"}, "--colour"},
        {"an extension of no format the tool writes", {"-o", "page.gif"}, "does not say a format"},
        {"a name without an extension", {"-o", "noext"}, "\"noext\": the name does not say"},
        {"a batch start without --batch", {"--batch-start", "3"}, "requires --batch"},
        {"a batch count of 0", {"--batch", "--batch-count", "0"}, "--batch-count"},
        {"a TIFF to standard output",
         {"-o", "-", "--format", "tiff"},
         "a tiff file cannot go to standard output"},
        {"a bitmap to standard output",
         {"-o", "-", "--format", "bmp"},
         "a bmp file cannot go to standard output"},
        {"a batch of PNG pages to standard output",
         {"--batch", "-o", "-", "--format", "png"},
         "several pages go to standard output as pnm"},
    };
    for (const ScanUsageCase &c : cases)
        ExpectScanUsageError(c);
}

}  // namespace
