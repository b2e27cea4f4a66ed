// Entry point of the shared library on hosts other than Windows: the load
// step runs when the library is loaded into a process.
#include "state_module.h"

__attribute__((constructor)) static void TolvexLibraryLoaded()
{
    SD_AttachProcess();
}
