/* A driver's smallest use of the installed SDK: it includes the public
 * headers, links the libraries and calls them. Without an address the connect
 * fails before anything is opened, so the program needs no device. */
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
    printf("connect=%d error=%u target=%d\n", (int)connected, (unsigned)error, (int)code);
    return connected == 0 && error == 2 && code == 2 ? 0 : 1;
}
