// The two file operations: a page of image data into a bitmap file or a raw
// data file, through one transfer buffer per call.
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include "boundary_guard.h"
#include "Tolvex.h"
#include "status_ack.h"
#include "bitmap_header.h"
#include "host/win32.h"
#include "state_module.h"
#include "wirelink.h"
#include "file_output.h"
#include "bitmap_row_writer.h"

namespace {

constexpr uint32_t kTransferBufferSize = 1048576;
// The byte count announced for compressed data, whose size is not known.
constexpr uint32_t kCompressedBytesTotal = 3145728;
// A device that answers every end-of-data inquiry with an error that asks to
// read again would hold the page open for ever: this many empty blocks in a
// row that do not end it fail the transfer.
constexpr int kMaxEmptyBlocks = 16;

enum class Output { Bitmap, Raw };

// How a page transfer ended.
struct TransferEnd {
    HRESULT result;  // of the last block read; S_OK after the end of the data
    bool fileError;  // a write failed (the file holds the cause)
    // The device went on past the page (E_FAIL): more bytes than it
    // announced, or kMaxEmptyBlocks empty blocks that did not end it.
    bool endless;
};

std::unique_ptr<uint8_t[]> AllocateZeroed(uint32_t size)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

bool WriteBitmapHeaders(OutputFile &file)
{
    uint8_t headers[kMaxBitmapHeadersSize];
    const uint32_t size = SD_EncodeBitmapHeaders(headers);
    return file.Write(headers, size);
}

// The page's byte count as the device's geometry gives it, in the 32-bit
// signed arithmetic of the device's own driver (a product too large wraps).
uint32_t UncompressedBytesTotal()
{
    const uint32_t product = static_cast<uint32_t>(m_PixelsPerLine) *
                             static_cast<uint32_t>(m_LinesPerPage) *
                             static_cast<uint32_t>(SD_BitmapBitsPerPixel());
    return static_cast<uint32_t>(static_cast<int32_t>(product) / 8);
}

// The page's byte count as the device announced it: its geometry (bytes per
// line times lines, as the geometry inquiries answered), else the byte count
// announced (m_BytesTotal: the page data size), else the most a 32-bit byte
// count can announce.
uint64_t AnnouncedPageBytes()
{
    if (m_BytesPerLine > 0 && m_LinesPerPage > 0)
        return static_cast<uint64_t>(m_BytesPerLine) * static_cast<uint64_t>(m_LinesPerPage);
    if (m_BytesTotal > 0)
        return m_BytesTotal;
    return UINT32_MAX;
}

// The data request's bound: the page, or the larger byte count of a stored
// document's pages that the device announced for the request (kept in
// m_BytesTotal until the operation sets its own).
uint64_t AnnouncedDataBytes(uint32_t announcedTotal)
{
    const uint64_t page = AnnouncedPageBytes();
    return announcedTotal > page ? announcedTotal : page;
}

// Reads blocks into buffer (size bytes) until the end of the data or a read
// result other than S_OK, and writes them: rows of bytesPerLine bytes padded
// to 4 (bitmap) or the blocks unchanged (raw). The buffer fills across
// reads (the transport gives a frame per read) before it is written, so the
// file gets few large writes; what arrived before a failed read is written
// too. The page is bounded by pageBytes, the size the device announced:
// once every byte of it is in, an empty block ends the page whatever the
// device's current error says (an error left from an earlier command would
// otherwise ask to read again, for data that never comes); a byte beyond it
// ends the transfer with E_FAIL and the scan state 0, the file holding the
// page, as do kMaxEmptyBlocks empty blocks in a row that do not end the
// page; the device is still in the page then. *pReadError is the block
// read's error variable.
TransferEnd TransferPage(OutputFile &file, Output output, uint8_t *buffer, uint32_t size,
                         uint32_t bytesPerLine, uint64_t pageBytes, uint32_t *pReadError)
{
    std::optional<RowWriter> rows;
    if (output == Output::Bitmap)
        rows.emplace(file, buffer, size, bytesPerLine);
    uint32_t filled = 0;
    const auto flush = [&]() {
        const bool written = rows ? rows->Append(filled) : file.Write(buffer, filled);
        filled = 0;
        return written;
    };
    // The device did not keep to its page: what it sent of the page is
    // written, and the transfer fails with the scan state 0 (a file error
    // comes first, and when it is the bytes beyond the page, the state is
    // left as it was, as for any other file error).
    const auto pastThePage = [&](bool stateFirst) -> TransferEnd {
        if (stateFirst)
            m_bScanStarted = 0;
        if (!flush())
            return {E_FAIL, true, false};
        m_bScanStarted = 0;
        return {E_FAIL, false, true};
    };
    uint64_t received = 0;  // bytes of the page taken
    int32_t lastBuffer = 0;
    int emptyBlocks = 0;
    while (lastBuffer == 0) {
        uint8_t *start = rows ? rows->Next() : buffer;
        const uint32_t room = rows ? rows->Room() : size;
        uint32_t count = 0;
        const HRESULT result =
            SD_ReadDataBlock(start + filled, room - filled, &count, &lastBuffer, pReadError);
        if (result != S_OK) {
            if (!flush())
                return {E_FAIL, true, false};
            return {result, false, false};
        }
        if (count == 0 && lastBuffer == 0 && received >= pageBytes) {
            lastBuffer = 1;
            m_bScanStarted = 0;
        }
        emptyBlocks = count == 0 && lastBuffer == 0 ? emptyBlocks + 1 : 0;
        if (emptyBlocks == kMaxEmptyBlocks)
            return pastThePage(true);
        if (count > pageBytes - received) {
            filled += static_cast<uint32_t>(pageBytes - received);
            return pastThePage(false);
        }
        received += count;
        filled += count;
        if ((filled == room || lastBuffer != 0) && !flush())
            return {E_FAIL, true, false};
    }
    return {S_OK, false, false};
}

// Logs a recorded line size that no buffer can take.
void LogUnwritableLineSize(const char *function)
{
    m_Log.WriteLog(kTolvexModuleName, function, nullptr, "BYTES PER LINE OUT OF RANGE(%d)",
                   m_BytesPerLine);
}

// Closes the file after a failure that is not the file's; a close error is
// shown when the operation shows its file errors. Always E_FAIL.
HRESULT CloseAfterFailure(OutputFile &file, const char *path, bool showFileErrors)
{
    if (!file.Close() && showFileErrors)
        HostShowFileError(path, file.LastError());
    return E_FAIL;
}

// A file error of SD_GetScanDataToFile: shown, the file closed, E_FAIL.
HRESULT FileFailure(OutputFile &file, const char *path)
{
    const uint32_t error = file.LastError();
    file.Close();
    HostShowFileError(path, error);
    return E_FAIL;
}

HRESULT GetScanDataToFile(const char *path, uint32_t *pError)
{
    const Output output = m_CompressionMode == 0 ? Output::Bitmap : Output::Raw;
    const uint64_t dataBytes = AnnouncedDataBytes(m_BytesTotal);
    m_BytesTotal = output == Output::Bitmap ? UncompressedBytesTotal() : kCompressedBytesTotal;

    OutputFile file;
    if (!file.Create(path)) {
        HostShowFileError(path, file.LastError());
        return E_FAIL;
    }
    // The buffer is a whole number of rows in either mode; a line size that
    // gives none fails before anything is asked of the device.
    if (!SD_IsWritableLineSize(m_BytesPerLine)) {
        LogUnwritableLineSize("SD_GetScanDataToFile()");
        return CloseAfterFailure(file, path, true);
    }
    if (SD_GetScanData() < 0)
        return CloseAfterFailure(file, path, true);
    if (output == Output::Bitmap && !WriteBitmapHeaders(file))
        return FileFailure(file, path);

    const auto bytesPerLine = static_cast<uint32_t>(m_BytesPerLine);
    const uint32_t size = kTransferBufferSize / bytesPerLine * bytesPerLine;
    std::unique_ptr<uint8_t[]> buffer = AllocateZeroed(size);
    if (!buffer)
        return CloseAfterFailure(file, path, true);

    uint32_t readError = 0;
    const TransferEnd end =
        TransferPage(file, output, buffer.get(), size, bytesPerLine, dataBytes, &readError);
    if (end.fileError)
        return FileFailure(file, path);
    m_bScanStarted = 0;
    buffer.reset();
    const bool closed = file.Close();

    // A cancelled transfer, or one the device took past the page, leaves the
    // device mid-page: reset it.
    if (end.result == WL_CANCELLED || end.endless)
        SD_EndScan();
    if (!closed) {
        HostShowFileError(path, file.LastError());
        return E_FAIL;
    }
    if (end.result == S_FALSE && pError != nullptr)
        *pError = (readError == TOLVEX_ERR_SCAN_REFUSED || readError == TOLVEX_ERR_SCANNER_REFUSED)
                      ? readError
                      : uint32_t{TOLVEX_ERR_NOT_PASSED_ON};
    return end.result;
}

// The end of SD_ScanToFile once the file is closed: a cancelled transfer, or
// one the device took past the page, is aborted at the device, a refusal's error number reaches the
// caller.
HRESULT FinishScanToFile(HRESULT result, bool endless, uint32_t &ownError, uint32_t *pError)
{
    if (result == WL_CANCELLED || endless)
        SD_AbortTransfer(&ownError);
    if (result == S_FALSE && pError != nullptr)
        *pError = ownError;
    return result;
}

HRESULT ScanToFile(const char *path, int32_t iFileType, int32_t bFirstPage, int32_t *pValue,
                   uint32_t *pError)
{
    const Output output = iFileType == 0 ? Output::Bitmap : Output::Raw;
    OutputFile file;
    if (!file.Create(path)) {
        HostShowFileError(path, file.LastError());
        return E_FAIL;
    }
    // Only rows need the line size; raw data go through unchanged.
    if (output == Output::Bitmap && !SD_IsWritableLineSize(m_BytesPerLine)) {
        LogUnwritableLineSize("SD_ScanToFile()");
        return CloseAfterFailure(file, path, false);
    }

    uint32_t ownError = 0;
    const HRESULT started = SD_StartScan(bFirstPage, pValue, &ownError);
    if (started < 0)
        return CloseAfterFailure(file, path, false);
    if (started == S_FALSE || started == WL_CANCELLED) {
        const bool closed = file.Close();
        const HRESULT result = FinishScanToFile(started, false, ownError, pError);
        return closed ? result : E_FAIL;
    }
    if (output == Output::Bitmap && !WriteBitmapHeaders(file))
        return CloseAfterFailure(file, path, false);

    std::unique_ptr<uint8_t[]> buffer = AllocateZeroed(kTransferBufferSize);
    if (!buffer)
        return CloseAfterFailure(file, path, false);
    const TransferEnd end =
        TransferPage(file, output, buffer.get(), kTransferBufferSize,
                     static_cast<uint32_t>(m_BytesPerLine), AnnouncedPageBytes(), &ownError);
    if (end.fileError)
        return CloseAfterFailure(file, path, false);
    const bool closed = file.Close();
    buffer.reset();
    const HRESULT result = FinishScanToFile(end.result, end.endless, ownError, pError);
    return closed ? result : E_FAIL;
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_GetScanDataToFile(const char *lpszFileName, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        // The file is closed by OutputFile's destructor on this path too.
        return GetScanDataToFile(lpszFileName, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_ScanToFile(const char *lpszFileName, int32_t iFileType,
                                             int32_t bFirstPage, int32_t *pValue, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        // The file is closed by OutputFile's destructor on this path too.
        return ScanToFile(lpszFileName, iFileType, bFirstPage, pValue, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
