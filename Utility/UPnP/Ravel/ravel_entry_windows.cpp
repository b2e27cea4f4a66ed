// Entry point of the DLL: every notification sets the log up again, so the
// registry switch is read whenever a thread of the host process starts or
// ends. Always reports success.
#include "host/win32.h"
#include "ravel_module.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    RavelConfigureLog();
    return TRUE;
}
