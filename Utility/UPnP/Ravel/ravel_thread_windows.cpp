// The DLL's entry point sees every thread attach and detach itself.
#include "ravel_module.h"

void RavelThreadAttach() {}
