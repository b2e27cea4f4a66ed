// The ScanSettings document a client posts to start a job: read with
// pugixml, each value checked against what the device can do. Elements are
// matched by their local name whatever their namespace prefix (clients write
// "scan:", "pwg:" or a default namespace); elements this gateway does not
// know (brightness, compression, a client's job information) are ignored,
// as eSCL clients send many that a scanner may not have.
#ifndef QUARTO_ESCL_SETTINGS_H
#define QUARTO_ESCL_SETTINGS_H

#include <cstddef>
#include <string>

#include "escl_capabilities.h"
#include "escl_document.h"

struct EsclScanSettings {
    EsclSource source = EsclSource::Platen;
    bool duplex = false;
    EsclColour colour = EsclColour::Color;
    int resolution = 300;  // dpi, both ways
    EsclFormat format = EsclFormat::Jpeg;
    // The region in 300ths of an inch from the top left corner.
    int xOffset = 0, yOffset = 0;
    int width = kMaxWidthUnits, height = kMaxHeightUnits;
};

enum class SettingsVerdict {
    Accepted,
    Malformed,    // not XML, not a ScanSettings document, a number that is not one: 400
    Unsupported,  // a well-formed value the device or this gateway cannot honour: 409
};

// Reads size bytes of text (no terminator needed) into *settings, starting
// from the defaults for capabilities (its first colour mode and format, 300
// dpi or the nearest it has, the whole bed). On Malformed or Unsupported
// *problem says which element and why; *settings is then unspecified.
SettingsVerdict ParseScanSettings(const char *text, size_t size,
                                  const DeviceCapabilities &capabilities,
                                  EsclScanSettings *settings, std::string *problem);

// The document for settings, as a client would post it (the tests, and
// tools that drive the gateway).
std::string ScanSettingsDocument(const EsclScanSettings &settings);

#endif
