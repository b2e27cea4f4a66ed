/*
 * The file a piece of code was loaded from: the shared library (DLL) or the
 * program that holds an address. For a library that finds the files it ships
 * with from its own location, never from the current folder or a search path.
 */
#ifndef QUARTO_HOST_MODULE_FILE_H
#define QUARTO_HOST_MODULE_FILE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the full path of the module that holds address (a function of the
 * caller's own module) into path, capacity bytes with the NUL. Returns 1 when
 * written; 0 when no module holds the address, when the system names it by a
 * relative path (it would depend on the current folder), or when the path
 * does not fit (path is then ""). Does not block. */
int HostModuleFileOf(const void *address, char *path, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
