// The data source's transfers: pending transfers, image information, and
// the native, memory and file transfers of the ready page.
#include "twain_source.h"

#include <algorithm>

#include "tolvex_codes.h"
#include "twain_condition.h"
#include "twain_fix32.h"
#include "twain_native_image.h"

namespace {

// The most SetupMemory prefers for a strip, unless a single row is longer.
constexpr uint32_t kPreferredStrip = 64 * 1024;

SpoolPixels SpoolPixelsOf(TW_UINT16 pixelType)
{
    // Black and white goes out as the device has it, 1 for white: the
    // standard's default pixel flavour has 0 for black.
    return pixelType == TWPT_RGB    ? SpoolPixels::Color24
           : pixelType == TWPT_GRAY ? SpoolPixels::Gray8
                                    : SpoolPixels::Lineart1WhiteIsOne;
}

}  // namespace

uint64_t DataSource::PageBytes() const
{
    // Widened before multiplying, so a large page does not overflow 32 bits.
    return static_cast<uint64_t>(geometry_.bytesPerLine) * static_cast<uint64_t>(geometry_.lines);
}

TW_UINT16 DataSource::PendingCount() const
{
    if (state_ != SourceState::TransferReady && state_ != SourceState::Transferring)
        return 0;
    // -1, as many as the feeder has, goes out as 0xFFFF, the standard's value for an unknown
    // count.
    return pagesLeft_ < 0 ? TW_UINT16{0xFFFF} : static_cast<TW_UINT16>(pagesLeft_);
}

TwainReply DataSource::PendingTransfers(TW_UINT16 message, TW_PENDINGXFERS *pending)
{
    switch (message) {
    case MSG_ENDXFER:
        return EndTransfer(pending);
    case MSG_RESET:
        // The ready page was not started: nothing to tell the device.
        pagesLeft_ = 0;
        strips_.Discard();
        state_ = SourceState::Enabled;
        break;
    // With pagesLeft_ at 1 the next EndTransfer counts down to 0 and does not ask the feeder.
    case MSG_STOPFEEDER:
        // The ready page is still given; the feeder gives no more.
        if (batch_.feederEnabled)
            pagesLeft_ = 1;
        break;
    default:
        break;
    }
    pending->Count = PendingCount();
    pending->EOJ = 0;
    return Succeeded();
}

// Closes the page at whatever stage it stands and chooses between state 6 and state 5. With a
// feeder, pagesLeft_ 3 becomes 2 and the device is asked for another sheet; 1 becomes 0 and it is
// not asked; -1 stays -1, so it is asked after each page.
TwainReply DataSource::EndTransfer(TW_PENDINGXFERS *pending)
{
    // A page that was spooled but not all served: the device has sent it
    // all, so only the spool goes.
    strips_.Discard();
    if (stage_ == PageStage::Ready && batch_.feederEnabled) {
        // The application skips a page it did not take: the sheet is fed
        // and dropped, so the next transfer is the next sheet.
        TwainReply started;
        // The reply is dropped, and so is any state set on the way: both branches below set state_
        // again.
        if (StartReadyPage(&started))
            ReadPage([](const uint8_t *, uint32_t, std::string *) { return true; });
    }
    // A sheet skipped above without trouble still has stage Ready, so it is not counted as
    // transferred.
    if (stage_ == PageStage::Done)
        ++pagesTransferred_;
    if (pagesLeft_ > 0)
        --pagesLeft_;
    bool more = false;
    if (batch_.feederEnabled && pagesLeft_ != 0) {
        const DeviceOutcome asked = device_.NextPageExists(&more);
        if (!asked.ok() && options_.log)
            options_.log("asking for the next page: " + DescribeDeviceOutcome(asked));
        // A failed question counts as no more pages: the batch ends, the cause is logged and the
        // application still gets success.
        more = more && asked.ok();
    }
    if (more) {
        stage_ = PageStage::Ready;
        state_ = SourceState::TransferReady;
    } else {
        pagesLeft_ = 0;
        state_ = SourceState::Enabled;
    }
    // PendingCount looks at state_, so it must come after the state has been chosen.
    pending->Count = PendingCount();
    pending->EOJ = 0;
    return Succeeded();
}

