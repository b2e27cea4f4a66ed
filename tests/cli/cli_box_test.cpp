// tolvex boxes, documents, fetch, delete and jobs end to end: the tool, the
// library and the real transport against the simulator's default device
// (box 1 open with one document of 3 pages, box 2 with the password "1234"
// and two documents, one active job). Fetched bitmaps are read back by the
// reader of the library's tests, pixel by pixel against the test pattern.
#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli_scan_fixture.h"

namespace {

// The default device for every test; a test may start another.
class CliBoxTest : public CliDeviceToolTest {
protected:
    // Each test gets a newly started device, so a document deleted in one test is there again in
    // the next.
    void SetUp() override { StartDevice(mfpsim::DefaultScenario()); }
};

// Passed as the tool's environment. The password cannot follow --box-password as an argument; the
// usage test below checks that.
const std::map<std::string, std::string> kBoxPassword = {{"TOLVEX_BOX_PASSWORD", "1234"}};

TEST_F(CliBoxTest, BoxesListsNumberTypeNameAndProtection)
{
    const ProgramRun run = Tool("boxes", {});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Box 2 has a password.
    EXPECT_EQ(run.out,
              "box 1: type 0, \"Public\"\nbox 2: type 1, \"Finance\", protected\n2 boxes\n");
    EXPECT_EQ(Tool("boxes", {"--ssl"}).out, run.out);
}

// Box and document names as TerminalText shows them: Japanese shows, escape
// sequences and C1 controls do not.
TEST_F(CliBoxTest, NamesAreShownAsTextFitForATerminal)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    scenario.disk.boxes[0].name = "\xe5\x85\xac\xe9\x96\x8b\x1b[2J\xc2\x9b";
    scenario.disk.boxes[0].documents[0].name = "notes\x1b]0;x\x07\x9b";
    StartDevice(scenario);

    ProgramRun run = Tool("boxes", {});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("box 1: type 0, \"\xe5\x85\xac\xe9\x96\x8b??\"\n"), std::string::npos)
        << run.out;
    run = Tool("documents", {"--box", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"notes??\""), std::string::npos) << run.out;
}

