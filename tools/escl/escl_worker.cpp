// The worker modes: the device through the SANE backend's device session
// (sane/sane_scanner.h, the exported Tolvex API), the pages through the
// page writer.
#include "escl_worker.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <iostream>

#include "device_credentials.h"
#include "page_document.h"
#include "sane_scanner.h"
#include "worker_messages.h"
#include "worker_process.h"

namespace {

// Set only while RunScanWorker runs, so that the signal handler can reach the scanner whose
// transfer it must abort; null means there is nothing to cancel.
std::atomic<Scanner *> g_scanner{nullptr};
volatile sig_atomic_t g_stopping = 0;

void OnStopSignal(int)
{
    // The flag goes up before the cancel, so code that wakes from an aborted transfer already sees
    // that a stop was asked for.
    g_stopping = 1;
    if (Scanner *scanner = g_scanner.load())
        scanner->CancelTransfer();  // safe in a handler: a flag and ND_Cancel
}

void InstallStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait for the gateway ends at once
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Tell suppresses SIGPIPE for its own sends; this covers any other write of the process to a
    // closed peer, which then fails with an error instead of killing it.
    signal(SIGPIPE, SIG_IGN);
}

// True only when the whole message went out in one send; a partial send counts as a failure.
bool Tell(const std::string &message)
{
    return send(kWorkerChannelFd, message.data(), message.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(message.size());
}

// The gateway's next word: "next", "finish", or "" when it has gone or a
// stop signal came.
std::string Hear()
{
    char buffer[kLongestWorkerMessage];
    for (;;) {
        // One recv is decoded as one message, so the channel must keep message boundaries and no
        // message may exceed the buffer.
        const ssize_t got = recv(kWorkerChannelFd, buffer, sizeof buffer, 0);
        // An interrupted wait is resumed unless a stop signal caused it; then it falls through to
        // the empty answer.
        if (got < 0 && errno == EINTR && !g_stopping)
            continue;
        if (got <= 0)
            return "";
        WorkerMessage message;
        if (!DecodeWorkerMessage(std::string(buffer, static_cast<size_t>(got)), &message))
            return "";
        // Any decoded message that is not Next counts as finish, so an unexpected kind ends the
        // job rather than scanning another page.
        return message.kind == WorkerMessage::Kind::Next ? kNextMessage : kFinishMessage;
    }
}

// Returns 1 even when the message could not be sent, so callers can use the result directly as the
// exit status.
int Fail(WorkerFailure failure, const std::string &problem)
{
    Tell(EncodeFailure(failure, problem));
    return 1;
}

WorkerFailure FailureOf(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_NO_DOCS:
        return WorkerFailure::NoDocuments;
    case SANE_STATUS_INVAL:
        return WorkerFailure::Refused;
    case SANE_STATUS_ACCESS_DENIED:
        return WorkerFailure::Denied;
    // Everything else lands here, including the SANE_STATUS_IO_ERROR that ScanPage returns when
    // the page's document cannot be begun or finished.
    default:
        return WorkerFailure::Device;
    }
}

// Connects and logs in; SANE_STATUS_GOOD or the failure with *problem.
SANE_Status Connect(Scanner &scanner, const WorkerOptions &options, std::string *problem)
{
    DeviceCredentials login;
    // Missing credentials are reported as a refused login, which FailureOf turns into Denied, and
    // the device is not contacted.
    if (!GatherDeviceCredentials(options.host, options.user, options.account, &login, problem))
        return SANE_STATUS_ACCESS_DENIED;
    SaneDeviceEntry entry;
    entry.host = options.host;
    entry.ssl = options.ssl;
    return scanner.Open(entry, login.user, login.password, login.account, login.accountPassword,
                        problem);
}

ScanColour ColourOf(EsclColour colour)
{
    return colour == EsclColour::Color  ? ScanColour::Color
           : colour == EsclColour::Gray ? ScanColour::Gray
                                        : ScanColour::Lineart;
}

double Millimetres(int units)
{
    // Settings are in 300ths of an inch, so 300 units give 25.4 mm and 2550 give 215.9.
    // Multiplying by 25.4 first keeps the division in floating point.
    return units * 25.4 / kUnitsPerInch;
}

ScanRequest RequestOf(const EsclScanSettings &settings)
{
    ScanRequest request;
    request.colour = ColourOf(settings.colour);
    request.resolution = settings.resolution;
    // The source is decided before duplex, so a duplex flag left set on a platen job has no
    // effect.
    request.feed = settings.source == EsclSource::Platen ? ScanFeed::Flatbed
                   : settings.duplex                     ? ScanFeed::AdfDuplex
                                                         : ScanFeed::Adf;
    request.left = Millimetres(settings.xOffset);
    request.top = Millimetres(settings.yOffset);
    request.width = Millimetres(settings.width);
    request.height = Millimetres(settings.height);
    return request;
}