TwainReply DataSource::SetupMemory(TW_SETUPMEMXFER *setup)
{
    uint32_t row = 0;
    if (state_ == SourceState::TransferReady) {
        row = static_cast<uint32_t>(geometry_.bytesPerLine);
    } else {
        // Before the device has announced the page: the row the settings give.
        const int64_t width = settings_.frame.right - settings_.frame.left;
        // Eight inches at 300 dpi make 2400 pixels, 300 bytes at 1 bit each. The + 7 below rounds
        // a broken byte up: 2401 pixels take 301 bytes.
        const int64_t pixels = width * settings_.xResolution / kDeviceUnitsPerInch;
        row = static_cast<uint32_t>((pixels * BitDepthOf(settings_.pixelType) + 7) / 8);
    }
    // A row of 0 would divide by zero two lines on.
    row = std::max<uint32_t>(row, 1);
    setup->MinBufSize = row;
    setup->MaxBufSize = TWON_DONTCARE32;
    // The largest number of whole rows within 64 KB: a row of 7200 bytes gives 9 rows, 64800
    // bytes. A row of 70000 gives 0 rows, and max falls back to the single row.
    setup->Preferred = std::max(row, kPreferredStrip / row * row);
    return Succeeded();
}

// Describes the page from the settings the batch was enabled with and the geometry, not from
// settings_.
TwainReply DataSource::ImageInfo(TW_IMAGEINFO *info)
{
    const int32_t bits = BitDepthOf(batch_.pixelType);
    *info = TW_IMAGEINFO{};
    info->XResolution = Fix32Of(batch_.xResolution);
    info->YResolution = Fix32Of(batch_.yResolution);
    info->ImageWidth = geometry_.pixelsPerLine;
    info->ImageLength = geometry_.lines;
    info->SamplesPerPixel = batch_.pixelType == TWPT_RGB ? 3 : 1;
    // Colour fills three entries with 8; gray and black and white fill one with the full depth.
    // The others stay 0 from the clearing above.
    for (int i = 0; i < info->SamplesPerPixel; ++i)
        info->BitsPerSample[i] = static_cast<TW_INT16>(batch_.pixelType == TWPT_RGB ? 8 : bits);
    info->BitsPerPixel = static_cast<TW_INT16>(bits);
    info->Planar = TW_FALSE;
    info->PixelType = static_cast<TW_INT16>(batch_.pixelType);
    info->Compression = TWCP_NONE;
    return Succeeded();
}

bool DataSource::StartReadyPage(TwainReply *reply)
{
    // Cleared before the start and not again in ReadPage, so a cancel raised while the page starts
    // still stands when the read begins.
    cancelled_ = false;
    transferring_ = true;
    const DeviceOutcome started = device_.StartPage(firstPage_);
    transferring_ = false;
    // Cleared even when the start failed: a later start in this batch asks for a following page.
    firstPage_ = false;
    if (started.ok())
        return true;
    // A cancel moves to state 7 with the page done, so the application closes it with MSG_ENDXFER.
    if (started.result == TOLVEX_CANCELLED) {
        stage_ = PageStage::Done;
        state_ = SourceState::Transferring;
        *reply = Replied(TWRC_CANCEL);
        return false;
    }
    // A failure leaves state_ at 6, but the stage now refuses another transfer with TWCC_SEQERROR
    // until EndTransfer makes a new page ready.
    stage_ = PageStage::Failed;
    *reply = DeviceFailure(started);
    return false;
}

PageRead DataSource::ReadPage(const PageBytesSink &take)
{
    transferring_ = true;
    PageRead read = ReadStartedPage(device_, PageBytes(), take, cancelled_);
    transferring_ = false;
    if (read.end != PageReadEnd::Complete)
        device_.AbortTransfer();
    return read;
}

TwainReply DataSource::UnfinishedRead(const PageRead &read)
{
    if (read.end == PageReadEnd::Cancelled) {
        stage_ = PageStage::Done;
        state_ = SourceState::Transferring;
        return Replied(TWRC_CANCEL);
    }
    stage_ = PageStage::Failed;
    return DeviceFailure(read.outcome);
}

TwainReply DataSource::NativeTransfer(TW_HANDLE *image)
{
    // State 6 alone is not enough: it also holds after a failed page, which cannot be started
    // again.
    if (stage_ != PageStage::Ready)
        return Failed(TWCC_SEQERROR);
    NativeImage bitmap;
    bool outOfMemory = false;
    // Memory is taken before the device starts, so when it is short the page is still Ready and
    // can be asked for again.
    if (!bitmap.Begin(*memory_, geometry_, BitDepthOf(batch_.pixelType), batch_.xResolution,
                      batch_.yResolution, &outOfMemory, &detail_))
        return Failed(outOfMemory ? TWCC_LOWMEMORY : TWCC_OPERATIONERROR);
    TwainReply reply;
    if (!StartReadyPage(&reply))
        return reply;
    const PageRead read =
        ReadPage([&bitmap](const uint8_t *data, uint32_t size, std::string *problem) {
            return bitmap.Append(data, size, problem);
        });
    // The caller's handle stays untouched here; it is set only once the whole page is in the
    // bitmap.
    if (read.end != PageReadEnd::Complete)
        return UnfinishedRead(read);
    *image = bitmap.Release();
    stage_ = PageStage::Done;
    state_ = SourceState::Transferring;
    return Replied(TWRC_XFERDONE);
}

