// The ScannerCapabilities document, written and read with pugixml.
#include "escl_capabilities.h"

#include <algorithm>
#include <sstream>

#include <pugixml.hpp>

namespace {

// Turns DeviceCapabilities into a ScannerCapabilities document and back. CapabilitiesDocument
// calls AddInputCaps once per source, so the platen and the feeder's simplex and duplex parts
// carry the same sizes, colours, formats and resolutions; ParseCapabilitiesDocument reads those
// from the platen alone and takes the feeder's parts only as present or absent. pugixml does no
// namespace work, so the prefixes are plain parts of the names, and the reader finds only elements
// prefixed scan: and pwg: as they are written here.
constexpr int kUsualResolutions[] = {75, 100, 150, 200, 300, 400, 600, 1200};

// The text is escaped when the document is saved, so a model name with an ampersand needs no care
// here.
void AddText(pugi::xml_node parent, const char *name, const std::string &text)
{
    parent.append_child(name).text().set(text.c_str());
}

void AddNumber(pugi::xml_node parent, const char *name, int value)
{
    parent.append_child(name).text().set(value);
}

// One source's input caps: its sizes and its one setting profile.
void AddInputCaps(pugi::xml_node caps, const DeviceCapabilities &capabilities)
{
    AddNumber(caps, "scan:MinWidth", kMinSideUnits);
    AddNumber(caps, "scan:MaxWidth", kMaxWidthUnits);
    AddNumber(caps, "scan:MinHeight", kMinSideUnits);
    AddNumber(caps, "scan:MaxHeight", kMaxHeightUnits);
    AddNumber(caps, "scan:MaxScanRegions", 1);
    pugi::xml_node profile =
        caps.append_child("scan:SettingProfiles").append_child("scan:SettingProfile");
    pugi::xml_node modes = profile.append_child("scan:ColorModes");
    for (EsclColour colour : capabilities.colours)
        AddText(modes, "scan:ColorMode", EsclColourName(colour));
    pugi::xml_node formats = profile.append_child("scan:DocumentFormats");
    // Each format goes out under both names; ParseCapabilitiesDocument reads back only
    // pwg:DocumentFormat.
    for (EsclFormat format : capabilities.formats) {
        AddText(formats, "pwg:DocumentFormat", EsclFormatMime(format));
        AddText(formats, "scan:DocumentFormatExt", EsclFormatMime(format));
    }
    pugi::xml_node discrete =
        profile.append_child("scan:SupportedResolutions").append_child("scan:DiscreteResolutions");
    for (int resolution : OfferedResolutions(capabilities)) {
        pugi::xml_node entry = discrete.append_child("scan:DiscreteResolution");
        AddNumber(entry, "scan:XResolution", resolution);
        AddNumber(entry, "scan:YResolution", resolution);
    }
    AddText(profile.append_child("scan:ColorSpaces"), "scan:ColorSpace", "sRGB");
    pugi::xml_node intents = caps.append_child("scan:SupportedIntents");
    for (const char *intent : {"Document", "TextAndGraphic", "Photo", "Preview"})
        AddText(intents, "scan:Intent", intent);
    AddNumber(caps, "scan:MaxOpticalXResolution", capabilities.highResolution);
    AddNumber(caps, "scan:MaxOpticalYResolution", capabilities.highResolution);
}

}  // namespace

// The table is ascending and both comparisons are strict, so a proper range comes out sorted and
// without repeats: 100 to 250 gives 100, 150, 200, 250, and 75 to 600 gives 75, 100, 150, 200,
// 300, 400, 600. With equal ends one entry is left. The list is never empty, and its two ends are
// what ParseCapabilitiesDocument recovers the range from.
std::vector<int> OfferedResolutions(const DeviceCapabilities &capabilities)
{
    std::vector<int> offered{capabilities.lowResolution};
    for (int resolution : kUsualResolutions)
        if (resolution > capabilities.lowResolution && resolution < capabilities.highResolution)
            offered.push_back(resolution);
    if (capabilities.highResolution > capabilities.lowResolution)
        offered.push_back(capabilities.highResolution);
    return offered;
}

