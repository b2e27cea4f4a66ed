// Drive letters on this host: "C:" is the root file system; "D:" onward are
// the other mounted file systems of block devices, by mount point in byte
// order (docs/host-utilities.md). Read afresh from /proc/self/mounts.
#ifndef QUARTO_HOST_DRIVE_MAP_H
#define QUARTO_HOST_DRIVE_MAP_H

#include <string>

namespace host {

// The mount point of drive letter (either case); "" for an unlettered one.
std::string DriveMountPoint(char letter);

// The host form of a Windows path: "X:" and what follows it leads to X's
// mount point, every backslash becomes "/". False for a path on an
// unlettered drive. A path without drive and backslashes stays as it is.
bool HostPathOf(const std::string &windowsPath, std::string *hostPath);

}  // namespace host

#endif