// The first call, in state 6, reads the whole page from the device into the spool and serves the
// first strip. Later calls, in state 7, serve from the spool alone. Each strip but the last
// returns TWRC_SUCCESS, the last TWRC_XFERDONE.
TwainReply DataSource::MemoryTransfer(TW_IMAGEMEMXFER *strip)
{
    const TW_MEMORY buffer = strip->Memory;
    const bool pointer = (buffer.Flags & TWMF_POINTER) != 0;
    const bool handle = (buffer.Flags & TWMF_HANDLE) != 0;
    // Exactly one of the two flags must be set, and the buffer must hold at least a row. Checked
    // before the start, so a bad buffer costs no page.
    if (buffer.TheMem == nullptr || pointer == handle ||
        buffer.Length < static_cast<TW_UINT32>(geometry_.bytesPerLine)) {
        detail_ = "the buffer of " + std::to_string(buffer.Length) + " bytes takes no row of " +
                  std::to_string(geometry_.bytesPerLine);
        return Failed(TWCC_BADVALUE);
    }
    if (state_ == SourceState::TransferReady) {
        if (stage_ != PageStage::Ready)
            return Failed(TWCC_SEQERROR);
        if (!strips_.Begin(SpoolPixelsOf(batch_.pixelType), geometry_, options_.spoolFolder,
                           &detail_))
            return Failed(TWCC_LOWMEMORY);
        TwainReply reply;
        if (!StartReadyPage(&reply))
            return reply;
        const PageRead read =
            ReadPage([this](const uint8_t *data, uint32_t size, std::string *problem) {
                return strips_.Append(data, size, problem);
            });
        if (read.end != PageReadEnd::Complete) {
            strips_.Discard();
            return UnfinishedRead(read);
        }
        strips_.StartServing();
        stage_ = PageStage::Spooled;
        state_ = SourceState::Transferring;
    } else if (stage_ != PageStage::Spooled || !strips_.serving()) {
        return Failed(TWCC_SEQERROR);
    }
    // With TWMF_HANDLE the field is a handle that must be locked first. A failed lock returns
    // before a strip is taken, so the same strip can be asked for again.
    uint8_t *out = static_cast<uint8_t *>(pointer ? buffer.TheMem : memory_->Lock(buffer.TheMem));
    if (out == nullptr)
        return Failed(TWCC_BADVALUE);
    StripServed served;
    const bool read = strips_.NextStrip(out, buffer.Length, &served, &detail_);
    // Unlocked before the result is looked at, so a failed strip does not leave the application's
    // memory locked.
    if (handle)
        memory_->Unlock(buffer.TheMem);
    if (!read) {
        strips_.Discard();
        stage_ = PageStage::Failed;
        return Failed(TWCC_OPERATIONERROR);
    }
    strip->Compression = TWCP_NONE;
    strip->BytesPerRow = static_cast<TW_UINT32>(geometry_.bytesPerLine);
    strip->Columns = static_cast<TW_UINT32>(geometry_.pixelsPerLine);
    strip->Rows = served.rows;
    strip->XOffset = 0;
    strip->YOffset = served.firstRow;
    strip->BytesWritten = served.bytes;
    if (!served.last)
        return Succeeded();
    strips_.Discard();
    // state_ stays at 7 until MSG_ENDXFER; another strip asked for before that gets TWCC_SEQERROR.
    stage_ = PageStage::Done;
    return Replied(TWRC_XFERDONE);
}

TwainReply DataSource::FileTransfer()
{
    if (stage_ != PageStage::Ready)
        return Failed(TWCC_SEQERROR);
    cancelled_ = false;
    transferring_ = true;
    // The name comes from settings_, not batch_: MSG_SET is allowed in state 6, so each page can
    // go to its own file.
    const DeviceOutcome written = device_.ScanPageToFile(settings_.fileName, firstPage_);
    transferring_ = false;
    firstPage_ = false;
    // A cancel can come back as some other error, so the flag counts too, but only when the write
    // failed. A page finished despite a late cancel is reported as done.
    if (written.result == TOLVEX_CANCELLED || (cancelled_ && !written.ok())) {
        stage_ = PageStage::Done;
        state_ = SourceState::Transferring;
        return Replied(TWRC_CANCEL);
    }
    if (!written.ok()) {
        stage_ = PageStage::Failed;
        return DeviceFailure(written);
    }
    stage_ = PageStage::Done;
    state_ = SourceState::Transferring;
    return Replied(TWRC_XFERDONE);
}
