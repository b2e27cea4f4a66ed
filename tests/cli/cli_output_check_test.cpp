// The output name's checks of tolvex scan and tolvex fetch, against a
// running simulator: a missing folder, a folder given as the file (with
// --force too), a file that exists and lineart as JPEG are refused before
// the tool connects, and the device sees no connection.
#include <filesystem>
#include <fstream>

#include "cli_scan_fixture.h"

namespace {

struct OutputCase {
    const char *name;
    std::vector<std::string> output;  // the output options
    int exitCode;
    std::string message;
};

const OutputCase kOutputCases[] = {
    {"a missing folder", {"-o", "nowhere/page.bmp"}, 2, "the folder \"nowhere\" does not exist"},
    {"a file as the folder", {"-o", "taken.bmp/page.bmp"}, 2, "\"taken.bmp\" is no folder"},
    {"a folder as the file", {"-o", "pages"}, 2, "\"pages\" is a folder"},
    {"a folder as the file with --force",
     {"-o", "pages", "--force"},
     2,
     "--force replaces files, never folders"},
    {"a folder with an extension", {"-o", "pages.png"}, 2, "\"pages.png\" is a folder"},
    {"a file that exists", {"-o", "taken.bmp"}, 6, "\"taken.bmp\" exists (--force replaces it)"},
    {"lineart as JPEG", {"--mode", "lineart", "-o", "page.jpg"}, 2, "JPEG has no 1-bit"},
};

class CliOutputCheckTest : public CliDeviceToolTest {
protected:
    void SetUp() override
    {
        StartDevice(mfpsim::DefaultScenario());
        std::filesystem::create_directory(dir_.file("pages"));
        std::filesystem::create_directory(dir_.file("pages.png"));
        std::ofstream(dir_.file("taken.bmp")) << "kept";
    }

    void ExpectRefusedBeforeTheConnect(const std::string &command,
                                       const std::vector<std::string> &before)
    {
        for (const OutputCase &c : kOutputCases) {
            // fetch learns the mode from the device; its lineart case is below.
            if (command == "fetch" && std::string(c.name) == "lineart as JPEG")
                continue;
            SCOPED_TRACE(command + ": " + c.name);
            std::vector<std::string> args = before;
            args.insert(args.end(), c.output.begin(), c.output.end());

            const ProgramRun run = Tool(command, args, {{"TOLVEX_BOX_PASSWORD", "1234"}});

            EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            EXPECT_EQ(sim_->connectionsAccepted(), 0u);
            EXPECT_EQ(ReadTextFile(dir_.file("taken.bmp")), "kept");
            EXPECT_TRUE(std::filesystem::is_empty(dir_.file("pages")));
        }
    }
};

TEST_F(CliOutputCheckTest, ScanRefusesBeforeTheConnect)
{
    ExpectRefusedBeforeTheConnect("scan", kSmallArea);
}

TEST_F(CliOutputCheckTest, FetchRefusesBeforeTheConnect)
{
    ExpectRefusedBeforeTheConnect("fetch", {"--box", "2", "--document", "1", "--pages", "1"});
}

// A stored lineart document as JPEG: refused once the geometry shows the
// mode, before any page is started or any file made.
TEST_F(CliOutputCheckTest, FetchRefusesLineartAsJpegBeforeAnyPage)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    scenario.disk.boxes[0].documents[0].bitsPerPixel = 1;
    sim_.reset();
    StartDevice(scenario);

    const ProgramRun run =
        Tool("fetch", {"--box", "1", "--document", "1", "--pages", "1", "-o", "page.jpg"});

    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("JPEG has no 1-bit pixels"), std::string::npos) << run.err;
    EXPECT_FALSE(std::ifstream(dir_.file("page.jpg")).good());
}

}  // namespace
