// The backing file of each registry root: where it is, reading it, and
// changing it atomically under a lock. See docs/registry.md.
#ifndef QUARTO_HOST_REGISTRY_FILE_H
#define QUARTO_HOST_REGISTRY_FILE_H

#include <functional>
#include <string>

#include "registry_document.h"

namespace host {

// The root's file, from the environment at each call: QUARTO_REGISTRY_FILE
// (default "/etc/quarto/registry.reg") for the machine,
// QUARTO_USER_REGISTRY_FILE (default "$XDG_CONFIG_HOME/quarto/registry.reg",
// else "$HOME/.config/quarto/registry.reg") for the user. "" when none can be
// named (no HOME).
std::string RegistryFilePath(RegistryRoot root);

// The root's keys as the file holds them now. A missing or unreadable file is
// an empty registry. Does not lock: files are only ever replaced whole, so a
// reader sees the old or the new content.
RegistryDocument LoadRegistry(RegistryRoot root);

// True when the caller may change the root's file: the file (if it exists)
// and the folder that is to hold it (or its nearest existing parent) are
// writable to the process, by access(2).
bool RegistryWritable(RegistryRoot root);

// Changes the root's file: takes the lock (flock on "<file>.lock"), reads the
// file afresh, calls change on its document and, when change returns
// ERROR_SUCCESS, writes what changed into the file's bytes
// (WriteRegistryText: every other byte stays), writes them to a temporary
// file in the same folder, flushes it to disk and renames it over the file.
// A change that leaves the bytes as they were writes nothing. Blocks while
// another thread or process holds the lock. Returns change's result, or
// ERROR_ACCESS_DENIED when the file may not be written, WriteRegistryText's
// failure (the file is then left as it was), ERROR_WRITE_FAULT when writing
// fails (the old file is then left as it was).
LONG UpdateRegistry(RegistryRoot root, const std::function<LONG(RegistryDocument &)> &change);

}  // namespace host

#endif
