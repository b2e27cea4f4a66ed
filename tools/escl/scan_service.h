// The scan service behind the HTTP server, with no HTTP in it: the device's
// capabilities and status (from probe workers, cached), and the scan jobs,
// one at a time, each run by a worker process of its own
// (worker_process.h). Every call is safe from any thread and bounded in
// time; none holds the service's lock while it waits for a worker.
#ifndef QUARTO_ESCL_SCAN_SERVICE_H
#define QUARTO_ESCL_SCAN_SERVICE_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "escl_capabilities.h"
#include "escl_settings.h"
#include "escl_status.h"
#include "worker_process.h"

struct ScanServiceOptions {
    std::string host;  // the device
    bool ssl = false;
    std::string user;
    std::string account;
    std::string workerProgram;  // this program, started in its worker modes
    std::string spoolFolder;    // where job folders are made (empty: TMPDIR or /tmp)
    int probeTimeoutMs = 20000;
    int startTimeoutMs = 30000;  // from a job's post to its first page under way
    int pageTimeoutMs = 300000;  // one page, scanned and encoded
    int idleJobMs = 60000;       // a job nobody fetches from is cancelled after this
    int statusCacheMs = 3000;    // how long a probe's status answers for
};

enum class CreateResult {
    Created,
    Malformed,     // 400
    Unsupported,   // 409: a setting, or a feeder without paper
    Busy,          // 503: a job runs
    DeviceFailed,  // 503: the device could not be reached or refused the login
};

enum class DocumentResult {
    Ready,       // 200: *document holds it
    NoMore,      // 404: the job has ended
    UnknownJob,  // 404
    Busy,        // 503: another fetch of the same job is under way
    Failed,      // 500: the job failed (the next fetch is NoMore)
};

struct ScanDocument {
    int fd = -1;  // open for reading, its name already removed; the caller closes it
    uint64_t size = 0;
    std::string mime;
};

class ScanService {
public:
    explicit ScanService(const ScanServiceOptions &options);
    ~ScanService();  // cancels a job under way
    ScanService(const ScanService &) = delete;
    ScanService &operator=(const ScanService &) = delete;

    // The capabilities, probed once and then kept. False with *problem when
    // no probe has succeeded yet and this one failed.
    bool Capabilities(DeviceCapabilities *capabilities, std::string *problem);

    // The ScannerStatus document: Processing while a job runs, otherwise
    // the device's state from a probe no older than statusCacheMs.
    std::string Status();

    // Starts a job from a ScanSettings document of size bytes. On Created,
    // *id is the job's identifier; otherwise *problem says why not.
    CreateResult CreateJob(const char *settings, size_t size, std::string *id,
                           std::string *problem);

    // The job's next document, waiting for the worker to finish it (up to
    // pageTimeoutMs).
    DocumentResult NextDocument(const std::string &id, ScanDocument *document,
                                std::string *problem);

    // Cancels the job at the device (a transfer under way is aborted) and
    // waits for its worker to end. False when no job has that identifier.
    bool CancelJob(const std::string &id);

    // Cancels the job under way, so that no fetch waits on it any more, and
    // makes probes under way or to come fail at once (before the server
    // stops).
    void Shutdown();

    // Reaps ended workers and cancels jobs idle for longer than idleJobMs.
    // The server calls it a few times a second.
    void Housekeep();

private:
    using Clock = std::chrono::steady_clock;
    struct Job;

    bool Probe(std::string *problem);
    std::shared_ptr<Job> FindJob(const std::string &id);
    // Ends job (state and reason), stops its worker and removes its folder.
    // Called without lock_ held.
    void EndJob(const std::shared_ptr<Job> &job, JobState state, const char *reason);
    std::vector<std::string> WorkerArguments(const char *mode) const;

    ScanServiceOptions options_;
    std::atomic<bool> stopping_{false};
    std::mutex deviceLock_;  // one conversation with the device at a time
    std::mutex lock_;        // everything below
    bool haveCapabilities_ = false;
    DeviceCapabilities capabilities_;
    DeviceStatus status_;
    Clock::time_point statusTime_;
    bool haveStatus_ = false;
    bool starting_ = false;                  // a job's worker is being started
    std::shared_ptr<Job> active_;            // the job whose worker runs
    std::deque<std::shared_ptr<Job>> jobs_;  // newest first, a bounded history
};

#endif
