// tolvex status: the device's error stack.
#include <cstdint>
#include <iostream>

#include "Tolvex.h"
#include "device_commands.h"
#include "error_text.h"
#include "exit_codes.h"

namespace {

int PrintStatus()
{
    int32_t depth = 0;
    const int32_t depthResult = SD_InquireCurrentErrorStackDepth(&depth);
    if (depthResult != TOLVEX_S_OK)
        return ReportStepFailure("reading the error stack depth", depthResult, 0);
    std::cout << "Error stack depth:  " << depth << "\n";

    int32_t error = 0;
    const int32_t errorResult = depth > 0 ? SD_ReadCurrentErrorNumber(&error) : TOLVEX_S_FALSE;
    if (errorResult == TOLVEX_S_FALSE) {
        // No error on the stack: the device answers "not supported".
        std::cout << "Current error:      none\n";
        return kExitSuccess;
    }
    if (errorResult != TOLVEX_S_OK)
        return ReportStepFailure("reading the current error", errorResult, 0);
    std::cout << "Current error:      " << error;
    if (const char *meaning = DeviceErrorMeaning(static_cast<uint32_t>(error)))
        std::cout << " (" << meaning << ")";
    std::cout << "\n";
    return kExitSuccess;
}

}  // namespace

int RunStatus(const ConnectOptions &options)
{
    const int connected = ConnectDevice(options);
    if (connected != kExitSuccess)
        return connected;
    const int result = PrintStatus();
    SD_DisconnectDevice();
    return result;
}
