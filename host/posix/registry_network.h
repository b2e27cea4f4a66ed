// The network card keys of the machine registry, served read-only from the
// live interfaces (docs/host-utilities.md): the network card list
// "SOFTWARE\Microsoft\Windows NT\CurrentVersion\NetworkCards" with one
// subkey per interface that has an IPv4 address, and each card's TCP/IP key
// "SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\<name>".
// When the registry file holds the network card list itself, the file's
// keys are the whole answer and nothing live is added.
#ifndef QUARTO_HOST_REGISTRY_NETWORK_H
#define QUARTO_HOST_REGISTRY_NETWORK_H

#include <string>

#include "registry_document.h"

namespace host {

// True when a key path (normalised) is one of the live keys, below one, or
// above one (so enumerating its parent shows it).
bool TouchesLiveNetworkKeys(const std::string &path);

// True when a key path (normalised) is one of the live keys or below one.
bool WithinLiveNetworkKeys(const std::string &path);

// Adds the live keys to a machine document that does not hold the network
// card list. Interfaces that cannot be read are left out.
void AddLiveNetworkKeys(RegistryDocument &document);

}  // namespace host

#endif
