/*
 * Where the current user's registry is kept, for a tool that tells its user
 * where a record lies. On Windows it is the system's registry; elsewhere the
 * host layer's file for HKEY_CURRENT_USER (docs/registry.md).
 */
#ifndef QUARTO_HOST_REGISTRY_LOCATION_H
#define QUARTO_HOST_REGISTRY_LOCATION_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the path of the file that holds HKEY_CURRENT_USER into path
 * (capacity bytes with the NUL), as the registry calls would use it now
 * (QUARTO_USER_REGISTRY_FILE, else $XDG_CONFIG_HOME/quarto/registry.reg, else
 * $HOME/.config/quarto/registry.reg). Returns 1 when written; 0 on Windows,
 * where no file holds it, when none can be named (no HOME), or when it does
 * not fit (path is then ""). */
int HostUserRegistryFile(char *path, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
