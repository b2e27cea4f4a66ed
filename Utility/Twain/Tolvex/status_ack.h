// The acknowledged command: the shape of nearly every setting operation.
// The operation sends its command, the device acknowledges it (value 1
// accepted, 0 refused), and after a refusal the device's error stack names the
// cause, which reaches the caller's error variable when the operation passes
// that number on.
//
// Each operation describes itself once, as a constant, and hands the result
// of its own send to the routine:
//
//   constexpr AcknowledgedCommand kSetCompression{
//       XCMD_COMPRESSION, AckSendFailure::Fail, {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX}};
//   return SD_AcknowledgedCommand(kSetCompression,
//                                 SD_SendCommand(XCMD_COMPRESSION, compress), pError);
//
// Everything runs on the caller's thread and blocks in the reads of the
// exchange primitives (exchange.h).
#ifndef TOLVEX_ACKNOWLEDGED_COMMAND_H
#define TOLVEX_ACKNOWLEDGED_COMMAND_H

#include <cstdint>

#include "host/win32.h"
#include "tolvex_codes.h"

// What a negative send result becomes.
enum class AckSendFailure {
    Fail,        // E_FAIL
    SendResult,  // the send's own negative result
};

// The most device error numbers one operation passes on.
constexpr uint32_t kMaxPassThrough = 16;
// No second acknowledgement form.
constexpr uint16_t kNoAlternateAck = 0;

// One operation's description. Aggregate: give the fields in this order and
// leave out the trailing ones that do not apply.
struct AcknowledgedCommand {
    // The code whose acknowledgement (its inquiry with kind 'C') is read.
    uint16_t code;
    AckSendFailure sendFailure;
    // Device error numbers passed to the error variable on a refusal. The list
    // ends at the first 0 or after kMaxPassThrough entries; 0 itself (an empty
    // error stack) is never passed on.
    uint32_t passThrough[kMaxPassThrough];
    // When set, the function field ("SD_UserLogin()") of the refusal's status
    // lines: "SCANNER STATUS START" before the status query and
    // "SCANNER STATUS END >> SCANNER STATUS=%d" after one that did not fail,
    // both with called function "SD_GetScannerStatus()".
    const char *logFunction = nullptr;
    // With logFunction: also "LOGIN START" before the acknowledgement read and
    // "LOGIN END >> LOGIN RESULT=%d" (the value, 0 when none was read) after
    // it, unless the read gave 2; called function "SD_RcvInquireNumber()".
    bool logLoginSteps = false;
    // A second code whose acknowledgement form is accepted as well (the
    // administrator login: a device may acknowledge it as either login);
    // kNoAlternateAck for none.
    uint16_t alternateCode = kNoAlternateAck;
};

// The whole sequence after the send. sendResult is the result of the
// operation's send (SD_SendCommand, SD_SendRangeCommand,
// SD_SendCommandWithPassword or SD_SendCommandWithBinary).
//   sendResult negative: E_FAIL or sendResult (command.sendFailure); nothing
//     is read.
//   Otherwise one acknowledgement is read (SD_RcvInquireNumber, or
//   SD_RcvInquireNumberEither with command.alternateCode) and mapped as
//   SD_MapAcknowledgement does.
// pAckValue, when not null, receives the acknowledged value: 0 when the send
// failed or no value was read, else the value read ('N' reads as 0).
// *pError is written only by the refusal resolution; pError may be null.
HRESULT SD_AcknowledgedCommand(const AcknowledgedCommand &command, HRESULT sendResult,
                               uint32_t *pError, int32_t *pAckValue = nullptr);

// Maps an acknowledgement that the operation read itself (ackResult from the
// read, ackValue the value, 0 when none was read):
//   ackResult negative: E_FAIL.  ackResult 2: 2 at once.
//   Otherwise by value: 1 S_OK; 0 (also a reply of 'N') S_FALSE followed by
//   SD_ResolveRefusal; any other value E_FAIL.
// pError as SD_AcknowledgedCommand.
HRESULT SD_MapAcknowledgement(const AcknowledgedCommand &command, HRESULT ackResult,
                              int32_t ackValue, uint32_t *pError);

// The refusal resolution: reads the device's status with SD_GetScannerStatus
// (into a status that starts at 0). A negative result gives E_FAIL and leaves
// *pError alone. Otherwise S_FALSE, and *pError (when pError is not null)
// receives the status when it is in command.passThrough, else TOLVEX_ERR_NOT_PASSED_ON; an empty
// error stack leaves the status at 0 and so gives TOLVEX_ERR_NOT_PASSED_ON. Writes the status
// lines when command.logFunction is set.
HRESULT SD_ResolveRefusal(const AcknowledgedCommand &command, uint32_t *pError);

// Whether status is one of the numbers that command passes on.
bool SD_IsPassedThrough(const AcknowledgedCommand &command, int32_t status);

#endif
