#include "module_state.h"

CLogwriter m_Log;

void SD_AttachProcess()
{
    m_Log.Create(kTolvexLogFileName, "a", kTolvexLogSwitch);
}
