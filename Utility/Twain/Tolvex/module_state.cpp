#include "module_state.h"

// Constant initialised (constexpr constructor): the load-time constructor
// may Create() it before the library's ordinary static initialisers run.
CLogwriter m_Log;
uint32_t m_TargetDeviceID = 0;

void SD_AttachProcess()
{
    m_Log.Create(kTolvexLogFileName, "a", kTolvexLogSwitch);
}
