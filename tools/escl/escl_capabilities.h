// The ScannerCapabilities document: what the device can do, as the device
// reported it over its own protocol, in the terms an eSCL client reads
// (resolutions, colour modes, the platen and the feeder, the formats this
// gateway writes).
#ifndef QUARTO_ESCL_CAPABILITIES_H
#define QUARTO_ESCL_CAPABILITIES_H

#include <string>
#include <vector>

#include "escl_document.h"

// The bed and the feeder take at most a legal page, 8.5 x 14 inches: the
// device reports no size of its own.
constexpr int kMaxWidthUnits = 2550;
constexpr int kMaxHeightUnits = 4200;
constexpr int kMinSideUnits = 16;

struct DeviceCapabilities {
    std::string makeAndModel;
    int lowResolution = 75;  // dpi, the same both ways
    int highResolution = 600;
    std::vector<EsclColour> colours;
    bool feeder = false;
    bool duplex = false;
    std::vector<EsclFormat> formats;  // those this build writes
};

// The resolutions offered: the usual steps from 75 to 1200 dpi that lie in
// the device's range, and its two ends.
std::vector<int> OfferedResolutions(const DeviceCapabilities &capabilities);

// The document, as UTF-8 XML.
std::string CapabilitiesDocument(const DeviceCapabilities &capabilities);

// Reads a capabilities document back (the tests, and a check of what was
// written): the make and model, the resolution range, the platen's colour
// modes and formats, feeder and duplex. False with *problem when the text is
// not such a document.
bool ParseCapabilitiesDocument(const std::string &text, DeviceCapabilities *capabilities,
                               std::string *problem);

#endif
