// Entry point of the DLL: the load step runs at process attach only. Repeating
// it at thread attach would reset the scan state and the interface version
// while a connection may be open.
#include "host/win32.h"
#include "state_module.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        SD_AttachProcess();
    return TRUE;
}
