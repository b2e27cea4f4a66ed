#include "bench_device.h"

#include <cstdint>

_SCANPARAM_1 BenchSettings()
{
    _SCANPARAM_1 settings{};
    settings.lPixelType = (2 << 16) | 8;
    settings.lXResolution = 600;
    settings.lYResolution = 600;
    return settings;
}

std::vector<std::string> BenchSettingCommands()
{
    // Scan type, compression, duplex, feed direction, scan mode, density,
    // data type and width, X and Y resolution, paper size, binding.
    return {"\x1b*z0T", "\x1b*a0C",  "\x1b*z0D",   "\x1b*z0F",   "\x1b*z0M", "\x1b*z0L",
            "\x1b*a5T", "\x1b*a24G", "\x1b*a600R", "\x1b*a600S", "\x1b*z0P", "\x1b*z0B"};
}

bool ConnectLibrary(const std::string &address, std::string *problem)
{
    SD_SetUsingSSL(0);
    uint32_t error = 0;
    if (SD_ConnectDevice(address.c_str(), "", "", "", "", &error) == 1)
        return true;
    *problem =
        "the library did not connect to " + address + " (error " + std::to_string(error) + ")";
    return false;
}
