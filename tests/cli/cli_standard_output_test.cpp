// The image on standard output, end to end against the device simulator:
// `-o -` and a pipe without -o give PNM (P6, P5 or P4 by mode) that
// Pillow reads back as the test pattern, a feeder batch is one stream of
// pages, fetch does the same, and the summary lines go to standard error,
// so that nothing but the image is on standard output.
#include <fstream>

#include "cli_scan_fixture.h"

namespace {

// Runs the image reader on a PNM file; "" when every page is the pattern.
std::string CheckPnm(const ScratchDir &dir, const std::string &name, const std::string &mode,
                     int width, int height, int pages)
{
    const std::string report = dir.file("image-reader.txt");
    const std::string command = std::string(QUARTO_SYSTEM_PYTHON) + " " + QUARTO_IMAGE_READER +
                                " " + dir.file(name) + " pnm " + mode + " " +
                                std::to_string(width) + " " + std::to_string(height) + " 75 " +
                                std::to_string(pages) + " 2>" + report;
    return std::system(command.c_str()) == 0 ? "" : "image reader: " + ReadTextFile(report);
}

class CliStandardOutputTest : public CliScanTest {
protected:
    // The tool's command through a shell whose pipe carries its standard
    // output into the file piped.
    ProgramRun ThroughPipe(const std::string &command, const std::vector<std::string> &args,
                           std::map<std::string, std::string> env = {})
    {
        std::string line = std::string("'") + TOLVEX_CLI_PATH + "' " + command + " --host " +
                           sim_->address() + " --user demo";
        for (const std::string &arg : args)
            line += " '" + arg + "'";
        line += " | cat > piped";
        env.insert(kDemoPassword.begin(), kDemoPassword.end());
        return RunProgram({"/bin/sh", "-c", line}, dir_, env);
    }
};

TEST_F(CliStandardOutputTest, DashWritesPnmOfEachModeAndTheSummaryToStandardError)
{
    StartDevice(mfpsim::DefaultScenario());
    for (const char *mode : {"color", "gray", "lineart"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), {"--mode", mode, "-o", "-"});

        const ProgramRun run = Scan(args);

        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::ofstream(dir_.file("page.pnm"), std::ios::binary) << run.out;
        EXPECT_EQ(CheckPnm(dir_, "page.pnm", mode, kSmallWidth, kSmallHeight, 1), "");
        EXPECT_NE(run.err.find("standard output: 59 x 29 pixels"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::ifstream(dir_.file("-")).good());
}

TEST_F(CliStandardOutputTest, APipeWithoutOutputNameGetsTheImage)
{
    StartDevice(mfpsim::DefaultScenario());
    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(), {"--mode", "gray"});

    const ProgramRun run = ThroughPipe("scan", args);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CheckPnm(dir_, "piped", "gray", kSmallWidth, kSmallHeight, 1), "");
    EXPECT_FALSE(std::ifstream(dir_.file("scan-1.bmp")).good());
    EXPECT_FALSE(std::ifstream(dir_.file("scan-1.pnm")).good());
}

TEST_F(CliStandardOutputTest, AFeederBatchIsOneStreamOfPages)
{
    StartDevice(FeederDevice(3));
    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(), {"--source", "adf", "--batch", "-o", "-"});

    const ProgramRun run = Scan(args);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ofstream(dir_.file("batch.pnm"), std::ios::binary) << run.out;
    EXPECT_EQ(CheckPnm(dir_, "batch.pnm", "color", kSmallWidth, kSmallHeight, 3), "");
    EXPECT_NE(run.err.find("3 pages scanned\n"), std::string::npos) << run.err;
}

TEST_F(CliStandardOutputTest, FetchWritesPnmToAFileAndToAPipe)
{
    StartDevice(mfpsim::DefaultScenario());
    ProgramRun run = Tool("fetch",
                          {"--box", "2", "--document", "1", "--pages", "1-2", "--resolution", "75",
                           "--format", "pnm"},
                          {{"TOLVEX_BOX_PASSWORD", "1234"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 1240 x 1754 units of 1/300 inch at 75 dpi: 310 x 438 pixels.
    for (const char *file : {"fetch-1.pnm", "fetch-2.pnm"})
        EXPECT_EQ(CheckPnm(dir_, file, "color", 310, 438, 1), "") << file;

    run = ThroughPipe("fetch",
                      {"--box", "2", "--document", "1", "--pages", "1-2", "--resolution", "75"},
                      {{"TOLVEX_BOX_PASSWORD", "1234"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CheckPnm(dir_, "piped", "color", 310, 438, 2), "");
    EXPECT_NE(run.err.find("2 pages fetched\n"), std::string::npos) << run.err;
}

}  // namespace
