// The scan service: probes, jobs and their workers.
#include "scan_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "escl_worker.h"
#include "image_writer.h"

namespace {

// Finished jobs kept for the status document's list.
constexpr size_t kJobsKept = 16;
constexpr int kStopGraceMs = 5000;

std::string NewJobId()
{
    std::random_device random;
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += kHex[random() % 16];
    // The form of a UUID, which clients show and some expect.
    return id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" +
           id.substr(16, 4) + "-" + id.substr(20);
}

// The worker's ReadRegion reads the four numbers back in this order with a comma between them,
// e.g. "0,0,2550,3300" for offsets of zero, width 2550 and height 3300.
std::string RegionArgument(const EsclScanSettings &settings)
{
    return std::to_string(settings.xOffset) + "," + std::to_string(settings.yOffset) + "," +
           std::to_string(settings.width) + "," + std::to_string(settings.height);
}

}  // namespace

// Shared between jobs_, active_ and the calls at work on it, so a job dropped from the list lives
// until the last of them lets go. CreateJob fills it in before publishing it; from then on its
// changing fields are read and written under lock_.
struct ScanService::Job {
    std::string id;
    EsclScanSettings settings;
    std::shared_ptr<WorkerProcess> worker;
    std::string folder;
    JobState state = JobState::Processing;
    std::string reason = "JobScanning";
    int imagesCompleted = 0;
    int served = 0;            // documents handed out
    bool fetching = false;     // a NextDocument waits on the worker
    bool failureTold = false;  // a fetch has answered Failed
    Clock::time_point created = Clock::now();
    Clock::time_point lastActivity = Clock::now();
};

ScanService::ScanService(const ScanServiceOptions &options) : options_(options)
{
    if (options_.spoolFolder.empty()) {
        // An empty TMPDIR counts as unset, otherwise the job folders would land in the root
        // directory.
        const char *tmp = std::getenv("TMPDIR");
        options_.spoolFolder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    }
}

ScanService::~ScanService()
{
    Shutdown();
}

void ScanService::Shutdown()
{
    // Set before the active job is ended, so that a probe in its wait loop gives up at its next
    // turn, within about 250 ms, and a later one does not start.
    stopping_ = true;
    std::shared_ptr<Job> active;
    {
        std::lock_guard<std::mutex> hold(lock_);
        active = active_;
    }
    if (active)
        EndJob(active, JobState::Canceled, "JobCanceledByUser");
}

std::vector<std::string> ScanService::WorkerArguments(const char *mode) const
{
    std::vector<std::string> arguments{"--worker", mode, "--device", options_.host};
    if (options_.ssl)
        arguments.push_back("--ssl");
    if (!options_.user.empty())
        arguments.insert(arguments.end(), {"--user", options_.user});
    if (!options_.account.empty())
        arguments.insert(arguments.end(), {"--account", options_.account});
    return arguments;
}

