// Memory and disk questions: the kernel's counters and statvfs(2).
#include "host/win32.h"

#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <string>

#include "drive_map.h"

namespace {

// Reads the kB counters of /proc/meminfo that are asked for; false when the
// file cannot be read or MemTotal is missing.
struct MemoryCounters {
    // A counter that the file does not list stays 0.
    uint64_t totalKB = 0, availableKB = 0, swapTotalKB = 0, swapFreeKB = 0;
};

bool ReadMemoryCounters(MemoryCounters *counters)
{
    FILE *file = fopen("/proc/meminfo", "re");
    if (file == nullptr)
        return false;
    char line[256];
    bool total = false;
    while (fgets(line, sizeof line, file) != nullptr) {
        char name[64];
        unsigned long long value = 0;
        // The width 63 leaves room for the terminator in name. A line "MemTotal: 16000000 kB"
        // yields the text before the colon and the number; lines of another form are skipped.
        if (sscanf(line, "%63[^:]: %llu", name, &value) != 2)
            continue;
        if (strcmp(name, "MemTotal") == 0) {
            counters->totalKB = value;
            total = true;
        } else if (strcmp(name, "MemAvailable") == 0) {
            counters->availableKB = value;
        } else if (strcmp(name, "SwapTotal") == 0) {
            counters->swapTotalKB = value;
        } else if (strcmp(name, "SwapFree") == 0) {
            counters->swapFreeKB = value;
        }
    }
    fclose(file);
    return total;
}

}  // namespace

// The caller must set dwLength before the call. The buffer is written only after the counters have
// been read, so a failure leaves it as it was.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer)
{
    if (lpBuffer == nullptr || lpBuffer->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MemoryCounters counters;
    if (!ReadMemoryCounters(&counters)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Capped at the total, because the unsigned subtraction for the load would wrap round if more
    // were available than exists.
    const uint64_t available =
        counters.availableKB > counters.totalKB ? counters.totalKB : counters.availableKB;
    lpBuffer->ullTotalPhys = counters.totalKB * 1024;
    lpBuffer->ullAvailPhys = available * 1024;
    // With 16000000 kB in total and 4000000 available, 12000000 * 100 / 16000000 gives 75 percent.
    // A total of 0 would divide by zero, so it is answered first.
    lpBuffer->dwMemoryLoad =
        counters.totalKB == 0
            ? 0
            : static_cast<DWORD>((counters.totalKB - available) * 100 / counters.totalKB);
    // The page file figures count physical memory and swap together.
    lpBuffer->ullTotalPageFile = (counters.totalKB + counters.swapTotalKB) * 1024;
    lpBuffer->ullAvailPageFile = (available + counters.swapFreeKB) * 1024;
    struct rlimit limit;
    // The process's soft address space limit counts when one is set; otherwise 2^47 bytes (128
    // TiB) is reported.
    const uint64_t space = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                               ? static_cast<uint64_t>(limit.rlim_cur)
                               : (uint64_t{1} << 47);
    lpBuffer->ullTotalVirtual = space;
    lpBuffer->ullAvailVirtual = space;
    lpBuffer->ullAvailExtendedVirtual = 0;
    return TRUE;
}

// Answers only for a bare drive root: "D:", "D:\" and "D:/" are looked up, while "D:\data" or an
// empty string gives DRIVE_NO_ROOT_DIR. Null means drive C. A drive with a mount point is reported
// as fixed, whatever the device.
UINT GetDriveTypeA(LPCSTR lpRootPathName)
{
    const char letter = lpRootPathName == nullptr ? 'C' : lpRootPathName[0];
    if (lpRootPathName != nullptr) {
        const size_t length = strlen(lpRootPathName);
        const bool root = (length == 2 || length == 3) && lpRootPathName[1] == ':' &&
                          (length == 2 || lpRootPathName[2] == '\\' || lpRootPathName[2] == '/');
        if (!root)
            return DRIVE_NO_ROOT_DIR;
    }
    try {
        return host::DriveMountPoint(letter).empty() ? DRIVE_NO_ROOT_DIR : DRIVE_FIXED;
    } catch (...) {
        return DRIVE_UNKNOWN;
    }
}

BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes,
                         PULARGE_INTEGER lpTotalNumberOfFreeBytes)
{
    try {
        std::string path;
        if (!host::HostPathOf(lpDirectoryName != nullptr ? lpDirectoryName : "C:", &path)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        struct statvfs status;
        if (statvfs(path.c_str(), &status) != 0) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        // Block counts are in units of f_frsize, with f_bsize used when that is 0. At 4096 bytes a
        // unit, 1000 blocks make 4096000 bytes.
        const uint64_t unit = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
        // f_bavail leaves out blocks reserved for privileged users, which f_bfree includes, so
        // this figure can be the smaller one.
        if (lpFreeBytesAvailableToCaller != nullptr)
            lpFreeBytesAvailableToCaller->QuadPart = static_cast<uint64_t>(status.f_bavail) * unit;
        if (lpTotalNumberOfBytes != nullptr)
            lpTotalNumberOfBytes->QuadPart = static_cast<uint64_t>(status.f_blocks) * unit;
        if (lpTotalNumberOfFreeBytes != nullptr)
            lpTotalNumberOfFreeBytes->QuadPart = static_cast<uint64_t>(status.f_bfree) * unit;
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}
