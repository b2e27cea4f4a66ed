// tolvex status: the device's error stack.
#include <cstdint>
#include <iostream>

#include "Tolvex.h"
#include "device_commands.h"
#include "error_text.h"
#include "exit_codes.h"
#include "json_text.h"

namespace {

// Prints the depth of the device's error stack and its current error, as text or as one JSON
// object. RunStatus connects first, calls this and then disconnects; a failed query here only
// returns its exit code, so the disconnect still happens.
int PrintStatus(bool json)
{
    int32_t depth = 0;
    const int32_t depthResult = SD_InquireCurrentErrorStackDepth(&depth);
    if (depthResult != TOLVEX_S_OK)
        return ReportStepFailure("reading the error stack depth", depthResult, 0);
    if (!json)
        std::cout << "Error stack depth:  " << depth << "\n";

    int32_t error = 0;
    // With an empty stack the device is not asked, and the result is set to what it would answer
    // for "no error". Both cases then share the path of none.
    const int32_t errorResult = depth > 0 ? SD_ReadCurrentErrorNumber(&error) : TOLVEX_S_FALSE;
    if (errorResult != TOLVEX_S_OK && errorResult != TOLVEX_S_FALSE)
        return ReportStepFailure("reading the current error", errorResult, 0);
    // No error on the stack: the device answers "not supported".
    const bool none = errorResult == TOLVEX_S_FALSE;
    const char *meaning = none ? nullptr : DeviceErrorMeaning(static_cast<uint32_t>(error));
    if (json) {
        // The JSON is built whole and printed last, so a failed query leaves no partial object on
        // standard output.
        JsonObject status;
        status.Add("error_stack_depth", int64_t{depth});
        if (none)
            status.AddNull("current_error");
        else
            status.Add("current_error",
                       JsonObject().Add("number", int64_t{error}).Add("meaning", meaning));
        std::cout << status.str() << "\n";
        return kExitSuccess;
    }
    if (none) {
        std::cout << "Current error:      none\n";
        return kExitSuccess;
    }
    std::cout << "Current error:      " << error;
    // An error without a known meaning is shown by its number alone.
    if (meaning != nullptr)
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
    const int result = PrintStatus(options.json);
    SD_DisconnectDevice();
    return result;
}