// Asks the device through a short-lived worker and caches what it says. Returns true only when
// capabilities came in or a fresh cached answer exists; a status alone is stored but still yields
// false.
bool ScanService::Probe(std::string *problem)
{
    // Held for the whole probe, so that a probe and the start of a job take turns at the device.
    // lock_ is taken inside it, so code that holds lock_ must not wait for deviceLock_.
    std::lock_guard<std::mutex> device(deviceLock_);
    if (stopping_) {
        *problem = "the gateway is stopping";
        return false;
    }
    {
        // Another request's probe may have answered while this one waited.
        std::lock_guard<std::mutex> hold(lock_);
        if (haveCapabilities_ && haveStatus_ &&
            Clock::now() - statusTime_ < std::chrono::milliseconds(options_.statusCacheMs))
            return true;
    }
    WorkerProcess worker;
    if (!worker.Start(options_.workerProgram, WorkerArguments("probe"), problem))
        return false;
    DeviceCapabilities capabilities;
    DeviceStatus status;
    bool haveCapabilities = false, haveStatus = false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.probeTimeoutMs);
    // Only a Status message ends the loop normally, so capabilities count only if the worker sends
    // them before it.
    while (!haveStatus) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // In short waits, so that a gateway that stops need not wait.
        WorkerMessage message;
        // With 100 ms left the wait is 100 ms, with 3000 ms left it is 250; at zero or below, or
        // when stopping, Gone is taken without asking the worker.
        const WorkerProcess::Wait wait =
            left.count() <= 0 || stopping_
                ? WorkerProcess::Wait::Gone
                : worker.Receive(static_cast<int>(std::min<int64_t>(left.count(), 250)), &message);
        if (wait == WorkerProcess::Wait::TimedOut)
            continue;
        if (wait != WorkerProcess::Wait::Received) {
            *problem = "the device's probe gave no answer";
            break;
        }
        if (message.kind == WorkerMessage::Kind::Capabilities) {
            capabilities = message.capabilities;
            haveCapabilities = true;
        } else if (message.kind == WorkerMessage::Kind::Status) {
            status = message.status;
            haveStatus = true;
        }
    }
    worker.Stop(kStopGraceMs);
    std::lock_guard<std::mutex> hold(lock_);
    status_ = status;  // unreachable unless the probe said otherwise
    // A failed probe is cached too, so that status requests within statusCacheMs do not start
    // another worker for a device that does not answer.
    statusTime_ = Clock::now();
    haveStatus_ = true;
    if (haveCapabilities) {
        // Formats this build has an encoder for are added to the device's answer. They go to the
        // local copy, new in each probe, so the list does not grow from one probe to the next.
        for (ImageFormat format : {ImageFormat::Pdf, ImageFormat::Jpeg, ImageFormat::Png})
            if (ImageFormatBuilt(format))
                capabilities.formats.push_back(format == ImageFormat::Pdf    ? EsclFormat::Pdf
                                               : format == ImageFormat::Jpeg ? EsclFormat::Jpeg
                                                                             : EsclFormat::Png);
        capabilities_ = capabilities;
        haveCapabilities_ = true;
    } else if (problem->empty()) {
        *problem = "the device could not be reached or refused the login";
    }
    return haveCapabilities;
}

bool ScanService::Capabilities(DeviceCapabilities *capabilities, std::string *problem)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (haveCapabilities_) {
            *capabilities = capabilities_;
            return true;
        }
    }
    if (!Probe(problem))
        return false;
    std::lock_guard<std::mutex> hold(lock_);
    *capabilities = capabilities_;
    return true;
}

std::string ScanService::Status()
{
    bool probe = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // No probe while a job starts or runs: the device is busy with it, so the cached status_
        // has to do.
        probe = !active_ && !starting_ &&
                (!haveStatus_ ||
                 Clock::now() - statusTime_ > std::chrono::milliseconds(options_.statusCacheMs));
    }
    if (probe) {
        std::string problem;
        Probe(&problem);
    }
    std::lock_guard<std::mutex> hold(lock_);
    const ScannerState state =
        active_ || starting_ ? ScannerState::Processing : StateOfDevice(status_);
    std::vector<JobSummary> jobs;
    for (const auto &job : jobs_) {
        JobSummary summary;
        summary.id = job->id;
        summary.ageSeconds = static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - job->created).count());
        summary.imagesCompleted = job->imagesCompleted;
        summary.imagesToTransfer = job->imagesCompleted - job->served;
        summary.state = job->state;
        summary.reason = job->reason;
        jobs.push_back(summary);
    }
    return StatusDocument(state, status_.feeder, jobs);
}

