// Scan jobs and push scan: registering the host's scan job with the device,
// starting a push scan, choosing the stored document the device is to send
// (and learning its byte count), and the document filter.
#include <cstring>

#include "boundary_guard.h"
#include "byte_order.h"
#include "Tolvex.h"
#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "reply_check.h"
#include "wirelink.h"

namespace {

constexpr int32_t kRegisterJob = 0;
constexpr int32_t kUnregisterJob = 1;

constexpr AcknowledgedCommand kRegisterScanJob{
    XCMD_SCAN_JOB,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_JOB, TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_JOB_REFUSED,
     TOLVEX_ERR_DOCUMENT_REFUSED, TOLVEX_ERR_JOB_NOT_REGISTERED, TOLVEX_ERR_SCANNER_REFUSED,
     TOLVEX_ERR_SCANNER_UNAVAILABLE}};
// TOLVEX_ERR_JOB_NOT_REGISTERED is passed on by the registration only.
constexpr AcknowledgedCommand kUnregisterScanJob{
    XCMD_SCAN_JOB,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_JOB, TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_JOB_REFUSED,
     TOLVEX_ERR_DOCUMENT_REFUSED, TOLVEX_ERR_SCANNER_REFUSED, TOLVEX_ERR_SCANNER_UNAVAILABLE}};
constexpr AcknowledgedCommand kDocumentFilter{
    XCMD_DOCUMENT_FILTER,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT}};
// The push scan and the document data read their acknowledgements their own
// way; only their refusal resolutions are shared.
constexpr AcknowledgedCommand kPushScanRefusal{
    XCMD_START_PUSH_SCAN,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_JOB, TOLVEX_ERR_JOB_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kScanDocDataRefusal{
    XCMD_SCAN_DOC_DATA,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_DOCUMENT_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT,
     TOLVEX_ERR_NO_PAGE, TOLVEX_ERR_DOCUMENT_DATA, TOLVEX_ERR_PAGE_RANGE, TOLVEX_ERR_DATA_REFUSED}};

// The push scan's acknowledgement values beyond accepted (1) and refused (0),
// with the error number each stands for.
constexpr int32_t kPushScanBusy = 2;
constexpr uint32_t kPushScanBusyError = TOLVEX_ERR_SCAN_REFUSED;
constexpr int32_t kPushScanUnavailable = 3;
constexpr uint32_t kPushScanUnavailableError = TOLVEX_ERR_PUSH_UNAVAILABLE;

constexpr uint32_t kScanDocDataSize = 10;

void SetError(uint32_t *pError, uint32_t number)
{
    if (pError != nullptr)
        *pError = number;
}

