// The ScannerStatus document and the mapping of the device's state.
#include "escl_status.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "Tolvex.h"

namespace {

// Checks how StateOfDevice turns reachability and the device's current error into a scanner state,
// and what StatusDocument writes for a state, a feeder and a list of jobs. The full document is
// parsed with pugixml and walked element by element. The one without feeder and jobs is searched
// as plain text, because there the point is what must be absent.
TEST(EsclStatus, MapsTheDevicesErrors)
{
    // Reachability is decided first: an unreachable device is Down with or without an error, as
    // the first and last rows show. On a reachable one, only the two scanner errors listed give
    // Stopped.
    struct Case {
        bool reachable;
        int32_t error;
        ScannerState state;
    } cases[] = {
        {false, 0, ScannerState::Down},
        {true, 0, ScannerState::Idle},
        {true, TOLVEX_ERR_SCANNER_UNAVAILABLE, ScannerState::Stopped},
        {true, TOLVEX_ERR_SCANNER_REFUSED, ScannerState::Stopped},
        // A refusal of an earlier request (another session's login, a
        // setting) stays on the stack; the scanner can still scan.
        {true, TOLVEX_ERR_SCAN_REFUSED, ScannerState::Idle},
        {true, TOLVEX_ERR_WRONG_LOGIN, ScannerState::Idle},
        {false, TOLVEX_ERR_SCANNER_UNAVAILABLE, ScannerState::Down},
    };
    for (const Case &c : cases) {
        DeviceStatus status;
        status.reachable = c.reachable;
        status.deviceError = c.error;
        EXPECT_EQ(StateOfDevice(status), c.state) << c.reachable << " " << c.error;
    }
}

TEST(EsclStatus, TheDocumentHoldsTheStateTheFeederAndTheJobs)
{
    // The numbers are the job's age, the images completed and the images still to transfer. They
    // differ within this job, so the checks below would notice if the document swapped them.
    JobSummary running{
        "0123abcd-0000-0000-0000-000000000001", 4, 2, 1, JobState::Processing, "JobScanning"};
    JobSummary done{"0123abcd-0000-0000-0000-000000000002",
                    60,
                    1,
                    0,
                    JobState::Completed,
                    "JobCompletedSuccessfully"};
    const std::string text =
        StatusDocument(ScannerState::Processing, FeederState::Loaded, {running, done});
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text.c_str()));
    // pugixml does not resolve namespaces: the prefix is part of the name it looks up, so the
    // document must use exactly these prefixes. A missing child gives an empty node whose value is
    // "", so a lost element fails its comparison instead of crashing the test.
    const pugi::xml_node root = document.child("scan:ScannerStatus");
    EXPECT_STREQ(root.child_value("pwg:State"), "Processing");
    EXPECT_STREQ(root.child_value("scan:AdfState"), "ScannerAdfLoaded");
    const pugi::xml_node first = root.child("scan:Jobs").child("scan:JobInfo");
    EXPECT_STREQ(first.child_value("pwg:JobUri"),
                 "/eSCL/ScanJobs/0123abcd-0000-0000-0000-000000000001");
    EXPECT_STREQ(first.child_value("pwg:JobState"), "Processing");
    EXPECT_EQ(first.child("pwg:ImagesCompleted").text().as_int(), 2);
    EXPECT_EQ(first.child("pwg:ImagesToTransfer").text().as_int(), 1);
    EXPECT_STREQ(first.child("pwg:JobStateReasons").child_value("pwg:JobStateReason"),
                 "JobScanning");
    // Jobs must be listed in the order they were passed, as the finished one is expected right
    // after the running one.
    const pugi::xml_node second = first.next_sibling("scan:JobInfo");
    EXPECT_STREQ(second.child_value("pwg:JobState"), "Completed");
    EXPECT_EQ(second.child("scan:Age").text().as_int(), 60);
}

TEST(EsclStatus, NoFeederNoAdfStateAndNoJobsNoList)
{
    // Either word anywhere in the text fails the test, so an empty element would not pass either.
    // The last check makes sure that the absence is not merely that of an empty document.
    const std::string text = StatusDocument(ScannerState::Idle, FeederState::None, {});
    EXPECT_EQ(text.find("AdfState"), std::string::npos);
    EXPECT_EQ(text.find("Jobs"), std::string::npos);
    EXPECT_NE(text.find("<pwg:State>Idle</pwg:State>"), std::string::npos);
}

}  // namespace
