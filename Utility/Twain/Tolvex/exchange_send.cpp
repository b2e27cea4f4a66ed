// Command senders: encode one command and write it to the device in one piece.
#include "command_encoder.h"
#include "exchange.h"
#include "state_module.h"
#include "wirelink.h"

namespace {

// The longest hex dump of a data command that goes into the log.
constexpr uint32_t kMaxLoggedDataBytes = 127;

// Room to encode any command whose appended bytes could still fit in
// kCommandBufferSize, so the fit can be decided on the encoded count.
using AppendedCommandBuffer = char[kMaxCommandHeadLength + kCommandBufferSize + 1];

// E_INVALIDARG when count is 0 (nothing encoded) or the command with its NUL
// would not fit the command buffer the device protocol allows.
HRESULT CheckAppendedCommand(uint32_t count)
{
    if (count == 0 || count + 1 > kCommandBufferSize)
        return E_INVALIDARG;
    return S_OK;
}

}  // namespace

HRESULT SD_SendCommand(uint16_t Command, int32_t Value)
{
    char command[kShortCommandBufferSize];
    const uint32_t count = SD_BuildCommand(command, Command, Value);
    if (count == 0)
        return E_INVALIDARG;
    const HRESULT result = ND_Write(command, count, nullptr);
    m_Log.WriteLog(kTolvexModuleName, "SD_SendCommand()", "ND_Write()", "SEND COMMAND=%s", command);
    return result;
}

HRESULT SD_SendRangeCommand(uint16_t Command, int16_t Value, int16_t EndValue)
{
    char command[kShortCommandBufferSize];
    const uint32_t count = SD_BuildRangeCommand(command, Command, Value, EndValue);
    if (count == 0)
        return E_INVALIDARG;
    return ND_Write(command, count, nullptr);
}

// Writes no log line: the appended bytes are a password or login data.
HRESULT SD_SendCommandWithPassword(uint16_t Command, int32_t Value, const uint8_t *pPassword,
                                   uint32_t length)
{
    // Bytes that cannot fit are refused before anything reads them.
    if (length >= kCommandBufferSize || (length > 0 && pPassword == nullptr))
        return E_INVALIDARG;
    AppendedCommandBuffer command;
    const uint32_t count = SD_BuildCommandWithPassword(command, Command, Value, pPassword, length);
    const HRESULT fits = CheckAppendedCommand(count);
    if (fits != S_OK)
        return fits;
    return ND_Write(command, count, nullptr);
}

HRESULT SD_SendCommandWithBinary(uint16_t Command, uint32_t length, const uint8_t *pBuffer)
{
    if (length >= kCommandBufferSize || (length > 0 && pBuffer == nullptr))
        return E_INVALIDARG;
    AppendedCommandBuffer command;
    const uint32_t count = SD_BuildCommandWithBinary(command, Command, length, pBuffer);
    const HRESULT fits = CheckAppendedCommand(count);
    if (fits != S_OK)
        return fits;

    const uint32_t logged = count < kMaxLoggedDataBytes ? count : kMaxLoggedDataBytes;
    int32_t hexLength = 0;
    char *hex = CLogwriter::ToStringMessage(reinterpret_cast<const uint8_t *>(command),
                                            static_cast<int32_t>(logged), &hexLength);
    // Without the hex text the two lines are skipped; the command still goes.
    if (hex != nullptr) {
        m_Log.WriteLog(kTolvexModuleName, "SD_SendCommandWithBinary()",
                       "SD_BuildCommandWithBinary()", "DATA SIZE=%d", static_cast<int>(count));
        m_Log.WriteLog(kTolvexModuleName, "SD_SendCommandWithBinary()",
                       "SD_BuildCommandWithBinary()", "DATA: %s", hex);
        delete[] hex;
    }
    return ND_Write(command, count, nullptr);
}