CreateResult ScanService::CreateJob(const char *text, size_t size, std::string *id,
                                    std::string *problem)
{
    DeviceCapabilities capabilities;
    if (!Capabilities(&capabilities, problem))
        return CreateResult::DeviceFailed;
    auto job = std::make_shared<Job>();
    // Settled before starting_ is set, so a rejected request can return at once without a slot to
    // give back.
    switch (ParseScanSettings(text, size, capabilities, &job->settings, problem)) {
    case SettingsVerdict::Accepted:
        break;
    case SettingsVerdict::Malformed:
        return CreateResult::Malformed;
    case SettingsVerdict::Unsupported:
        return CreateResult::Unsupported;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (active_ || starting_) {
            *problem = "a job is under way";
            return CreateResult::Busy;
        }
        // Reserves the one job slot while lock_ is free during the slow start. There is no return
        // between here and the line that clears it; one added there would leave the service Busy.
        starting_ = true;
    }
    job->id = NewJobId();
    std::string folder = options_.spoolFolder + "/quarto-escl-XXXXXX";
    CreateResult result = CreateResult::DeviceFailed;
    if (mkdtemp(&folder[0]) == nullptr) {
        *problem = "no job folder in " + options_.spoolFolder;
    } else {
        job->folder = folder;
        std::lock_guard<std::mutex> device(deviceLock_);
        const EsclScanSettings &s = job->settings;
        std::vector<std::string> arguments = WorkerArguments("scan");
        arguments.insert(arguments.end(),
                         {"--source", EsclSourceName(s.source), "--mode", EsclColourName(s.colour),
                          "--resolution", std::to_string(s.resolution), "--region",
                          RegionArgument(s), "--format", EsclFormatMime(s.format), "--folder",
                          job->folder});
        if (s.duplex)
            arguments.push_back("--duplex");
        job->worker = std::make_shared<WorkerProcess>();
        WorkerMessage message;
        if (!job->worker->Start(options_.workerProgram, arguments, problem)) {
            result = CreateResult::DeviceFailed;
        } else if (job->worker->Receive(options_.startTimeoutMs, &message) !=
                   WorkerProcess::Wait::Received) {
            *problem = "the job's worker did not start the scan in time";
        } else if (message.kind == WorkerMessage::Kind::Started) {
            result = CreateResult::Created;
        } else if (message.kind == WorkerMessage::Kind::Failed) {
            *problem = message.text;
            result = message.failure == WorkerFailure::NoDocuments ||
                             message.failure == WorkerFailure::Refused
                         ? CreateResult::Unsupported
                         : CreateResult::DeviceFailed;
        } else {
            *problem = "the job's worker said something out of turn";
        }
        if (result != CreateResult::Created) {
            // The worker is stopped first, so that it cannot write into the folder while it is
            // removed.
            job->worker->Stop(kStopGraceMs);
            std::error_code ignored;
            std::filesystem::remove_all(job->folder, ignored);
        }
    }
    std::lock_guard<std::mutex> hold(lock_);
    // Cleared in the same hold that sets active_, so no other request finds the slot free in
    // between.
    starting_ = false;
    if (result == CreateResult::Created) {
        active_ = job;
        jobs_.push_front(job);
        // New jobs go in front, so the oldest drops off: the 17th pushes the list back to 16.
        while (jobs_.size() > kJobsKept && jobs_.back() != active_)
            jobs_.pop_back();
        *id = job->id;
    }
    return result;
}

// The caller must hold lock_. The returned pointer keeps the job alive after the lock is released.
std::shared_ptr<ScanService::Job> ScanService::FindJob(const std::string &id)
{
    for (const auto &job : jobs_)
        if (job->id == id)
            return job;
    return nullptr;
}

// Ends a job for whatever cause and may be called again for the same one: the state is set once,
// active_ is cleared only if it is this job, and the folder is removed once. Call it without
// lock_.
void ScanService::EndJob(const std::shared_ptr<Job> &job, JobState state, const char *reason)
{
    std::shared_ptr<WorkerProcess> worker;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The first ending stands: a job already Canceled is not turned into Completed by an End
        // message that was on its way.
        if (job->state == JobState::Processing) {
            job->state = state;
            job->reason = reason;
        }
        worker = job->worker;
    }
    // Done without lock_, since stopping may take a while and a fetch waiting on this worker needs
    // lock_ to return.
    if (worker)
        worker->Stop(kStopGraceMs);
    std::lock_guard<std::mutex> hold(lock_);
    // A finished job can be cancelled again while a newer one runs; the newer one keeps its place.
    if (active_ == job) {
        active_.reset();
        // The device's state has changed: the next status asks it again.
        haveStatus_ = false;
    }
    if (!job->folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(job->folder, ignored);
        job->folder.clear();
    }
}

