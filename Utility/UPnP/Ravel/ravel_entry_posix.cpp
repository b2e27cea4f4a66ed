// Entry point of the shared library on hosts other than Windows: the log is
// set up when the library is loaded (threads: ravel_thread_posix.cpp).
#include "ravel_module.h"

__attribute__((constructor)) static void RavelLibraryLoaded()
{
    RavelConfigureLog();
}