std::string CapabilitiesDocument(const DeviceCapabilities &capabilities)
{
    pugi::xml_document document;
    // Without a declaration node, save would write one of its own that names no encoding.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("scan:ScannerCapabilities");
    root.append_attribute("xmlns:scan") = kEsclNamespace;
    root.append_attribute("xmlns:pwg") = kPwgNamespace;
    AddText(root, "pwg:Version", kEsclVersion);
    AddText(root, "pwg:MakeAndModel", capabilities.makeAndModel);
    AddInputCaps(root.append_child("scan:Platen").append_child("scan:PlatenInputCaps"),
                 capabilities);
    // Duplex is written only inside the feeder's element, so duplex without feeder is dropped and
    // reads back as false.
    if (capabilities.feeder) {
        pugi::xml_node adf = root.append_child("scan:Adf");
        AddInputCaps(adf.append_child("scan:AdfSimplexInputCaps"), capabilities);
        if (capabilities.duplex)
            AddInputCaps(adf.append_child("scan:AdfDuplexInputCaps"), capabilities);
        pugi::xml_node options = adf.append_child("scan:AdfOptions");
        AddText(options, "scan:AdfOption", "DetectPaperLoaded");
        if (capabilities.duplex)
            AddText(options, "scan:AdfOption", "Duplex");
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

bool ParseCapabilitiesDocument(const std::string &text, DeviceCapabilities *capabilities,
                               std::string *problem)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        *problem = std::string("not XML: ") + parsed.description();
        return false;
    }
    const pugi::xml_node root = document.child("scan:ScannerCapabilities");
    // A missing element gives a null node whose children are null too, so the chain needs one test
    // at its end.
    const pugi::xml_node platen = root.child("scan:Platen").child("scan:PlatenInputCaps");
    if (!root || !platen) {
        *problem = "no scan:ScannerCapabilities with a platen";
        return false;
    }
    // Filled apart from *capabilities, which is assigned only at the end, so a false return leaves
    // the caller's value as it was.
    DeviceCapabilities read;
    read.makeAndModel = root.child_value("pwg:MakeAndModel");
    const pugi::xml_node profile =
        platen.child("scan:SettingProfiles").child("scan:SettingProfile");
    // Names that EsclColourFromName does not know are skipped, not refused, so colours may come
    // out empty.
    for (pugi::xml_node mode : profile.child("scan:ColorModes").children("scan:ColorMode")) {
        EsclColour colour;
        if (EsclColourFromName(mode.child_value(), &colour))
            read.colours.push_back(colour);
    }
    for (pugi::xml_node entry :
         profile.child("scan:DocumentFormats").children("pwg:DocumentFormat")) {
        EsclFormat format;
        if (EsclFormatFromMime(entry.child_value(), &format))
            read.formats.push_back(format);
    }
    std::vector<int> resolutions;
    for (pugi::xml_node entry : profile.child("scan:SupportedResolutions")
                                    .child("scan:DiscreteResolutions")
                                    .children("scan:DiscreteResolution"))
        resolutions.push_back(entry.child("scan:XResolution").text().as_int());
    if (resolutions.empty()) {
        *problem = "no resolutions";
        return false;
    }
    // The range comes from the smallest and largest entries, so their order in the document does
    // not matter: 300, 75, 600 gives 75 to 600.
    read.lowResolution = *std::min_element(resolutions.begin(), resolutions.end());
    read.highResolution = *std::max_element(resolutions.begin(), resolutions.end());
    const pugi::xml_node adf = root.child("scan:Adf");
    read.feeder = static_cast<bool>(adf.child("scan:AdfSimplexInputCaps"));
    read.duplex = static_cast<bool>(adf.child("scan:AdfDuplexInputCaps"));
    *capabilities = read;
    return true;
}
