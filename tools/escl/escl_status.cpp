// The ScannerStatus document and the mapping of the device's errors.
#include "escl_status.h"

#include <sstream>

#include <pugixml.hpp>

#include "Tolvex.h"
#include "escl_document.h"

namespace {

// The device errors that say the scanner itself cannot scan now; every
// other number on the stack is the refusal of one earlier request.
constexpr int32_t kStoppingErrors[] = {TOLVEX_ERR_SCANNER_UNAVAILABLE, TOLVEX_ERR_SCANNER_REFUSED};

// pugixml copies both strings, so the c_str() of a temporary may be passed, and it escapes markup
// characters when the document is saved.
void AddText(pugi::xml_node parent, const char *name, const char *text)
{
    parent.append_child(name).text().set(text);
}

}  // namespace

// Reachability is settled first: a failed probe sends a default DeviceStatus whose deviceError is
// 0, which would otherwise fall through to Idle.
ScannerState StateOfDevice(const DeviceStatus &status)
{
    if (!status.reachable)
        return ScannerState::Down;
    for (int32_t error : kStoppingErrors)
        if (status.deviceError == error)
            return ScannerState::Stopped;
    return ScannerState::Idle;
}

const char *ScannerStateName(ScannerState state)
{
    switch (state) {
    case ScannerState::Idle:
        return "Idle";
    case ScannerState::Processing:
        return "Processing";
    case ScannerState::Stopped:
        return "Stopped";
    case ScannerState::Down:
        return "Down";
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can warn
    // when an enumerator is added without a name.
    return "Down";
}

const char *JobStateName(JobState state)
{
    switch (state) {
    case JobState::Pending:
        return "Pending";
    case JobState::Processing:
        return "Processing";
    case JobState::Completed:
        return "Completed";
    case JobState::Canceled:
        return "Canceled";
    case JobState::Aborted:
        return "Aborted";
    }
    return "Aborted";
}

// Builds the tree in memory, then saves it as text. The node handles point into document, so they
// hold only while it lives.
std::string StatusDocument(ScannerState state, FeederState feeder,
                           const std::vector<JobSummary> &jobs)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("scan:ScannerStatus");
    root.append_attribute("xmlns:scan") = kEsclNamespace;
    root.append_attribute("xmlns:pwg") = kPwgNamespace;
    AddText(root, "pwg:Version", kEsclVersion);
    AddText(root, "pwg:State", ScannerStateName(state));
    // A device without a feeder gets no AdfState element at all, so None never comes out as
    // ScannerAdfEmpty.
    if (feeder != FeederState::None)
        AddText(root, "scan:AdfState",
                feeder == FeederState::Loaded ? "ScannerAdfLoaded" : "ScannerAdfEmpty");
    // With no jobs the list element is left out rather than written empty. Otherwise the vector's
    // order is kept, so newest first is up to the caller.
    if (!jobs.empty()) {
        pugi::xml_node list = root.append_child("scan:Jobs");
        for (const JobSummary &job : jobs) {
            pugi::xml_node info = list.append_child("scan:JobInfo");
            // This path has to match the one Route serves in http_server.cpp.
            AddText(info, "pwg:JobUri", ("/eSCL/ScanJobs/" + job.id).c_str());
            AddText(info, "pwg:JobUuid", job.id.c_str());
            info.append_child("scan:Age").text().set(job.ageSeconds);
            info.append_child("pwg:ImagesCompleted").text().set(job.imagesCompleted);
            info.append_child("pwg:ImagesToTransfer").text().set(job.imagesToTransfer);
            AddText(info, "pwg:JobState", JobStateName(job.state));
            // The reason sits inside a JobStateReasons parent of its own; an empty reason writes
            // neither element.
            if (!job.reason.empty())
                AddText(info.append_child("pwg:JobStateReasons"), "pwg:JobStateReason",
                        job.reason.c_str());
        }
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}
