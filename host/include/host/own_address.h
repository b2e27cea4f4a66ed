/*
 * The local machine's own IPv4 address, by the one rule that the discovery
 * library's presence notices and the tool's notice listener share: the first
 * IPv4 address that getaddrinfo gives for the machine's host name
 * (gethostname). Available on every platform; written once against the
 * sockets of host/sockets.h, which it includes.
 */
#ifndef QUARTO_HOST_OWN_ADDRESS_H
#define QUARTO_HOST_OWN_ADDRESS_H

#include <stddef.h>

#include "host/sockets.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Room for a host name and its NUL; a longer name is cut. */
#define HOST_OWN_NAME_SIZE 256

/* Results of HostFindOwnIPv4Address. */
#define HOST_OWN_ADDRESS_FOUND 0
#define HOST_OWN_ADDRESS_NO_HOST_NAME 1 /* gethostname failed */
#define HOST_OWN_ADDRESS_NO_IPV4 2      /* the name has no IPv4 address */

typedef struct HostOwnAddress {
    char name[HOST_OWN_NAME_SIZE]; /* the name that was looked up, NUL-terminated */
    struct in_addr address;        /* with HOST_OWN_ADDRESS_FOUND */
} HostOwnAddress;

/* Looks up the address of hostName, or of the machine's own host name when
 * hostName is null (tests name another). own->name holds the name looked up
 * (at most HOST_OWN_NAME_SIZE - 1 bytes of it) with every result but
 * HOST_OWN_ADDRESS_NO_HOST_NAME, own->address the address with
 * HOST_OWN_ADDRESS_FOUND. Sockets must be started (WSAStartup on Windows).
 * Blocks as long as the name lookup does; thread safe. */
int HostFindOwnIPv4Address(const char *hostName, HostOwnAddress *own);

#ifdef __cplusplus
}
#endif

#endif
