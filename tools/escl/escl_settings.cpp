// The ScanSettings document, both ways.
#include "escl_settings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

namespace {

// Reads a client's ScanSettings into EsclScanSettings and writes such a document from settings.
// ParseScanSettings first fills in defaults that fit the device, then ReadSettings overwrites them
// element by element, calling ReadRegion for the area, so an absent element keeps its default. The
// first Verdict other than Accepted ends the reading, and its text becomes *problem. Malformed
// stands for a structure or value that cannot be read, Unsupported for one that is readable but
// not on offer. Settings may be half filled after a refusal, so they count only when the verdict
// is Accepted.
constexpr char kRegionUnits[] = "ThreeHundredthsOfInches";

// The name without its namespace prefix.
const char *LocalName(pugi::xml_node node)
{
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return colon == nullptr ? name : colon + 1;
}

// Goes by local name, so pwg:InputSource and scan:InputSource are both found, whatever prefix the
// client chose. The first match wins; a null node, which tests false, means there is none.
pugi::xml_node Child(pugi::xml_node parent, const char *localName)
{
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && std::strcmp(LocalName(child), localName) == 0)
            return child;
    return pugi::xml_node();
}

std::string Trimmed(const char *text)
{
    std::string value(text);
    const char *blanks = " \t\r\n";
    const size_t first = value.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    // For two blanks, 300 and a newline, first is 2 and the last digit is at 4, so 4 - 2 + 1 = 3
    // characters are kept.
    return value.substr(first, value.find_last_not_of(blanks) - first + 1);
}

// A whole non-negative decimal number of at most six digits, nothing else.
bool ReadCount(pugi::xml_node node, int *value)
{
    const std::string text = Trimmed(node.child_value());
    // Six digits stop at 999999, so the sum of an offset and a side in ReadRegion, at most
    // 1999998, stays well inside an int.
    if (text.empty() || text.size() > 6)
        return false;
    const auto end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, *value);
    // from_chars stops at the first character it cannot use and still reports success, so 12x is
    // caught only by ptr falling short of end. By then *value is already 12: a false return does
    // not mean it is untouched.
    return result.ec == std::errc() && result.ptr == end && *value >= 0;
}

struct Verdict {
    SettingsVerdict verdict;
    std::string problem;
};

Verdict Malformed(const std::string &why)
{
    return {SettingsVerdict::Malformed, why};
}

Verdict Unsupported(const std::string &why)
{
    return {SettingsVerdict::Unsupported, why};
}

// The empty text clears *problem when ParseScanSettings copies the verdict out.
const Verdict kAccepted = {SettingsVerdict::Accepted, ""};

bool Has(const std::vector<EsclColour> &colours, EsclColour colour)
{
    return std::find(colours.begin(), colours.end(), colour) != colours.end();
}

