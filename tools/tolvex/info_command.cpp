// tolvex info: what the device is and what it can do.
#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Tolvex.h"
#include "device_commands.h"
#include "exit_codes.h"
#include "json_text.h"
#include "terminal_text.h"

namespace {

constexpr int32_t kSupportCapacity = 16;  // entries SD_GetSupportValue needs room for

// The device's name as it sent it: the text before the first NUL of the
// record, at most the record's size.
std::string DeviceNameBytes(const _DEVINFO &info)
{
    const char *begin = info.szInfo;
    const char *end = std::find(begin, begin + sizeof info.szInfo, '\0');
    return std::string(begin, end);
}

// The device's name, fit for a terminal.
std::string DeviceName(const _DEVINFO &info)
{
    return TerminalText(DeviceNameBytes(info));
}

// A readable name for a value the library knows the meaning of, or null.
using ValueName = const char *(*)(int16_t value);

const char *PixelTypeName(int16_t value)
{
    switch (value) {
    case 0:
        return "black-and-white";
    case 1:
        return "gray";
    case 2:
        return "colour";
    default:
        return nullptr;
    }
}

const char *CompressionName(int16_t value)
{
    return value == 0 ? "none" : nullptr;
}

// The values the device lists for one setting; none when it lists none.
std::vector<int16_t> Supported(const char *setting)
{
    int16_t values[kSupportCapacity] = {};
    int32_t count = kSupportCapacity;
    if (SD_GetSupportValue(setting, values, &count) != 1 || count <= 0)
        return {};
    return std::vector<int16_t>(values,
                                values + (count < kSupportCapacity ? count : kSupportCapacity));
}

// The values the device lists for one setting, blank-separated, each with
// its name where one is known ("1 (gray)"); "none" when it lists none.
std::string SupportedValues(const char *setting, ValueName name = nullptr)
{
    const std::vector<int16_t> values = Supported(setting);
    if (values.empty())
        return "none";
    std::ostringstream text;
    for (size_t i = 0; i < values.size(); ++i) {
        text << (i > 0 ? " " : "") << values[i];
        if (const char *known = name ? name(values[i]) : nullptr)
            text << " (" << known << ")";
    }
    return text.str();
}

std::vector<int64_t> SupportedNumbers(const char *setting)
{
    const std::vector<int16_t> values = Supported(setting);
    return std::vector<int64_t>(values.begin(), values.end());
}

JsonObject JsonRange(int16_t low, int16_t high)
{
    return JsonObject().Add("min", int64_t{low}).Add("max", int64_t{high});
}

// The answers of info as one JSON object (docs/cli.md has the schema).
std::string InfoJson(int32_t major, int32_t minor, const std::string &name, int32_t code)
{
    int16_t lowX = 0, highX = 0, lowY = 0, highY = 0, lowLda = 0, highLda = 0;
    SD_GetXResolutionRange(&lowX, &highX);
    SD_GetYResolutionRange(&lowY, &highY);
    SD_GetLDARange(&lowLda, &highLda);
    JsonObject capabilities;
    capabilities.Add("x_resolution", JsonRange(lowX, highX))
        .Add("y_resolution", JsonRange(lowY, highY))
        .AddBool("feeder", SD_EnableADF() != 0)
        .AddBool("duplex", SD_IsDuplexSupported() != 0)
        .Add("pixel_types", SupportedNumbers("color"))
        .Add("density", JsonRange(lowLda, highLda))
        .Add("scan_modes", SupportedNumbers("scan"))
        .Add("compression_modes", SupportedNumbers("compression"))
        .Add("paper_size_types", int64_t{static_cast<uint16_t>(SD_GetPaperSizeType())});
    return JsonObject()
        .Add("interface_version", std::to_string(major) + "." + std::to_string(minor))
        .Add("device_name", name)
        .Add("target_device_code", int64_t{code})
        .Add("capabilities", capabilities)
        .str();
}

std::string Range(int16_t low, int16_t high, const char *unit)
{
    return std::to_string(low) + " to " + std::to_string(high) + unit;
}

void PrintRow(const char *label, const std::string &value)
{
    std::cout << "  " << std::left << std::setw(24) << label << value << "\n";
}

void PrintCapabilities()
{
    int16_t low = 0, high = 0;
    std::cout << "Capabilities:\n";
    SD_GetXResolutionRange(&low, &high);
    PrintRow("Horizontal resolution", Range(low, high, " dpi"));
    SD_GetYResolutionRange(&low, &high);
    PrintRow("Vertical resolution", Range(low, high, " dpi"));
    PrintRow("Document feeder", SD_EnableADF() ? "yes" : "no");
    PrintRow("Two-sided scanning", SD_IsDuplexSupported() ? "yes" : "no");
    PrintRow("Pixel types", SupportedValues("color", PixelTypeName));
    SD_GetLDARange(&low, &high);
    PrintRow("Density adjustment", Range(low, high, ""));
    PrintRow("Scan modes", SupportedValues("scan"));
    PrintRow("Compression modes", SupportedValues("compression", CompressionName));
    std::ostringstream paper;
    paper << "0x" << std::hex << std::setw(4) << std::setfill('0')
          << static_cast<uint16_t>(SD_GetPaperSizeType());
    PrintRow("Paper size types", paper.str());
}

// What makes the device's answers implausible (a version below 1, no name,
// no resolution), or empty when they are plausible.
std::string Implausible(int32_t major, int32_t minor, const _DEVINFO &info)
{
    if (major < 1 || minor < 0)
        return "interface version " + std::to_string(major) + "." + std::to_string(minor);
    if (DeviceName(info).empty())
        return "an empty device name";
    int16_t lowX = 0, highX = 0, lowY = 0, highY = 0;
    SD_GetXResolutionRange(&lowX, &highX);
    SD_GetYResolutionRange(&lowY, &highY);
    if (highX <= 0 || highY <= 0 || lowX > highX || lowY > highY)
        return "resolutions of " + Range(lowX, highX, "") + " by " + Range(lowY, highY, "") +
               " dpi";
    return "";
}

int PrintInfo(bool json)
{
    int32_t major = 0, minor = 0;
    const int32_t version = SD_GetTcpSocketIFVersion(&major, &minor);
    if (version != TOLVEX_S_OK)
        return ReportStepFailure("reading the interface version", version, 0);
    _DEVINFO info{};
    uint32_t error = 0;
    const int32_t read = SD_GetDeviceInformation2(&info, sizeof info, &error);
    if (read != TOLVEX_S_OK)
        return ReportStepFailure("reading the device information", read, error);
    const std::string implausible = Implausible(major, minor, info);
    if (!implausible.empty()) {
        std::cerr << "tolvex: the device's answers are implausible (" << implausible
                  << "): a fault of the device\n";
        return kExitConnection;
    }

    if (json) {
        std::cout << InfoJson(major, minor, DeviceNameBytes(info), SD_GetTargetDeviceCode())
                  << "\n";
        return kExitSuccess;
    }
    std::cout << "Interface version:  " << major << "." << minor << "\n";
    std::cout << "Device name:        " << DeviceName(info) << "\n";
    // From the configuration file; 0 when it lists no code for the device.
    const int32_t code = SD_GetTargetDeviceCode();
    std::cout << "Target device code: " << code << (code == 0 ? " (none)" : "") << "\n";
    PrintCapabilities();
    return kExitSuccess;
}

}  // namespace

int RunInfo(const ConnectOptions &options)
{
    const int connected = ConnectDevice(options);
    if (connected != kExitSuccess)
        return connected;
    const int result = PrintInfo(options.json);
    SD_DisconnectDevice();
    return result;
}
