// The options an open device offers front ends: the scan mode, resolution,
// source and density, the scan area in millimetres, and a read-only group with the
// device's status. Their ranges come from the device's capabilities.
#ifndef QUARTO_SANE_OPTIONS_H
#define QUARTO_SANE_OPTIONS_H

#include <string>
#include <vector>

#include <sane/sane.h>

#include "sane_scanner.h"

enum SaneOption {
    kOptionCount,
    kOptionModeGroup,
    kOptionMode,
    kOptionResolution,
    kOptionSource,
    kOptionDensity,
    kOptionGeometryGroup,
    kOptionTopLeftX,
    kOptionTopLeftY,
    kOptionBottomRightX,
    kOptionBottomRightY,
    kOptionStatusGroup,
    kOptionStatus,
    kOptionFeederPaper,
    kOptionTotal
};

class SaneOptions {
public:
    // Describes the options for a device with caps.
    explicit SaneOptions(const ScannerCapabilities &caps);
    SaneOptions(const SaneOptions &) = delete;
    SaneOptions &operator=(const SaneOptions &) = delete;

    const SANE_Option_Descriptor *Descriptor(SANE_Int option) const;

    // SANE_ACTION_GET_VALUE and SANE_ACTION_SET_VALUE (SET_AUTO is refused:
    // no option is automatic). The status options ask scanner.
    SANE_Status Control(SANE_Int option, SANE_Action action, void *value, SANE_Int *info,
                        Scanner &scanner);

    // The scan the current values ask for.
    ScanRequest Request() const;

    // The parameters of that scan before the device has announced the page:
    // the size the area and resolution give.
    SANE_Parameters Estimate() const;

private:
    SANE_Status Set(SANE_Int option, void *value, SANE_Int *info);

    std::vector<SANE_Option_Descriptor> descriptors_;
    std::vector<std::string> modes_, sources_;
    std::vector<SANE_String_Const> modeList_, sourceList_;
    SANE_Range resolutionRange_{}, densityRange_{}, xRange_{}, yRange_{};
    std::string mode_, source_;
    SANE_Word resolution_ = 150;
    SANE_Word density_ = 0;
    SANE_Fixed tlx_ = 0, tly_ = 0, brx_ = 0, bry_ = 0;
};

// The parameters of a page of geometry in colour.
SANE_Parameters PageParameters(ScanColour colour, const ScanGeometry &geometry);

#endif
