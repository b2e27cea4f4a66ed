// Where an advert of the gateway belongs: on the network interface that
// holds the address it listens on, and nowhere when that is loopback
// (nobody else could reach it).
#ifndef QUARTO_ESCL_LISTEN_INTERFACE_H
#define QUARTO_ESCL_LISTEN_INTERFACE_H

#include <string>

// For address (IPv4 or IPv6 text): *index the interface holding it (-1 for
// the unspecified address: every interface) and *family its address family.
// False with *why when it is a loopback address or no interface holds it.
bool ListenInterface(const std::string &address, int *index, int *family, std::string *why);

#endif