bool Has(const std::vector<EsclFormat> &formats, EsclFormat format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// The settings' own colour and format give way to the device's first ones only when the device
// lists some but not Color or Jpeg. clamp needs lowResolution to be no greater than
// highResolution; with 75 to 300, a default above 300 comes down to 300.
void ApplyDefaults(const DeviceCapabilities &capabilities, EsclScanSettings *settings)
{
    *settings = EsclScanSettings();
    if (!capabilities.colours.empty() && !Has(capabilities.colours, EsclColour::Color))
        settings->colour = capabilities.colours.front();
    if (!capabilities.formats.empty() && !Has(capabilities.formats, EsclFormat::Jpeg))
        settings->format = capabilities.formats.front();
    settings->resolution =
        std::clamp(settings->resolution, capabilities.lowResolution, capabilities.highResolution);
}

Verdict ReadRegion(pugi::xml_node regions, EsclScanSettings *settings)
{
    const pugi::xml_node region = Child(regions, "ScanRegion");
    if (!region)
        return Malformed("ScanRegions holds no ScanRegion");
    const pugi::xml_node units = Child(region, "ContentRegionUnits");
    if (units) {
        const std::string unit = Trimmed(units.child_value());
        const size_t colon = unit.rfind(':');
        // A prefix up to the last colon is dropped, so escl:ThreeHundredthsOfInches, as
        // ScanSettingsDocument writes it, matches. A region with no units element is accepted.
        if (unit.substr(colon == std::string::npos ? 0 : colon + 1) != kRegionUnits)
            return Unsupported("ContentRegionUnits \"" + unit + "\": regions are in " +
                               kRegionUnits);
    }
    // Each row points into *settings, so a count lands there as it is read and an absent one keeps
    // its default.
    struct Field {
        const char *name;
        int *value;
    } fields[] = {{"XOffset", &settings->xOffset},
                  {"YOffset", &settings->yOffset},
                  {"Width", &settings->width},
                  {"Height", &settings->height}};
    for (const Field &field : fields) {
        const pugi::xml_node node = Child(region, field.name);
        if (node && !ReadCount(node, field.value))
            return Malformed(std::string("ScanRegion's ") + field.name + " is not a count");
    }
    if (settings->width < kMinSideUnits || settings->height < kMinSideUnits)
        return Unsupported("the region is smaller than the smallest the device scans");
    // Touching the edge is allowed: offset 0 with width 2550 passes, while offset 1000 with width
    // 1600 reaches 2600 and is refused.
    if (settings->xOffset + settings->width > kMaxWidthUnits ||
        settings->yOffset + settings->height > kMaxHeightUnits)
        return Unsupported("the region reaches past the bed");
    return kAccepted;
}

Verdict ReadSettings(pugi::xml_node root, const DeviceCapabilities &capabilities,
                     EsclScanSettings *settings)
{
    if (const pugi::xml_node regions = Child(root, "ScanRegions")) {
        Verdict region = ReadRegion(regions, settings);
        if (region.verdict != SettingsVerdict::Accepted)
            return region;
    }
    // The source is settled before Duplex, whose check depends on it. Child finds elements by
    // name, so their order in the document plays no part.
    if (const pugi::xml_node source = Child(root, "InputSource")) {
        const std::string name = Trimmed(source.child_value());
        if (!EsclSourceFromName(name, &settings->source))
            return Unsupported("InputSource \"" + name + "\"");
        if (settings->source == EsclSource::Feeder && !capabilities.feeder)
            return Unsupported("the device has no document feeder");
    }
    if (const pugi::xml_node duplex = Child(root, "Duplex")) {
        const std::string value = Trimmed(duplex.child_value());
        if (value != "true" && value != "false" && value != "1" && value != "0")
            return Malformed("Duplex \"" + value + "\" is not true or false");
        settings->duplex = value == "true" || value == "1";
        if (settings->duplex && (settings->source != EsclSource::Feeder || !capabilities.duplex))
            return Unsupported("duplex needs the feeder of a device that turns sheets");
    }
    if (const pugi::xml_node mode = Child(root, "ColorMode")) {
        const std::string name = Trimmed(mode.child_value());
        if (!EsclColourFromName(name, &settings->colour) ||
            !Has(capabilities.colours, settings->colour))
            return Unsupported("ColorMode \"" + name + "\"");
    }
    // -1 marks an absent element; ReadCount never accepts a negative, so a value from 0 up was
    // sent by the client. One axis alone sets both, and 300 by 600 is refused.
    int x = -1, y = -1;
    const pugi::xml_node xNode = Child(root, "XResolution");
    const pugi::xml_node yNode = Child(root, "YResolution");
    if ((xNode && !ReadCount(xNode, &x)) || (yNode && !ReadCount(yNode, &y)))
        return Malformed("a resolution is not a count");
    if (x >= 0 || y >= 0) {
        if (x >= 0 && y >= 0 && x != y)
            return Unsupported("the device scans at one resolution both ways");
        settings->resolution = x >= 0 ? x : y;
        // Any whole number in the range is taken, not only those of OfferedResolutions: 250 passes
        // on a device of 75 to 600.
        if (settings->resolution < capabilities.lowResolution ||
            settings->resolution > capabilities.highResolution)
            return Unsupported("resolution " + std::to_string(settings->resolution) +
                               " dpi is outside the device's " +
                               std::to_string(capabilities.lowResolution) + " to " +
                               std::to_string(capabilities.highResolution));
    }
    // The extended element names the format when a client sends both.
    pugi::xml_node format = Child(root, "DocumentFormatExt");
    if (!format)
        format = Child(root, "DocumentFormat");
    if (format) {
        const std::string mime = Trimmed(format.child_value());
        if (!EsclFormatFromMime(mime, &settings->format) ||
            !Has(capabilities.formats, settings->format))
            return Unsupported("DocumentFormat \"" + mime + "\"");
    }
    // Checked last, on the final values: a default format can clash with a colour the client asked
    // for, just as a requested one can.
    if (settings->format == EsclFormat::Jpeg && settings->colour == EsclColour::Lineart)
        return Unsupported("JPEG has no 1-bit pixels (BlackAndWhite1 needs PNG or PDF)");
    return kAccepted;
}

}  // namespace

SettingsVerdict ParseScanSettings(const char *text, size_t size,
                                  const DeviceCapabilities &capabilities,
                                  EsclScanSettings *settings, std::string *problem)
{
    ApplyDefaults(capabilities, settings);
    pugi::xml_document document;
    // Neither a document type nor entities of its own are read: pugixml
    // loads nothing from outside and parse_default leaves DOCTYPE out.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text, size, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        *problem = std::string("the settings are not XML: ") + parsed.description() +
                   " at offset " + std::to_string(parsed.offset);
        return SettingsVerdict::Malformed;
    }
    const pugi::xml_node root = document.document_element();
    if (!root || std::strcmp(LocalName(root), "ScanSettings") != 0) {
        *problem = std::string("the document is <") + root.name() + ">, not ScanSettings";
        return SettingsVerdict::Malformed;
    }
    const Verdict verdict = ReadSettings(root, capabilities, settings);
    *problem = verdict.problem;
    return verdict.verdict;
}

// Writes what ParseScanSettings reads: the one resolution goes out on both axes, as unequal ones
// are refused, and Duplex only when set, its absence leaving the reader's default.
std::string ScanSettingsDocument(const EsclScanSettings &settings)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("scan:ScanSettings");
    root.append_attribute("xmlns:scan") = kEsclNamespace;
    root.append_attribute("xmlns:pwg") = kPwgNamespace;
    root.append_child("pwg:Version").text().set(kEsclVersion);
    pugi::xml_node region = root.append_child("pwg:ScanRegions").append_child("pwg:ScanRegion");
    region.append_child("pwg:ContentRegionUnits").text().set("escl:ThreeHundredthsOfInches");
    region.append_child("pwg:XOffset").text().set(settings.xOffset);
    region.append_child("pwg:YOffset").text().set(settings.yOffset);
    region.append_child("pwg:Width").text().set(settings.width);
    region.append_child("pwg:Height").text().set(settings.height);
    root.append_child("pwg:InputSource").text().set(EsclSourceName(settings.source));
    if (settings.duplex)
        root.append_child("scan:Duplex").text().set("true");
    root.append_child("scan:ColorMode").text().set(EsclColourName(settings.colour));
    root.append_child("scan:XResolution").text().set(settings.resolution);
    root.append_child("scan:YResolution").text().set(settings.resolution);
    root.append_child("pwg:DocumentFormat").text().set(EsclFormatMime(settings.format));
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}
