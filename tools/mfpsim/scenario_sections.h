// The scenario's sections that describe the device by meaning instead of by
// code: they fill the inquiries and uploads that report them (the explicit
// "inquiries" and "uploads" are read after them and override single codes)
// and the models that check logins and run scans. Throw ScenarioError
// (scenario_json.h) on a problem.
#ifndef MFPSIM_SCENARIO_SECTIONS_H
#define MFPSIM_SCENARIO_SECTIONS_H

#include "scenario.h"
#include "scenario_json.h"

namespace mfpsim {

// "interface_version", "device_information", "capabilities", "login".
void ReadConnectionSections(const json &doc, Scenario *scenario);
// "scanning".
void ReadScanningSection(const json &doc, Scenario *scenario);
// "disk".
void ReadDiskSection(const json &doc, Scenario *scenario);

}  // namespace mfpsim

#endif
