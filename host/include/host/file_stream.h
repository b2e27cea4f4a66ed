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

#ifdef __cplusplus
}
#endif

#endif
