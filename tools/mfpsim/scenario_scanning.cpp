// The scanning section of the scenario: where pages come from, the frames
// the image data goes out in, and faults that cut a page.
#include <limits>

#include "scenario_sections.h"

namespace mfpsim {
namespace {

// 16 << 20 is 16777216 bytes.
constexpr int64_t kMaxFrameSize = 16 << 20;  // the framing's limit

ScheduledPageFault ReadPageFault(const json &value, const std::string &where)
{
    CheckKeys(value, where, {"page", "after_bytes", "action", "error", "ms"});
    ScheduledPageFault scheduled;
    if (value.contains("page"))
        scheduled.page = static_cast<int32_t>(
            ReadInteger(value["page"], where + ".page", 1, std::numeric_limits<int32_t>::max()));
    if (value.contains("after_bytes"))
        scheduled.fault.afterBytes = static_cast<uint64_t>(ReadInteger(
            value["after_bytes"], where + ".after_bytes", 0, std::numeric_limits<int64_t>::max()));
    if (!value.contains("action"))
        Fail(where, "\"action\" must name the fault");
    const std::string action = ReadString(value["action"], where + ".action");
    if (action == "error")
        scheduled.fault.action = PageFault::Action::Error;
    else if (action == "stall")
        scheduled.fault.action = PageFault::Action::Stall;
    else if (action == "close")
        scheduled.fault.action = PageFault::Action::Close;
    else if (action == "cancel")
        scheduled.fault.action = PageFault::Action::Cancel;
    else if (action == "duplicate")
        scheduled.fault.action = PageFault::Action::Duplicate;
    else if (action == "endless")
        scheduled.fault.action = PageFault::Action::Endless;
    else if (action == "slow")
        scheduled.fault.action = PageFault::Action::Slow;
    else
        Fail(where + ".action", "unknown action \"" + action + "\"");
    if (value.contains("error"))
        scheduled.fault.error = ReadInt32(value["error"], where + ".error");
    if (value.contains("ms"))
        scheduled.fault.ms =
            static_cast<uint32_t>(ReadInteger(value["ms"], where + ".ms", 0, 60000));
    return scheduled;
}

}  // namespace

// An empty "scanning" object already enables scanning, with the defaults of ScanningModel: the
// flatbed, one sheet and frames of up to 65536 bytes. Keys that are present replace single
// defaults, written straight into *scenario, so a problem in a later key leaves the earlier ones
// set.
void ReadScanningSection(const json &doc, Scenario *scenario)
{
    if (!doc.contains("scanning"))
        return;
    const json &section = doc["scanning"];
    const std::string where = "scanning";
    CheckKeys(section, where,
              {"source", "sheets", "frame_size", "refusal_error", "empty_error", "page_faults"});
    ScanningModel &scanning = scenario->scanning;
    scanning.enabled = true;
    if (section.contains("source")) {
        const std::string source = ReadString(section["source"], where + ".source");
        // Checked before the flag is derived, since the comparison below would otherwise turn any
        // misspelt source into the flatbed.
        if (source != "feeder" && source != "flatbed")
            Fail(where + ".source", "expected \"feeder\" or \"flatbed\"");
        scanning.feeder = source == "feeder";
    }
    // 0 is allowed and describes a feeder that starts empty. The count is read whatever the source
    // is, so it may also stand beside "flatbed".
    if (section.contains("sheets"))
        scanning.sheets = static_cast<int32_t>(ReadInteger(section["sheets"], where + ".sheets", 0,
                                                           std::numeric_limits<int32_t>::max()));
    // At least 1, as a frame of no bytes could carry no part of the image.
    if (section.contains("frame_size"))
        scanning.frameSize = static_cast<size_t>(
            ReadInteger(section["frame_size"], where + ".frame_size", 1, kMaxFrameSize));
    if (section.contains("refusal_error"))
        scanning.refusalError = ReadInt32(section["refusal_error"], where + ".refusal_error");
    if (section.contains("empty_error"))
        scanning.emptyError = ReadInt32(section["empty_error"], where + ".empty_error");
    if (section.contains("page_faults")) {
        const json &faults = section["page_faults"];
        if (!faults.is_array())
            Fail(where + ".page_faults", "expected an array");
        // The list keeps document order and is not checked for repeats, so two entries may name
        // the same page. A bad action in the second entry is reported at
        // "scanning.page_faults[1].action".
        for (size_t i = 0; i < faults.size(); ++i)
            scanning.pageFaults.push_back(
                ReadPageFault(faults[i], where + ".page_faults[" + std::to_string(i) + "]"));
    }
}

}  // namespace mfpsim