TEST_F(CliBoxTest, DocumentsOfAnOpenAndAProtectedBox)
{
    ProgramRun run = Tool("documents", {"--box", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "document 1: 3 pages, \"Meeting notes\"\n1 document in box 1\n");

    // Shared by both ways of giving the password. It covers the plural and the singular: "2 pages"
    // and "1 page".
    const std::string box2 = "document 1: 2 pages, \"Invoice 2026-11\"\n"
                             "document 2: 1 page, \"Contract\"\n2 documents in box 2\n";
    run = Tool("documents", {"--box", "2"}, kBoxPassword);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, box2);
    // Asked for: read from standard input (no terminal here, so no echo to hide).
    run = Tool("documents", {"--box", "2", "--box-password", "--ssl"}, {}, "1234\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, box2);
    // The prompt goes to standard error, which is why standard output above can still equal the
    // plain listing.
    EXPECT_NE(run.err.find("password for box 2: "), std::string::npos);
}

TEST_F(CliBoxTest, RefusalsNameTheDevicesErrorAndItsMeaning)
{
    const struct {
        const char *name;
        std::string command;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string line;
    } cases[] = {
        {"NoPassword",
         "documents",
         {"--box", "2"},
         {},
         "tolvex: selecting box 2: the device refused it (device error 11001: the box password "
         "is wrong or missing)\ntolvex: the box may need a password: set TOLVEX_BOX_PASSWORD or "
         "give --box-password\n"},
        {"WrongPassword",
         "documents",
         {"--box", "2"},
         {{"TOLVEX_BOX_PASSWORD", "4321"}},
         "tolvex: selecting box 2: the device refused it (device error 11001: the box password "
         "is wrong or missing)\n"},
        {"NoSuchBox",
         "documents",
         {"--box", "9"},
         {},
         "tolvex: selecting box 9: the device refused it (device error 11000: no such box, or "
         "no box selected)\n"},
        {"NoSuchDocument",
         "fetch",
         {"--box", "1", "--document", "5"},
         {},
         "tolvex: selecting document 5: the device refused it (device error 11002: no such "
         "document in the box)\n"},
        {"DeleteNoSuchDocument",
         "delete",
         {"--box", "2", "--document", "7", "--yes"},
         kBoxPassword,
         "tolvex: deleting document 7: the device refused it (device error 11002: no such "
         "document in the box)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Tool(c.command, c.args, c.env);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliBoxTest, UsageMistakesAreCaughtBeforeTheDevice)
{
    const struct {
        const char *name;
        std::string command;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"PasswordOnTheCommandLine", "documents", {"--box", "2", "--box-password", "1234"}, "1234"},
        {"NoBox", "documents", {}, "--box is required"},
        {"NoDocument", "fetch", {"--box", "1"}, "--document is required"},
        {"PagesTypo",
         "fetch",
         {"--box", "1", "--document", "1", "--pages", "2-x"},
         "--pages \"2-x\""},
        {"PagesBackwards",
         "fetch",
         {"--box", "1", "--document", "1", "--pages", "3-2"},
         "--pages \"3-2\""},
        {"RangeWithoutPageNumber",
         "fetch",
         {"--box", "1", "--document", "1", "--pages", "1-2", "-o", "one.bmp"},
         "-o needs \"%d\""},
        {"UnknownExtension",
         "fetch",
         {"--box", "1", "--document", "1", "--pages", "1", "-o", "page.gif"},
         "does not say a format"},
        {"PagesOutOfOrder",
         "fetch",
         {"--box", "1", "--document", "1", "--pages", "3,1"},
         "in ascending order (1,3,5-7)"},
        {"PagesOverlapping",
         "fetch",
         {"--box", "1", "--document", "1", "--pages", "1-3,2"},
         "--pages \"1-3,2\""},
        {"OpenRangeNotLast",
         "fetch",
         {"--box", "1", "--document", "1", "--pages", "2-,5"},
         "--pages \"2-,5\""},
        {"DeleteOffATerminalWithoutYes", "delete", {"--box", "1", "--document", "1"}, "--yes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Tool(c.command, c.args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Nothing was deleted.
    EXPECT_NE(Tool("documents", {"--box", "1"}).out.find("document 1:"), std::string::npos);
}

TEST_F(CliBoxTest, FetchAPageRangeAtTheBoxResolution)
{
    // The range has two pages, so the name needs %d, which becomes the page number: inv-1.bmp and
    // inv-2.bmp.
    const ProgramRun run = Tool("fetch",
                                {"--box", "2", "--document", "1", "--pages", "1-2", "--resolution",
                                 "50", "-o", "inv-%d.bmp"},
                                kBoxPassword);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 1240 x 1754 units of 1/300 inch at 50 dpi: 206 x 292 pixels of 24 bits.
    EXPECT_NE(run.out.find("inv-1.bmp: 206 x 292 pixels, 24 bits per pixel, 50 dpi, 0.2 MiB in "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("2 pages fetched\n"), std::string::npos) << run.out;
    // CheckPattern returns an empty text when the file matches, so a failure prints what it found.
    // Its numbers are bits per pixel, width and height: 1240 * 50 / 300 = 206.7 and 1754 * 50 /
    // 300 = 292.3, both cut to whole pixels.
    for (const char *file : {"inv-1.bmp", "inv-2.bmp"})
        EXPECT_EQ(CheckPattern(file, 24, 206, 292), "") << file;
}

#if defined(QUARTO_IMAGE_READER)
// The formats of tolvex scan: a page range into one PDF, named by -o's
// extension, read back by the image reader (pdftoppm at the box resolution).
TEST_F(CliBoxTest, FetchAPageRangeIntoOnePdf)
{
    const ProgramRun run = Tool("fetch",
                                {"--box", "2", "--document", "1", "--pages", "1-2", "--resolution",
                                 "75", "-o", "invoice.pdf"},
                                kBoxPassword);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("2 pages fetched\n"), std::string::npos) << run.out;
    // 1240 x 1754 units of 1/300 inch at 75 dpi: 310 x 438 pixels.
    const std::string report = dir_.file("image-reader.txt");
    // The reader gets the file, format, colour, width, height, resolution and number of pages. In
    // "75 2 2>" the first 2 is the page count and "2>" sends the reader's errors to the report.
    const std::string command = std::string(QUARTO_SYSTEM_PYTHON) + " " + QUARTO_IMAGE_READER +
                                " " + dir_.file("invoice.pdf") + " pdf color 310 438 75 2 2>" +
                                report;
    // The report is read only to explain a failure; the verdict is the command's exit status.
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadTextFile(report);
}

// Without --resolution the pages carry the stored document's resolution
// (its size in the record against the pixels the device sends: 850 pixels
// across 8.5 inches is 100 dpi): the summary, the PDF page (8.5 x 11 inches,
// drawn at 100 dpi to the page's own pixels), and each format's field.
TEST_F(CliBoxTest, FetchedPagesCarryTheDocumentsResolution)
{
    ProgramRun run =
        Tool("fetch", {"--box", "1", "--document", "1", "--pages", "1", "-o", "notes.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("notes.pdf: 850 x 1100 pixels, 8 bits per pixel, 100 dpi, "),
              std::string::npos)
        << run.out;
    for (const char *file : {"notes.pdf", "notes.png", "notes.jpg", "notes.tif"}) {
        SCOPED_TRACE(file);
        const std::string name = file;
        const std::string format = name.substr(name.find('.') + 1);
        if (format != "pdf") {
            run = Tool("fetch", {"--box", "1", "--document", "1", "--pages", "1", "-o", file});
            ASSERT_EQ(run.exitCode, 0) << run.err;
        }
        const std::string reader = format == "jpg" ? "jpeg" : format == "tif" ? "tiff" : format;
        const std::string report = dir_.file("image-reader.txt");
        const std::string command = std::string(QUARTO_SYSTEM_PYTHON) + " " + QUARTO_IMAGE_READER +
                                    " " + dir_.file(file) + " " + reader +
                                    " gray 850 1100 100 1 2>" + report;
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadTextFile(report);
    }
    // The bitmap's pixels per metre: 100 dpi is 3937.
    run = Tool("fetch", {"--box", "1", "--document", "1", "--pages", "1", "-o", "notes.bmp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string data = ReadTextFile(dir_.file("notes.bmp"));
    ASSERT_GT(data.size(), 54u);
    EXPECT_EQ(Le32(data, 38), 3937u);
    EXPECT_EQ(Le32(data, 42), 3937u);
}
#endif

// --pages takes a range to the end and a list; a range beyond the document
// is refused with its page count before any page is started.
TEST_F(CliBoxTest, FetchOpenRangesListsAndRangesBeyondTheDocument)
{
    ProgramRun run = Tool("fetch", {"--box", "1", "--document", "1", "--resolution", "30",
                                    "--pages", "2-", "-o", "open-%d.bmp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("2 pages fetched\n"), std::string::npos) << run.out;
    for (const char *file : {"open-2.bmp", "open-3.bmp"})
        EXPECT_EQ(CheckPattern(file, 8, 255, 330), "") << file;
    EXPECT_FALSE(std::ifstream(dir_.file("open-1.bmp")).good());

    run = Tool("fetch", {"--box", "1", "--document", "1", "--resolution", "30", "--pages", "1,3",
                         "-o", "list-%d.bmp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("2 pages fetched\n"), std::string::npos) << run.out;
    for (const char *file : {"list-1.bmp", "list-3.bmp"})
        EXPECT_EQ(CheckPattern(file, 8, 255, 330), "") << file;
    EXPECT_FALSE(std::ifstream(dir_.file("list-2.bmp")).good());

    // A page beyond the count never reaches the device's refusal (11003).
    for (const char *pages : {"4", "2-5", "4-", "1,4"}) {
        SCOPED_TRACE(pages);
        run = Tool("fetch",
                   {"--box", "1", "--document", "1", "--pages", pages, "-o", "beyond-%d.bmp"});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.err,
                  "tolvex: --pages \"" + std::string(pages) + "\": document 1 has 3 pages\n");
        EXPECT_FALSE(std::ifstream(dir_.file("beyond-1.bmp")).good());
        EXPECT_FALSE(std::ifstream(dir_.file("beyond-2.bmp")).good());
    }
}

TEST_F(CliBoxTest, FetchEveryPageByDefaultAndKeepExistingFiles)
{
    // No --pages and no -o: all three pages are fetched and the files get the default names
    // fetch-1 to fetch-3.
    ProgramRun run = Tool("fetch", {"--box", "1", "--document", "1", "--resolution", "30"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("3 pages fetched\n"), std::string::npos) << run.out;
    // 255 x 330 is 0.3 of the 850 x 1100 pixels this document has when no resolution is given.
    for (const char *file : {"fetch-1.bmp", "fetch-2.bmp", "fetch-3.bmp"})
        EXPECT_EQ(CheckPattern(file, 8, 255, 330), "") << file;

    run = Tool("fetch", {"--box", "1", "--document", "1", "--resolution", "30"});
    // 6 is the exit code for a file that exists already. The files of the first run are what this
    // second run meets, so the two must stay in this order.
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_EQ(run.err, "tolvex: \"fetch-1.bmp\" exists (--force replaces it)\n");
    // Only page 3 is fetched, yet the file is fetch-3.raw: the name takes the page's number in the
    // document, not its place in the range.
    run = Tool("fetch", {"--box", "1", "--document", "1", "--resolution", "30", "--force",
                         "--format", "raw", "--pages", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Raw: the device's rows unpadded, bottom row first (gray x + y).
    const std::string data = ReadTextFile(dir_.file("fetch-3.raw"));
    // One byte per pixel and no padding: 255 * 330 = 84150 bytes. In a BMP each row would be
    // filled up to 256.
    ASSERT_EQ(data.size(), 255u * 330u);
    // The first byte is x = 0 in the bottom row, y = 329: 329 % 256 = 73. The next one, x = 1, is
    // 74.
    EXPECT_EQ(static_cast<uint8_t>(data[0]), 329 % 256);
    EXPECT_EQ(static_cast<uint8_t>(data[1]), 330 % 256);
}

TEST_F(CliBoxTest, DeleteWithYesAndAfterConfirmation)
{
    ProgramRun run = Tool("delete", {"--box", "2", "--document", "1", "--yes"}, kBoxPassword);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "document 1 deleted from box 2\n");
    // The remaining document keeps its number 2; deleting document 1 does not renumber the box.
    run = Tool("documents", {"--box", "2"}, kBoxPassword);
    EXPECT_EQ(run.out, "document 2: 1 page, \"Contract\"\n1 document in box 2\n");
}

// Runs args on a pseudo-terminal (standard input, output and error), types
// answer once the prompt shows, and returns the exit code and what it showed.
ProgramRun RunOnTerminal(const std::vector<std::string> &args, const std::string &prompt,
                         const std::string &answer)
{
    ProgramRun run;
    int master = -1;
    // forkpty makes the new terminal the child's standard input, output and error, so the tool
    // believes it has a user, and all it prints arrives at master in one stream.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return run;
    if (pid == 0) {
        // Set in the child only, so the test process keeps its own environment. With both
        // passwords given, the question about deleting is the one left to answer.
        setenv("TOLVEX_PASSWORD", "demo", 1);
        setenv("TOLVEX_BOX_PASSWORD", "1234", 1);
        // The pointers refer to the strings in args, which live until execv replaces the process.
        // execv needs the null pointer at the end.
        std::vector<char *> argv;
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit leaves without running the test program's exit
        // handlers or flushing its buffers a second time in the child.
        _exit(127);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool answered = false;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            break;  // the tool closed the terminal (EIO)
        run.out.append(buffer, static_cast<size_t>(got));
        // The search covers everything received so far, because the prompt can arrive split over
        // several reads. answered keeps the reply from being typed again.
        if (!answered && run.out.find(prompt) != std::string::npos) {
            answered =
                write(master, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        }
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    // Collects the child after a kill too, so no zombie is left. A child ended by a signal has no
    // exit code and gives -1 below.
    waitpid(pid, &status, 0);
    close(master);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST_F(CliBoxTest, DeleteAsksOnATerminal)
{
    // Goes straight to execv without the Tool helper, so the program's path comes first and the
    // host and user have to be spelled out.
    const std::vector<std::string> args = {TOLVEX_CLI_PATH, "delete", "--host", sim_->address(),
                                           "--user",        "demo",   "--box",  "2",
                                           "--document",    "2"};
    // Must match the tool's question to the letter: the answer is typed only once this text has
    // appeared.
    const std::string prompt = "Delete document 2 in box 2 on " + sim_->address() + "? [y/N] ";
    ProgramRun run = RunOnTerminal(args, prompt, "n\n");
    // Declining is no error, so it exits with 0 as well; only the text tells the two runs apart.
    // The document has to survive this run for the next one to delete it.
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("nothing deleted"), std::string::npos) << run.out;
    run = RunOnTerminal(args, prompt, "y\n");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("document 2 deleted from box 2"), std::string::npos) << run.out;
    EXPECT_EQ(Tool("documents", {"--box", "2"}, kBoxPassword).out,
              "document 1: 2 pages, \"Invoice 2026-11\"\n1 document in box 2\n");
}

TEST_F(CliBoxTest, JobsCountAndFirstJob)
{
    ProgramRun run = Tool("jobs", {});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "first job: ID 42, page 3\n1 active job\n");

    // Changes a copy of the default scenario and starts the device again with it, this time with
    // an empty job list. The tool then prints no line for a first job and still exits with 0.
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    scenario.disk.activeJobs.clear();
    StartDevice(scenario);
    run = Tool("jobs", {"--ssl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "no active jobs\n");
}

// The device stalls mid-page; Ctrl-C cancels through the transport as in
// tolvex scan: the device is told to abort and the file keeps what came.
TEST_F(CliBoxTest, InterruptMidPageCancelsTheFetch)
{
    // Past 50% of the page's 935000 bytes.
    StartDevice(
        WithPageFault(mfpsim::DefaultScenario(), {mfpsim::PageFault::Action::Stall, 8 * 65536}));
    // The stall comes after 8 * 65536 = 524288 bytes, about 56% of the page. The progress
    // therefore reaches the 50% that triggers the interrupt, but the page cannot finish before it.
    const ProgramRun run =
        Tool("fetch", {"--box", "1", "--document", "1", "--pages", "1", "--progress"}, {}, "",
             InterruptOnceErrorShows("fetch-1.bmp: 50%"));
    // 5 is the exit code of a cancelled fetch, distinct from the 1, 2 and 6 of the tests above.
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_NE(run.err.find("tolvex: cancelled; the device aborted the transfer; the partial "
                           "page is in \"fetch-1.bmp\""),
              std::string::npos)
        << run.err;
}

// Ctrl-C between page 1 and page 2 of 3, while no page data is read: the
// device takes 1.5 s to answer the inquiry of page 2's size, so the Ctrl-C
// lands there. The library starts page 2 all the same, and the late answer
// comes ahead of its data: the tool must not read that page (and blame the
// device for a page longer than announced), but stop it, keep page 1 whole
// and say so. It stops at once; what it sends the device then waits behind
// the slow answer.
TEST_F(CliBoxTest, InterruptBetweenPagesStopsTheFetch)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    mfpsim::Fault slowSize;
    slowSize.action = mfpsim::FaultAction::Delay;
    slowSize.code = 1036;  // the page size, asked before each later page
    slowSize.ms = 1500;
    slowSize.times = 1;
    scenario.faults.push_back(slowSize);
    StartDevice(scenario);
    std::chrono::steady_clock::time_point signalled;
    const ProgramRun run =
        Tool("fetch", {"--box", "1", "--document", "1", "--pages", "1-3", "--progress"}, {}, "",
             InterruptOnceErrorShows("fetch-1.bmp: 100%", &signalled));
    const long long afterSignal = MillisecondsSince(signalled);

    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_EQ(run.err.find("more data than"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("tolvex: cancelled"), std::string::npos) << run.err;
    EXPECT_LT(afterSignal, 2500) << run.err;
    EXPECT_EQ(CheckPattern("fetch-1.bmp", 8, 850, 1100), "");
    EXPECT_EQ(ReadTextFile(dir_.file("fetch-2.bmp")), "");
}

// Ctrl-C mid-page of a fetch from a device that stops at the cancel: the
// abort is confirmed.
TEST_F(CliBoxTest, InterruptMidPageOfADeviceThatStopsGetsTheAbortConfirmed)
{
    StartDevice(WithPageFault(mfpsim::DefaultScenario(), SlowPages()));
    std::chrono::steady_clock::time_point signalled;
    const ProgramRun run =
        Tool("fetch", {"--box", "1", "--document", "1", "--pages", "1-3", "--progress"}, {}, "",
             InterruptOnceErrorShows("fetch-1.bmp: 30%", &signalled));
    const long long afterSignal = MillisecondsSince(signalled);

    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_NE(run.err.find("tolvex: cancelled; the device aborted the transfer; the partial "
                           "page is in \"fetch-1.bmp\""),
              std::string::npos)
        << run.err;
    EXPECT_LT(afterSignal, 2000) << run.err;
    EXPECT_EQ(ReadTextFile(dir_.file("fetch-2.bmp")), "");
}

}  // namespace
