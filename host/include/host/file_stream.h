/*
 * Buffered file streams over paths in Windows form, on every platform. The
 * configuration and data files are named by Windows paths (the install folder
 * from the registry followed by "\\Impl\\conf\\..."); on Windows they are
 * opened as they are, elsewhere the path is mapped first: a drive letter
 * leads to its file system ("C:" is "/", docs/host-utilities.md) and every
 * backslash becomes "/". A path without either is opened as it stands.
 */
#ifndef QUARTO_HOST_FILE_STREAM_H
#define QUARTO_HOST_FILE_STREAM_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* fopen(path, mode) after the mapping; null (errno set) when the file does
 * not open or the path has no host form (an unlettered drive). */
FILE *HostOpenFileStream(const char *path, const char *mode);

/* Opens the diagnostic log at path (as it stands, not mapped) for writing in
 * mode ("a" appends, "w" empties; a "+" also reads), creating it when it is
 * absent. Only a regular file is taken: a final symbolic link (on Windows a
 * reparse point) is not followed, and a name held by a folder, a FIFO, a
 * device or a link gives null with nothing opened or changed; a FIFO does not
 * block. A new file is readable and writable by its owner alone (mode 0600;
 * on Windows the folder's permissions are inherited). Null (errno set) when
 * the file does not open. */
FILE *HostOpenLogStream(const char *path, const char *mode);

#ifdef __cplusplus
}
#endif

#endif
