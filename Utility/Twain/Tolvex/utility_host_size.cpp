// CUtility's memory and disk sizes.
#include <cstring>

#include "utility_records.h"

namespace {

// Reports physical memory in KB and the space of each fixed drive in MB. Both routines calculate
// in 64 bits and narrow the figures through Saturated at the end. Both return 0 whether they
// succeed or not, so only the record tells a caller whether there was a figure.
constexpr uint64_t kMiB = 1024 * 1024;

uint32_t Saturated(uint64_t value)
{
    // 4 TiB of memory is 4294967296 KB, one more than fits, and is reported as 4294967295 instead
    // of wrapping to 0.
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

}  // namespace

int32_t CUtility::getRAMSize(RAMSize *ram)
{
    if (ram == nullptr)
        return 0;
    // The extended status: the plain one overflows on hosts with 4 GiB or
    // more and reports nonsense there.
    MEMORYSTATUSEX status = {};
    // GlobalMemoryStatusEx fails unless the length is set beforehand.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        ram->totalKB = 0;
        ram->usedKB = 0;
        return 0;
    }
    const uint64_t totalKB = status.ullTotalPhys / 1024;
    const uint64_t availableKB = status.ullAvailPhys / 1024;
    ram->totalKB = Saturated(totalKB);
    ram->usedKB = Saturated(totalKB > availableKB ? totalKB - availableKB : 0);
    return 0;
}

int32_t CUtility::getHDDSize(HDDSize *hdd)
{
    if (hdd == nullptr)
        return 0;
    std::memset(hdd, 0, sizeof *hdd);
    for (int32_t i = 0; i < kDriveCount; ++i) {
        hdd->drive[i][0] = static_cast<char>('A' + i);
        hdd->drive[i][1] = ':';
    }
    for (int32_t i = 0; i < kDriveCount; ++i) {
        const char root[4] = {hdd->drive[i][0], ':', '\\', 0};
        // Checked before the space query, so removable and network drives are not asked. They keep
        // their letter with sizes of 0.
        if (GetDriveTypeA(root) != DRIVE_FIXED)
            continue;
        ULARGE_INTEGER available, total, free;
        if (!GetDiskFreeSpaceExA(hdd->drive[i], &available, &total, &free))
            continue;
        const uint64_t totalMB = total.QuadPart / kMiB;
        const uint64_t freeMB = free.QuadPart / kMiB;
        hdd->totalMB[i] = Saturated(totalMB);
        // With disk quotas the total can be the user's share while free covers the whole volume;
        // the comparison keeps the subtraction from wrapping.
        hdd->usedMB[i] = Saturated(totalMB > freeMB ? totalMB - freeMB : 0);
    }
    return 0;
}