// Hands out the pages in order, one per call, and ends the job itself when the worker reports the
// end or fails. The wait for the worker runs without lock_, so the job's state is checked again
// after it.
DocumentResult ScanService::NextDocument(const std::string &id, ScanDocument *document,
                                         std::string *problem)
{
    std::shared_ptr<Job> job;
    std::shared_ptr<WorkerProcess> worker;
    {
        std::lock_guard<std::mutex> hold(lock_);
        job = FindJob(id);
        if (!job)
            return DocumentResult::UnknownJob;
        if (job->fetching) {
            *problem = "another fetch of this job is under way";
            return DocumentResult::Busy;
        }
        // A job that failed between fetches says so once; later fetches get NoMore.
        if (job->state == JobState::Aborted && !job->failureTold) {
            job->failureTold = true;
            *problem = "the job failed";
            return DocumentResult::Failed;
        }
        if (job->state != JobState::Processing)
            return DocumentResult::NoMore;
        job->fetching = true;
        worker = job->worker;
        // The first page comes unasked, later ones only on request: with served at 1 this asks for
        // page 2, which the check below expects as served + 1.
        if (job->served > 0)
            worker->Send(kNextMessage);
    }
    WorkerMessage message;
    const WorkerProcess::Wait wait = worker->Receive(options_.pageTimeoutMs, &message);
    std::unique_lock<std::mutex> hold(lock_);
    job->fetching = false;
    job->lastActivity = Clock::now();
    if (wait == WorkerProcess::Wait::Received && message.kind == WorkerMessage::Kind::Page &&
        message.page == job->served + 1 && job->state == JobState::Processing) {
        const std::string path = DocumentPath(job->folder, message.page);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && fstat(fd, &info) == 0) {
            // The open descriptor keeps the data readable after the name is gone, so the page
            // outlives EndJob's removal of the folder. The descriptor passes to *document, whose
            // holder has to close it.
            unlink(path.c_str());
            ++job->imagesCompleted;
            ++job->served;
            document->fd = fd;
            document->size = static_cast<uint64_t>(info.st_size);
            document->mime = EsclFormatMime(job->settings.format);
            return DocumentResult::Ready;
        }
        if (fd >= 0)
            close(fd);
        *problem = "the job's document " + std::to_string(message.page) + " cannot be read";
    } else if (wait == WorkerProcess::Wait::Received && message.kind == WorkerMessage::Kind::End) {
        hold.unlock();
        EndJob(job, JobState::Completed, "JobCompletedSuccessfully");
        return DocumentResult::NoMore;
    } else if (job->state != JobState::Processing) {
        return DocumentResult::NoMore;  // cancelled while we waited
    } else if (wait == WorkerProcess::Wait::Received &&
               message.kind == WorkerMessage::Kind::Failed) {
        *problem = message.text;
    } else if (wait == WorkerProcess::Wait::TimedOut) {
        *problem = "the page did not come in time";
    } else {
        *problem = "the job's worker ended";
    }
    job->failureTold = true;
    hold.unlock();
    std::cerr << "quarto-escl: job " << id << " failed: " << *problem << "\n";
    EndJob(job, JobState::Aborted, "AbortedBySystem");
    return DocumentResult::Failed;
}

bool ScanService::CancelJob(const std::string &id)
{
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> hold(lock_);
        job = FindJob(id);
    }
    if (!job)
        return false;
    EndJob(job, JobState::Canceled, "JobCanceledByUser");
    return true;
}

void ScanService::Housekeep()
{
    std::shared_ptr<Job> job;
    bool ended = false, idle = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        job = active_;
        // A waiting fetch notices a dead worker itself and has its own timeout, so neither check
        // below applies to it.
        if (!job || job->fetching)
            return;
        ended = job->worker->Reap();
        // lastActivity restarts when a fetch returns, so the wait for a page is not counted: with
        // idleJobMs at 60000, a client has a minute from one answer to its next request.
        idle = Clock::now() - job->lastActivity > std::chrono::milliseconds(options_.idleJobMs);
    }
    // An ended worker is tested first, so a job that is also idle is recorded as Aborted rather
    // than Canceled.
    if (ended) {
        std::cerr << "quarto-escl: job " << job->id << ": its worker ended\n";
        EndJob(job, JobState::Aborted, "AbortedBySystem");
    } else if (idle) {
        std::cerr << "quarto-escl: job " << job->id << " cancelled: nobody fetched its pages\n";
        EndJob(job, JobState::Canceled, "JobTimedOut");
    }
}
