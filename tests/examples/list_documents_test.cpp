// examples/list_documents against the simulator's disk (the default device:
// box 1 "Public" open, box 2 "Finance" with the password "1234"): the lists
// it prints, a device's control characters kept off the terminal, and the
// refusals it names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "example_fixture.h"

namespace {

// Runs the list_documents program as a child process against a simulated device and compares its
// exit status and output with the expected text. Each test begins with the default device already
// started, and the helper puts that device's address and the user in front of the arguments under
// test. Passwords travel in the environment, not on the command line. The expected texts are tied
// to the contents of the simulator's default disk, so a change there has to be matched here.
class ListDocumentsTest : public ExampleTest {
protected:
    void SetUp() override { StartDevice(); }

    // Needs a running simulator, since it takes the address from it. The environment is a
    // parameter so that a test can add a box password or give a wrong login.
    ProgramRun List(const std::vector<std::string> &extra,
                    std::map<std::string, std::string> env = kDemoPassword)
    {
        std::vector<std::string> args = {sim_->address(), "demo"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(LIST_DOCUMENTS_PATH, args, env);
    }
};

// One successful run; out is the complete standard output, compared for equality.
struct ListCase {
    const char *name;
    std::vector<std::string> extra;  // after HOST USER
    const char *boxPassword;         // TOLVEX_BOX_PASSWORD; null: not set
    const char *out;
};

// The counts cover both singular and plural: "1 document" beside "2 documents", and "1 page"
// beside "3 pages". Only the box that has a password is marked with it in the list of boxes.
const ListCase kListCases[] = {
    {"the boxes",
     {},
     nullptr,
     "box 1: type 0, \"Public\", 1 document\n"
     "box 2: type 1, \"Finance\", 2 documents, password\n"
     "2 boxes\n"},
    {"an open box",
     {"1"},
     nullptr,
     "document 1: 3 pages, \"Meeting notes\"\n"
     "1 document in box 1\n"},
    {"a protected box with its password",
     {"2"},
     "1234",
     "document 1: 2 pages, \"Invoice 2026-11\"\n"
     "document 2: 1 page, \"Contract\"\n"
     "2 documents in box 2\n"},
};

TEST_F(ListDocumentsTest, ListsTheBoxesAndABoxsDocuments)
{
    for (const ListCase &c : kListCases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that a box password set for one does not carry over to
        // the next.
        std::map<std::string, std::string> env = kDemoPassword;
        if (c.boxPassword != nullptr)
            env["TOLVEX_BOX_PASSWORD"] = c.boxPassword;

        const ProgramRun run = List(c.extra, env);

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

// One refused run; err is the complete standard error, so a missing or additional line fails the
// case.
struct RefusalCase {
    const char *name;
    std::vector<std::string> extra;
    const char *boxPassword;
    const char *err;
};

// The device answers 11001 both for a missing and for a wrong box password. Only the program knows
// which it was, so the hint about TOLVEX_BOX_PASSWORD appears just when none was given. A box that
// does not exist has its own error, 11000.
const RefusalCase kRefusalCases[] = {
    {"a protected box without its password",
     {"2"},
     nullptr,
     "list_documents: selecting the box: the device refused it (device error 11001)\n"
     "list_documents: a protected box needs TOLVEX_BOX_PASSWORD\n"},
    {"a wrong box password",
     {"2"},
     "4321",
     "list_documents: selecting the box: the device refused it (device error 11001)\n"},
    {"no such box",
     {"7"},
     nullptr,
     "list_documents: selecting the box: the device refused it (device error 11000)\n"},
};

TEST_F(ListDocumentsTest, ARefusalIsNamedWithTheDevicesError)
{
    for (const RefusalCase &c : kRefusalCases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> env = kDemoPassword;
        if (c.boxPassword != nullptr)
            env["TOLVEX_BOX_PASSWORD"] = c.boxPassword;

        const ProgramRun run = List(c.extra, env);

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.err);
        // Nothing may be printed as a list before the refusal is noticed.
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ListDocumentsTest, ADevicesNamesReachTheTerminalWithoutControlCharacters)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    scenario.disk.boxes[0].name = "\x1b]0;owned\x07Pub\x9b"
                                  "lic";
    scenario.disk.boxes[0].documents[0].name = "Notes\r\n\x1b[2J";
    // SetUp has already started the default device. It is stopped first because StartDevice starts
    // the new simulator before it lets go of the one held in sim_.
    sim_.reset();
    StartDevice(scenario);

    const ProgramRun boxes = List({});
    const ProgramRun documents = List({"1"});

    EXPECT_EQ(boxes.exitCode, 0) << boxes.err;
    EXPECT_NE(boxes.out.find("box 1: type 0, \"?]0;owned?Pub?lic\", 1 document\n"),
              std::string::npos)
        << boxes.out;
    EXPECT_EQ(documents.exitCode, 0) << documents.err;
    EXPECT_NE(documents.out.find("document 1: 3 pages, \"Notes???[2J\"\n"), std::string::npos)
        << documents.out;
}

TEST_F(ListDocumentsTest, AWrongPasswordOrCommandLineFails)
{
    // Exit status 1 means that the device refused; status 2, below, means that the command line
    // was wrong: a box that is not a number, a negative one, or one argument too many.
    const ProgramRun refused = List({}, {{"TOLVEX_PASSWORD", "wrong"}});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("the device refused the login"), std::string::npos) << refused.err;

    for (const std::vector<std::string> &line :
         std::vector<std::vector<std::string>>{{"x1"}, {"-1"}, {"1", "demo"}}) {
        const ProgramRun run = List(line);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("list_documents"), std::string::npos) << run.err;
    }
    // Run is called directly because List always supplies an address and a user.
    const ProgramRun bare = Run(LIST_DOCUMENTS_PATH, {}, kDemoPassword);
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_NE(bare.err.find("usage:"), std::string::npos) << bare.err;
}

}  // namespace