// Sends the job command with value and runs the acknowledged command; on S_OK
// the job flag becomes registered. Logs the start and, unless the transport
// cancelled, the caller's error variable as it stands then.
HRESULT SendScanJob(const char *function, const AcknowledgedCommand &command, int32_t value,
                    int32_t registeredOnSuccess, uint32_t *pError)
{
    m_Log.WriteLog(kTolvexModuleName, function, nullptr, "===== START =====");
    const HRESULT result =
        SD_AcknowledgedCommand(command, SD_SendCommand(command.code, value), pError);
    if (result == WL_CANCELLED)
        return result;
    if (result == S_OK)
        m_fJobRegistered = registeredOnSuccess;
    // The variable may hold a number from an earlier call: it is logged as it is.
    m_Log.WriteLog(kTolvexModuleName, function, nullptr, "error=%d",
                   pError != nullptr ? static_cast<int32_t>(*pError) : 0);
    return result;
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_RegisterScanJob(uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        return SendScanJob("SD_RegisterScanJob()", kRegisterScanJob, kRegisterJob, 1, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_UnregisterScanJob(uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        // Nothing registered, nothing to undo: no command and no log line.
        if (m_fJobRegistered == 0)
            return S_OK;
        return SendScanJob("SD_UnregisterScanJob()", kUnregisterScanJob, kUnregisterJob, 0, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_StartPushScan(uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        if (SD_SendCommand(XCMD_START_PUSH_SCAN, 0) < 0)
            return E_FAIL;
        int32_t value = 0;
        const HRESULT read = SD_RcvInquireNumber(XCMD_START_PUSH_SCAN, KIND_ACK, &value);
        if (read < 0)
            return E_FAIL;
        if (read == WL_CANCELLED) {
            // The device's error stack still names the cause; the result stays 2
            // unless reading it fails.
            return SD_ResolveRefusal(kPushScanRefusal, pError) < 0 ? E_FAIL : WL_CANCELLED;
        }
        switch (value) {
        case 1:
            return S_OK;
        case 0:  // also a reply of not supported
            return SD_ResolveRefusal(kPushScanRefusal, pError);
        case kPushScanBusy:
            SetError(pError, kPushScanBusyError);
            return S_FALSE;
        case kPushScanUnavailable:
            SetError(pError, kPushScanUnavailableError);
            return S_FALSE;
        default:
            return E_FAIL;
        }
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetScanDocData(int32_t datalength,
                                                 const SCANDOCDATA *m_pScanDocData,
                                                 uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        // The record is always sent whole, whatever length the caller gives.
        (void)datalength;
        if (m_pScanDocData == nullptr)
            return E_INVALIDARG;
        constexpr const char kFunction[] = "SD_SetScanDocData()";
        constexpr const char kSender[] = "SD_SendCommandWithBinary()";
        constexpr const char kReader[] = "SD_RcvInquireNumber()";
        static_assert(sizeof(SCANDOCDATA) == kScanDocDataSize, "the payload is the whole record");
        uint8_t payload[kScanDocDataSize];
        std::memcpy(payload, m_pScanDocData, kScanDocDataSize);

        m_Log.WriteLog(kTolvexModuleName, kFunction, kSender, "SEND COMMAND START");
        const HRESULT sent =
            SD_SendCommandWithBinary(XCMD_SCAN_DOC_DATA, kScanDocDataSize, payload);
        if (sent != S_OK) {
            m_Log.WriteLog(kTolvexModuleName, kFunction, kSender,
                           "SEND COMMAND ERROR >> HRESULT=%d", static_cast<int32_t>(sent));
            if (sent != S_FALSE)
                return sent;
            // The device turned the command down as it came: its error stack says why.
            return SD_ResolveRefusal(kScanDocDataRefusal, pError);
        }
        m_Log.WriteLog(kTolvexModuleName, kFunction, kSender, "SEND COMMAND END");
        m_Log.WriteLog(kTolvexModuleName, kFunction, kSender, "SCANDOCDATA docno=%d",
                       static_cast<int32_t>(ReadLittleEndian32(payload)));
        m_Log.WriteLog(kTolvexModuleName, kFunction, kSender, "SCANDOCDATA start page=%d",
                       ReadLittleEndian16(payload + 4));
        m_Log.WriteLog(kTolvexModuleName, kFunction, kSender, "SCANDOCDATA end   page=%d",
                       ReadLittleEndian16(payload + 6));
        m_Log.WriteLog(kTolvexModuleName, kFunction, kSender, "SCANDOCDATA file format=%d",
                       ReadLittleEndian16(payload + 8));

        m_Log.WriteLog(kTolvexModuleName, kFunction, kReader, "RECEIVE INQUIRENUMBER START");
        // The acknowledgement's value is the byte count of the document; a read
        // that delivers no bytes leaves the count as it was.
        int32_t total = static_cast<int32_t>(m_BytesTotal);
        const HRESULT read = SD_RcvInquireNumber(XCMD_SCAN_DOC_DATA, KIND_ACK, &total);
        m_BytesTotal = static_cast<uint32_t>(total);
        if (read == WL_CANCELLED)
            return read;
        // A count of 0 is no document; the error stack is not read on this path.
        const HRESULT result = read < 0 || m_BytesTotal == 0 ? E_FAIL : S_OK;
        m_Log.WriteLog(kTolvexModuleName, kFunction, kReader,
                       "RECEIVE INQUIRENUMBER END >> total bytes=%d",
                       static_cast<int32_t>(m_BytesTotal));
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetDocumentFilter(int32_t mask, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        return SD_AcknowledgedCommand(kDocumentFilter, SD_SendCommand(kDocumentFilter.code, mask),
                                      pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
