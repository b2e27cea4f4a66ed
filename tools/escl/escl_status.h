// The ScannerStatus document: the scanner's state (from the jobs this
// gateway runs and the device's own error), the feeder's state and the
// list of jobs, newest first.
#ifndef QUARTO_ESCL_STATUS_H
#define QUARTO_ESCL_STATUS_H

#include <cstdint>
#include <string>
#include <vector>

enum class ScannerState { Idle, Processing, Stopped, Down };
enum class FeederState { None, Loaded, Empty };
enum class JobState { Pending, Processing, Completed, Canceled, Aborted };

// What the device said when last asked, through the worker's probe.
struct DeviceStatus {
    bool reachable = false;   // the probe connected and logged in
    int32_t deviceError = 0;  // the current error on the device's stack, 0 for none
    FeederState feeder = FeederState::None;
};

// The scanner's state for a device status while no job runs: an
// unreachable device is Down; an error that says the scanner cannot scan
// now is Stopped; any other error on the stack is a refusal of an earlier
// request, which leaves the scanner Idle.
ScannerState StateOfDevice(const DeviceStatus &status);

struct JobSummary {
    std::string id;
    int ageSeconds = 0;
    int imagesCompleted = 0;
    int imagesToTransfer = 0;  // scanned and not yet fetched
    JobState state = JobState::Pending;
    std::string reason;  // "JobScanning", "JobCompletedSuccessfully", ...
};

const char *ScannerStateName(ScannerState state);
const char *JobStateName(JobState state);

std::string StatusDocument(ScannerState state, FeederState feeder,
                           const std::vector<JobSummary> &jobs);

#endif
