/*
 * Turns Windows paths into host paths by replacing the drive letter with a mount point. HostPathOf
 * splits off the letter and asks DriveMountPoint, which answers C: directly and otherwise picks
 * from the sorted list OtherDrives builds. Nothing is cached, so a letter can name another file
 * system after something is mounted or unmounted.
 */
#include "drive_map.h"

#include <mntent.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace host {

namespace {

// Mount points of D: onward.
std::vector<std::string> OtherDrives()
{
    std::vector<std::string> points;
    FILE *mounts = setmntent("/proc/self/mounts", "r");
    if (mounts == nullptr)
        return points;
    struct mntent entry;
    char buffer[4096];
    while (getmntent_r(mounts, &entry, buffer, sizeof buffer) != nullptr) {
        const std::string source = entry.mnt_fsname, point = entry.mnt_dir;
        // File systems of block devices (not loop images), mounted on a
        // folder: a bind mount of a single file is no drive.
        struct stat status;
        if (point == "/" || source.compare(0, 5, "/dev/") != 0 ||
            source.compare(0, 9, "/dev/loop") == 0 || stat(point.c_str(), &status) != 0 ||
            !S_ISDIR(status.st_mode))
            continue;
        // A mount point listed twice takes one letter, or the letters after it would shift.
        if (std::find(points.begin(), points.end(), point) == points.end())
            points.push_back(point);
    }
    endmntent(mounts);
    // Letters follow this order, not mount order: /data and /media/usb become D: and E:.
    std::sort(points.begin(), points.end());
    return points;
}

}  // namespace

std::string DriveMountPoint(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'C' || letter > 'Z')
        return std::string();
    if (letter == 'C')
        return "/";
    const std::vector<std::string> others = OtherDrives();
    // 'D' gives index 0 and 'F' gives 2, which needs at least three mount points.
    const size_t index = static_cast<size_t>(letter - 'D');
    return index < others.size() ? others[index] : std::string();
}

bool HostPathOf(const std::string &windowsPath, std::string *hostPath)
{
    std::string rest = windowsPath;
    std::string prefix;
    const bool lettered =
        rest.size() >= 2 && rest[1] == ':' &&
        ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
    if (lettered) {
        prefix = DriveMountPoint(rest[0]);
        if (prefix.empty())
            return false;
        rest.erase(0, 2);
        // The root's "/" becomes empty, so "C:\a" gives "/a" rather than "//a".
        if (!prefix.empty() && prefix.back() == '/')
            prefix.pop_back();
        if (rest.empty() || (rest[0] != '\\' && rest[0] != '/'))
            rest.insert(0, "/");  // "C:" and "C:x" name the drive's root
    }
    // Runs on the rest alone, leaving any backslash in the mount point's own name untouched.
    std::replace(rest.begin(), rest.end(), '\\', '/');
    *hostPath = prefix + rest;
    return true;
}

}  // namespace host