// Reads the started page from the device into document page of the job.
SANE_Status ScanPage(Scanner &scanner, const WorkerOptions &options, const ScanGeometry &geometry,
                     int page, std::string *problem)
{
    // The geometry comes from the one StartScan call and is used for every page of the job.
    PageShape shape;
    shape.pixelsPerLine = static_cast<uint32_t>(geometry.pixelsPerLine);
    shape.bytesPerLine = static_cast<uint32_t>(geometry.bytesPerLine);
    shape.lines = static_cast<uint32_t>(geometry.lines);
    shape.colour = options.settings.colour;
    shape.resolution = options.settings.resolution;
    PageDocument document;
    if (!document.Begin(options.settings.format, DocumentPath(options.folder, page), shape,
                        options.folder, problem))
        return SANE_STATUS_IO_ERROR;
    // The raw page goes to the document's spool first; Finish runs only after a complete transfer,
    // so a failed one never yields a finished page.
    const SANE_Status status = scanner.TransferPage(document.spool(), problem);
    if (status != SANE_STATUS_GOOD)
        return status;
    // A stop can arrive when the transfer has already ended well, so a good status alone does not
    // mean that the page is wanted.
    if (g_stopping) {
        *problem = "cancelled";
        return SANE_STATUS_CANCELLED;
    }
    return document.Finish(problem) ? SANE_STATUS_GOOD : SANE_STATUS_IO_ERROR;
}

}  // namespace

std::string DocumentPath(const std::string &folder, int page)
{
    return folder + "/page-" + std::to_string(page);
}

int RunProbeWorker(const WorkerOptions &options)
{
    InstallStopSignals();
    Scanner scanner;
    std::string problem;
    DeviceStatus status;
    if (Connect(scanner, options, &problem) != SANE_STATUS_GOOD) {
        std::cerr << "quarto-escl: the probe of " << options.host << " failed: " << problem << "\n";
        // The status still has its defaults here, with reachable false, which StateOfDevice reads
        // as Down.
        Tell(EncodeStatus(status));
        return 1;
    }
    const ScannerCapabilities &caps = scanner.capabilities();
    DeviceCapabilities capabilities;
    capabilities.makeAndModel = caps.vendor + (caps.model.empty() ? "" : " " + caps.model);
    capabilities.lowResolution = caps.lowResolution;
    capabilities.highResolution = caps.highResolution;
    if (caps.lineart)
        capabilities.colours.push_back(EsclColour::Lineart);
    if (caps.gray)
        capabilities.colours.push_back(EsclColour::Gray);
    if (caps.color)
        capabilities.colours.push_back(EsclColour::Color);
    capabilities.feeder = caps.feeder;
    capabilities.duplex = caps.duplex;
    status.reachable = true;
    const std::string text = scanner.StatusText();
    // Only a text that starts with "error " carries a number: "error 42" skips six characters and
    // gives 42. With any other text deviceError stays 0.
    if (text.rfind("error ", 0) == 0)
        status.deviceError = std::atoi(text.c_str() + 6);
    // Paper is asked about only when there is a feeder; otherwise the state stays None and the
    // status document omits it.
    if (caps.feeder)
        status.feeder = scanner.FeederHasPaper() ? FeederState::Loaded : FeederState::Empty;
    scanner.Close();
    // Capabilities go first, then the status. If the first cannot be sent the second is not tried,
    // and the exit status is 1.
    return Tell(EncodeCapabilities(capabilities)) && Tell(EncodeStatus(status)) ? 0 : 1;
}

int RunScanWorker(const WorkerOptions &options)
{
    InstallStopSignals();
    Scanner scanner;
    // Published before connecting, so a signal during a slow connection finds the scanner; one
    // that comes earlier leaves g_stopping set for the checks below.
    g_scanner = &scanner;
    std::string problem;
    SANE_Status status = Connect(scanner, options, &problem);
    ScanGeometry geometry;
    if (status == SANE_STATUS_GOOD && !g_stopping)
        status = scanner.StartScan(RequestOf(options.settings), &geometry, &problem);
    int result = 0;
    if (status != SANE_STATUS_GOOD || g_stopping) {
        result = Fail(FailureOf(status), problem);
    } else {
        Tell(kStartedMessage);
        // A three-sheet feeder job runs: started, page 1, next, page 2, next, page 3, next, end.
        // Each page is announced once its document is finished, and the device goes on only after
        // the gateway's answer.
        for (int page = 1; result == 0; ++page) {
            status = ScanPage(scanner, options, geometry, page, &problem);
            if (status != SANE_STATUS_GOOD) {
                result = Fail(FailureOf(status), problem);
                break;
            }
            Tell(EncodePage(page));
            // Finish, a closed channel and a stop signal all leave the loop here with result still
            // 0, and without an end message.
            if (Hear() != kNextMessage || g_stopping)
                break;
            if (options.settings.source == EsclSource::Platen) {
                Tell(kEndMessage);
                break;
            }
            status = scanner.StartNextPage(&problem);
            // Running out of paper is the normal end once a page has been scanned; the same status
            // from StartScan goes through Fail as NoDocuments.
            if (status == SANE_STATUS_NO_DOCS) {
                Tell(kEndMessage);
                break;
            }
            if (status != SANE_STATUS_GOOD)
                result = Fail(FailureOf(status), problem);
        }
    }
    // Cleared before closing, so a late signal does not call into a scanner that is being closed
    // or destroyed.
    g_scanner = nullptr;
    scanner.Close();
    return result;
}
