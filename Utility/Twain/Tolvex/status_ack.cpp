// The acknowledged command: acknowledgement read, its mapping and the
// refusal resolution, shared by every setting operation.
#include "status_ack.h"

#include "Tolvex.h"
#include "exchange.h"
#include "state_module.h"
#include "wirelink.h"
#include "reply_check.h"

// Turns the device's answer to a command that was already sent into one result for the caller.
// SD_AcknowledgedCommand deals with a failed send, reads one acknowledgement and hands it to
// SD_MapAcknowledgement, which goes on to SD_ResolveRefusal only for the value 0. That step
// queries the device again, so it has to come after the acknowledgement was read. The status it
// obtains is looked up in the command's own list to decide what the caller's error variable
// receives.
bool SD_IsPassedThrough(const AcknowledgedCommand &command, int32_t status)
{
    for (uint32_t number : command.passThrough) {
        if (number == 0)
            break;
        // Compared in 64 bits so that a negative status matches no entry: as unsigned 32-bit
        // numbers, -1 and 4294967295 would be equal.
        if (static_cast<int64_t>(number) == status)
            return true;
    }
    return false;
}

HRESULT SD_ResolveRefusal(const AcknowledgedCommand &command, uint32_t *pError)
{
    if (command.logFunction != nullptr)
        m_Log.WriteLog(kTolvexModuleName, command.logFunction, "SD_GetScannerStatus()",
                       "SCANNER STATUS START");
    int32_t status = 0;
    const HRESULT result = SD_GetScannerStatus(&status);
    if (result < 0)
        return E_FAIL;
    if (command.logFunction != nullptr)
        m_Log.WriteLog(kTolvexModuleName, command.logFunction, "SD_GetScannerStatus()",
                       "SCANNER STATUS END >> SCANNER STATUS=%d", status);
    if (pError != nullptr)
        *pError = SD_IsPassedThrough(command, status) ? static_cast<uint32_t>(status)
                                                      : uint32_t{TOLVEX_ERR_NOT_PASSED_ON};
    return S_FALSE;
}

HRESULT SD_MapAcknowledgement(const AcknowledgedCommand &command, HRESULT ackResult,
                              int32_t ackValue, uint32_t *pError)
{
    if (ackResult < 0)
        return E_FAIL;
    // Has to come before the switch: a cancelled read that brought no value leaves 0, which would
    // pass for a refusal and start another device query.
    if (ackResult == WL_CANCELLED)
        return WL_CANCELLED;
    // S_OK or S_FALSE (a reply of 'N', which reads as 0): the value decides.
    switch (ackValue) {
    case 1:
        return S_OK;
    case 0:
        return SD_ResolveRefusal(command, pError);
    default:
        return E_FAIL;
    }
}

HRESULT SD_AcknowledgedCommand(const AcknowledgedCommand &command, HRESULT sendResult,
                               uint32_t *pError, int32_t *pAckValue)
{
    // Cleared before the send result is looked at, so the early return cannot leave an old value
    // with the caller.
    if (pAckValue != nullptr)
        *pAckValue = 0;
    if (sendResult < 0)
        return command.sendFailure == AckSendFailure::Fail ? E_FAIL : sendResult;

    const bool logLogin = command.logFunction != nullptr && command.logLoginSteps;
    if (logLogin)
        m_Log.WriteLog(kTolvexModuleName, command.logFunction, "SD_RcvInquireNumber()",
                       "LOGIN START");
    int32_t value = 0;
    // Without an alternate the command's own code is given twice, so one read call serves both
    // cases.
    const uint32_t alternate =
        command.alternateCode != kNoAlternateAck ? command.alternateCode : command.code;
    const HRESULT read = SD_RcvInquireNumberEither(command.code, alternate, KIND_ACK, &value);
    if (pAckValue != nullptr)
        *pAckValue = value;
    // After 2 the operation returns at once and writes no further line.
    if (read == WL_CANCELLED)
        return WL_CANCELLED;
    if (logLogin)
        m_Log.WriteLog(kTolvexModuleName, command.logFunction, "SD_RcvInquireNumber()",
                       "LOGIN END >> LOGIN RESULT=%d", value);
    return SD_MapAcknowledgement(command, read, value, pError);
}
