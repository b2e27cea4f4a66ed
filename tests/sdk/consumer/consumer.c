/* A driver's smallest use of the installed SDK: it includes the public
 * headers, links the libraries and calls them. Without an address the connect
 * fails before anything is opened, so the program needs no device. The
 * device error names come with Tolvex.h (tolvex_codes.h). */
#include <stdio.h>

#include "Tolvex.h"
#include "wirelink.h"

int main(void)
{
    uint32_t error = 0;
    int32_t connected, code;

    ND_SetUsingSSL(0);
    connected = SD_ConnectDevice(NULL, "user", "", "", "", &error);
    /* No install folder in the registry: the library reads the configuration
     * file installed with it, whose first device has the code 2. */
    code = SD_GetTargetDeviceCode();
    printf("connect=%d error=%u not-passed-on=%d target=%d\n", (int)connected, (unsigned)error,
           (int)TOLVEX_ERR_NOT_PASSED_ON, (int)code);
    return connected == 0 && error == 2 && TOLVEX_ERR_NOT_PASSED_ON == 10007 && code == 2 ? 0 : 1;
}
