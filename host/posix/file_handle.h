// The descriptor behind a file handle of CreateFileA, for the other calls of
// the layer that work on open files (file mappings).
#ifndef QUARTO_HOST_FILE_HANDLE_H
#define QUARTO_HOST_FILE_HANDLE_H

#include "host/win32.h"

namespace host {

// The open descriptor of a CreateFileA handle (still owned by the handle),
// or -1 for anything else.
int FileDescriptorOf(HANDLE handle);

}  // namespace host

#endif
