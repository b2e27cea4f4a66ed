// The runtime's class table: the classes CoCreateInstance makes in process,
// each with the factory that makes one object and asks it for an interface.
// The runtime reads the table and knows no class; the layers that serve
// classes fill it (host/posix/upnp/upnp_classes.cpp for the UPnP layer), as a
// Windows host's registry names each class's server.
#ifndef QUARTO_HOST_POSIX_COM_CLASSES_H
#define QUARTO_HOST_POSIX_COM_CLASSES_H

#include <cstddef>

#include "host/posix/com.h"

namespace host_com {

// Makes an object, asks it for riid and hands that out in *ppv (cleared
// first); the object's own reference goes. E_OUTOFMEMORY without memory,
// E_NOINTERFACE when the object lacks riid.
typedef HRESULT (*ClassFactory)(REFIID riid, void **ppv);

struct ClassEntry {
    CLSID clsid;
    ClassFactory create;
};

extern const ClassEntry kClasses[];
extern const size_t kClassCount;

}  // namespace host_com

#endif
