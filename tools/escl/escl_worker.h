// The worker modes of the gateway's program (worker_process.h starts
// them): a probe, which connects, reports the device's capabilities and
// status and ends; and a scan job, which connects, sends the settings and
// scans page after page into documents in the job's folder, one page ahead
// of the client at most. SIGTERM (or SIGINT) cancels: a transfer under way
// is aborted at the device and the worker disconnects and ends.
#ifndef QUARTO_ESCL_WORKER_H
#define QUARTO_ESCL_WORKER_H

#include <string>

#include "escl_settings.h"

struct WorkerOptions {
    std::string host;
    bool ssl = false;
    std::string user;
    std::string account;
    std::string folder;  // the job's documents: page-1, page-2, ...
    EsclScanSettings settings;
};

// The path of document page in folder.
std::string DocumentPath(const std::string &folder, int page);

// Each runs to its end on the channel at kWorkerChannelFd and returns the
// process's exit status (0 when the conversation ended as it should).
int RunProbeWorker(const WorkerOptions &options);
int RunScanWorker(const WorkerOptions &options);

#endif
