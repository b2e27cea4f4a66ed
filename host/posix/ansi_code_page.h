// The host's ANSI code page, the one CP_ACP stands for.
#ifndef QUARTO_HOST_ANSI_CODE_PAGE_H
#define QUARTO_HOST_ANSI_CODE_PAGE_H

#include "host/win32.h"

namespace host {

// 932 or CP_UTF8: the REG_SZ value "ACP" of HKEY_LOCAL_MACHINE
// "SYSTEM\CurrentControlSet\Control\Nls\CodePage", read at each call; 932
// when it is absent, not REG_SZ, or not one of those two numbers.
UINT AnsiCodePage();

}  // namespace host

#endif
