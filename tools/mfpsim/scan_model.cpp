/*
 * Plays the scanner side of the device. Command checks settings against the capability record and
 * stores them, while the start commands take pages from the flatbed or the feeder and build an
 * image stream that waits for TakeStream. Inquiry reads the same settings and page counters
 * without changing them. Geometry is worked out from the settings on request, and a page keeps the
 * geometry of the moment its transfer began, so settings must come before the start. Document data
 * likewise has to precede the send command that uses up its selection.
 */
#include "scan_model.h"

#include <limits>

#include "command_table.h"
#include "tolvex_codes.h"
#include "page_answers.h"

namespace mfpsim {
namespace {

// Twelve 16-bit fields; ApplyRecord compares the length with this before Field16 indexes into the
// string, since Field16 checks nothing itself.
constexpr size_t kScanParametersSize = 24;
constexpr size_t kDocumentDataSize = 10;

// Data type (code 25) -> pixel class.
std::optional<int32_t> PixelClassOfDataType(int32_t dataType)
{
    switch (dataType) {
    case 0:
        return 0;
    case 4:
        return 1;
    case 5:
        return 2;
    default:
        return std::nullopt;
    }
}

// The bits per pixel the device delivers for a class: 1, 8 or 24 only.
int32_t BitsOfClass(int32_t pixelClass)
{
    // There is no range check here: a class other than 0 and 1 gives 24, so ApplyRecord calls this
    // only after PixelClassOk has passed the class.
    return pixelClass == 0 ? 1 : pixelClass == 1 ? 8 : 24;
}

bool InRange(int32_t value, int16_t low, int16_t high)
{
    return value >= low && value <= high;
}

// The unsigned cast keeps a set bit 15 from spreading as a sign during the shift. With bits 5 and
// bit 2, 5 >> 2 is 1, so the answer is true. The bounds come first because a negative shift count
// is undefined.
bool BitSet(int16_t bits, int32_t bit)
{
    return bit >= 0 && bit < 16 && (static_cast<uint16_t>(bits) >> bit & 1u) != 0;
}

// Compression modes 0, 129, 130, 131 are bits 0 to 3 of the capability.
std::optional<int32_t> CompressionBit(int32_t mode)
{
    if (mode == 0)
        return 0;
    // Mode 130 gives bit 2, for example. A mode without a bit, such as 128, is refused by
    // CompressionOk even when the device reports no capabilities.
    if (mode >= 129 && mode <= 131)
        return mode - 128;
    return std::nullopt;
}

bool ResolutionOk(int32_t value, const std::optional<CapabilityRecord> &caps, size_t minField,
                  size_t maxField)
{
    // Zero and negative resolutions are refused with or without a capability record; only the
    // upper and lower limits depend on it.
    if (value <= 0)
        return false;
    return !caps || InRange(value, (*caps)[minField], (*caps)[maxField]);
}

bool PixelClassOk(int32_t pixelClass, const std::optional<CapabilityRecord> &caps)
{
    return pixelClass >= 0 && pixelClass <= 2 &&
           (!caps || BitSet((*caps)[kCapColorTypes], pixelClass));
}

bool CompressionOk(int32_t mode, const std::optional<CapabilityRecord> &caps)
{
    const std::optional<int32_t> bit = CompressionBit(mode);
    return bit && (!caps || BitSet((*caps)[kCapCompressions], *bit));
}

bool DuplexOk(int32_t duplex, const std::optional<CapabilityRecord> &caps)
{
    // Single-sided is accepted whatever the capabilities say, 1 needs a positive duplex capability
    // when there is a record, and other values are refused.
    return duplex == 0 || (duplex == 1 && (!caps || (*caps)[kCapDuplex] > 0));
}

bool LdaOk(int32_t lda, const std::optional<CapabilityRecord> &caps)
{
    return !caps || InRange(lda, (*caps)[kCapMinLda], (*caps)[kCapMaxLda]);
}

bool ScanModeOk(int32_t mode, const std::optional<CapabilityRecord> &caps)
{
    return mode >= 0 && mode <= 8 && (!caps || BitSet((*caps)[kCapScanModes], mode));
}

// Reads the 16-bit little-endian field at a field index, not a byte offset: bytes 2C 01 give 300
// and FF FF give -1. The casts to uint8_t stop a negative char from filling the high byte. The
// caller must have checked the length.
int16_t Field16(const std::string &bytes, size_t index)
{
    const auto low = static_cast<uint8_t>(bytes[2 * index]);
    const auto high = static_cast<uint8_t>(bytes[2 * index + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

}  // namespace

PageGeometry ScanModel::Geometry() const
{
    return GeometryOf(settings_.width, settings_.height, settings_.xResolution,
                      settings_.yResolution, settings_.bitsPerPixel);
}

// A setting is stored only after its check has passed, so a refused value leaves the old one in
// force.
bool ScanModel::ApplySetting(uint32_t code, int32_t value,
                             const std::optional<CapabilityRecord> &caps)
{
    ScanSettings &s = settings_;
    switch (code) {
    case CMD_X_RESOLUTION:
        if (!ResolutionOk(value, caps, kCapMinXResolution, kCapMaxXResolution))
            return false;
        s.xResolution = value;
        return true;
    case CMD_Y_RESOLUTION:
        if (!ResolutionOk(value, caps, kCapMinYResolution, kCapMaxYResolution))
            return false;
        s.yResolution = value;
        return true;
    case CMD_DATA_TYPE: {
        // Data type 4 maps to class 1, which needs bit 1 of the colour capability, and stores a
        // depth of 8. Class and depth change together so that the geometry never mixes two
        // classes.
        const std::optional<int32_t> pixelClass = PixelClassOfDataType(value);
        if (!pixelClass || !PixelClassOk(*pixelClass, caps))
            return false;
        s.pixelClass = *pixelClass;
        s.bitsPerPixel = BitsOfClass(*pixelClass);
        return true;
    }
    // Nothing is stored, because the depth follows the class. After data type 5 only 24 is
    // accepted, so the data type has to be sent first.
    case CMD_BITS_PER_PIXEL:
        // Only the width that the class delivers: 1, 8 or 24.
        return value == BitsOfClass(s.pixelClass);
    case CMD_COMPRESSION_MODE:
        if (!CompressionOk(value, caps))
            return false;
        s.compression = value;
        return true;
    case XCMD_DUPLEX:
        if (!DuplexOk(value, caps))
            return false;
        s.duplex = value;
        return true;
    case XCMD_LOW_DENSITY_ADJUSTMENT:
        if (!LdaOk(value, caps))
            return false;
        s.lda = value;
        return true;
    case XCMD_SCAN_MODE:
        if (!ScanModeOk(value, caps))
            return false;
        s.scanMode = value;
        return true;
    // This case and the next three take any value, as ApplyRecord does for the same fields.
    case XCMD_FEED_DIRECTION:
        s.feedDirection = value;
        return true;
    case XCMD_BINDING:
        s.binding = value;
        return true;
    case XCMD_SCAN_TYPE:
        s.scanType = value;
        return true;
    case XCMD_PAPER_SIZE_CODE:
        s.paperSizeCode = value;
        return true;
    default:
        return false;
    }
}

std::optional<int32_t> ScanModel::ApplyRecord(const std::string &bytes,
                                              const std::optional<CapabilityRecord> &caps)
{
    if (bytes.size() != kScanParametersSize)
        return TOLVEX_ERR_SCAN_REFUSED;  // a record of another length
    int32_t f[12];
    for (size_t i = 0; i < 12; ++i)
        f[i] = Field16(bytes, i);
    // Field order: X and Y resolution, pixel class, bit depth, compression,
    // duplex, LDA, feed direction, binding, scan type, scan mode, paper size.
    const bool depthOk = (f[2] == 0 && f[3] == 1) || (f[2] == 1 && f[3] == 8) ||
                         (f[2] == 2 && (f[3] == 8 || f[3] == 24));
    // The order must match f, since the index of a failed check becomes the offset of its error
    // number.
    const bool ok[12] = {
        ResolutionOk(f[0], caps, kCapMinXResolution, kCapMaxXResolution),
        ResolutionOk(f[1], caps, kCapMinYResolution, kCapMaxYResolution),
        PixelClassOk(f[2], caps),
        depthOk,
        CompressionOk(f[4], caps),
        DuplexOk(f[5], caps),
        LdaOk(f[6], caps),
        true,
        true,
        true,
        ScanModeOk(f[10], caps),
        true,
    };
    // The lowest failing field decides the error: a duplex value of 2 in field 5 gives the base
    // number plus 5, unless an earlier field fails too. All checks finish before the first setting
    // is written.
    for (int32_t i = 0; i < 12; ++i) {
        if (!ok[i])
            return TOLVEX_ERR_PARAM_X_RESOLUTION + i;  // nothing of the record is taken
    }
    ScanSettings &s = settings_;
    s.xResolution = f[0];
    s.yResolution = f[1];
    s.pixelClass = f[2];
    // The depth is derived from the class, not copied from f[3]: class 2 sent with depth 8 is
    // accepted and stored as 24.
    s.bitsPerPixel = BitsOfClass(f[2]);
    s.compression = f[4];
    s.duplex = f[5];
    s.lda = f[6];
    s.feedDirection = f[7];
    s.binding = f[8];
    s.scanType = f[9];
    s.scanMode = f[10];
    // Field16 returned a signed value; the cast restores codes above 32767, so FF FF is stored as
    // 65535 and not -1.
    s.paperSizeCode = static_cast<uint16_t>(f[11]);
    return std::nullopt;
}

bool ScanModel::PageLeft(const ScanningModel &model) const
{
    // The flatbed has a page at every call, so a loop over PageLeft needs its own stop when there
    // is no feeder.
    return !model.feeder || backSidePending_ || sheetsLeft_ > 0;
}

// Call only after PageLeft returned true, or the sheet count goes below zero. With one sheet and
// duplex 1, the first call drops the count to 0 and marks the back side, PageLeft stays true, and
// the second call clears the mark: two pages from one sheet.
void ScanModel::TakePage(const ScanningModel &model)
{
    if (!model.feeder)
        return;
    if (backSidePending_) {
        backSidePending_ = false;
        return;
    }
    --sheetsLeft_;
    backSidePending_ = settings_.duplex == 1;
}

// Replaces a transfer that was not yet taken. It does not touch the sheet count, so callers that
// scan paper run TakePage themselves.
void ScanModel::StartTransfer(const ScanningModel &model, int32_t count, bool endEachPage)
{
    std::vector<ImageStream::Page> pages;
    for (int32_t i = 0; i < count; ++i) {
        ImageStream::Page page;
        page.geometry = Geometry();
        ++pagesSent_;
        // pagesSent_ runs on across transfers: after a transfer of two pages, a fault for page 3
        // hits the first page of the next one. If several entries name the same page, the last one
        // wins.
        for (const ScheduledPageFault &scheduled : model.pageFaults) {
            if (scheduled.page == pagesSent_)
                page.fault = scheduled.fault;
        }
        pages.push_back(page);
    }
    stream_ = std::make_unique<ImageStream>(std::move(pages), endEachPage, model.frameSize);
}

std::optional<ScanModel::Outcome> ScanModel::Command(const Request &request,
                                                     const ScanningModel &model,
                                                     const std::optional<CapabilityRecord> &caps)
{
    const int32_t value = request.value.value_or(0);
    Outcome accepted{1, std::nullopt};
    switch (request.code) {
    // Drops the document selection and the waiting transfer, but keeps the settings, the remaining
    // sheets and the job registration.
    case CMD_RESET:
        documentPages_ = 0;
        stream_.reset();
        return Outcome{};
    case CMD_AREA_LEFT:
        settings_.left = value;
        return Outcome{};
    case CMD_AREA_TOP:
        settings_.top = value;
        return Outcome{};
    case CMD_AREA_WIDTH:
        settings_.width = value;
        return Outcome{};
    case CMD_AREA_HEIGHT:
        settings_.height = value;
        return Outcome{};
    case CMD_X_RESOLUTION:
    case CMD_Y_RESOLUTION:
    case CMD_DATA_TYPE:
    case CMD_BITS_PER_PIXEL:
    case CMD_COMPRESSION_MODE:
    case XCMD_DUPLEX:
    case XCMD_LOW_DENSITY_ADJUSTMENT:
    case XCMD_FEED_DIRECTION:
    case XCMD_BINDING:
    case XCMD_SCAN_MODE:
    case XCMD_SCAN_TYPE:
    case XCMD_PAPER_SIZE_CODE:
        if (ApplySetting(request.code, value, caps))
            return accepted;
        return Outcome{0, model.refusalError};
    case XCMD_SCAN_PARAMETERS: {
        const std::optional<int32_t> error = ApplyRecord(request.data, caps);
        if (!error)
            return accepted;
        return Outcome{0, *error};
    }
    case XCMD_START_SCAN:
    case XCMD_SEND_SCAN_DATA:
        // A selected document goes before paper and uses no sheets. Clearing the count makes the
        // selection good for one send, after which the same command scans a page again.
        if (request.code == XCMD_SEND_SCAN_DATA && documentPages_ > 0) {
            // The document that document data selected, as one transfer.
            StartTransfer(model, documentPages_, false);
            documentPages_ = 0;
            return Outcome{};
        }
        if (!PageLeft(model)) {
            // No page: the transfer ends at once, and the error says why.
            stream_ = std::make_unique<ImageStream>(
                std::vector<ImageStream::Page>{ImageStream::Page{PageGeometry(), std::nullopt}},
                true, model.frameSize);
            return Outcome{std::nullopt, model.emptyError};
        }
        TakePage(model);
        StartTransfer(model, 1, true);
        return Outcome{};
    case CMD_START_SCAN_ALL: {
        if (!PageLeft(model))
            return Outcome{0, model.emptyError};
        int32_t count = 0;
        // The count test ends the flatbed case after one page. On the feeder, three sheets with
        // duplex 1 give six pages in one transfer.
        while (PageLeft(model) && (model.feeder || count == 0)) {
            TakePage(model);
            ++count;
        }
        StartTransfer(model, count, true);
        return accepted;
    }
    case XCMD_SCAN_JOB:
        // 0 registers the host's job, 1 unregisters it.
        jobRegistered_ = value == 0;
        return accepted;
    case XCMD_START_PUSH_SCAN:
        if (!jobRegistered_)
            return Outcome{0, TOLVEX_ERR_NO_JOB};
        return accepted;
    case XCMD_SCAN_DOC_DATA: {
        // Document data the device cannot give: the number of the document
        // commands' lists that every one of them passes on.
        if (request.data.size() != kDocumentDataSize)
            return Outcome{0, TOLVEX_ERR_NO_BOX};
        const auto startPage = static_cast<uint16_t>(Field16(request.data, 2));
        const auto endPage = static_cast<uint16_t>(Field16(request.data, 3));
        // Pages 2 to 4 count as three. A reversed range gives 0 here instead of wrapping around in
        // unsigned arithmetic.
        const uint64_t bytes =
            PageBytes(Geometry()) * (endPage >= startPage ? endPage - startPage + 1u : 0u);
        // The byte total must fit the signed 32-bit acknowledgement, which sets the upper limit.
        if (startPage == 0 || endPage < startPage || bytes == 0 ||
            bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return Outcome{0, TOLVEX_ERR_NO_BOX};
        // Reached only when all checks pass, so a refused request leaves an earlier selection in
        // place.
        documentPages_ = endPage - startPage + 1;
        // The acknowledgement carries the byte count of the document.
        return Outcome{static_cast<int32_t>(bytes), std::nullopt};
    }
    default:
        return std::nullopt;
    }
}

std::optional<InquiryAnswer> ScanModel::Inquiry(uint32_t code, const ScanningModel &model) const
{
    switch (code) {
    case XCMD_EXIST_NEXT_PAGE:
        // Unlike PageLeft, this answers 0 for the flatbed. While the back of the last sheet is
        // pending it answers 1, though the paper inquiry below already answers 0.
        return NumberAnswer(model.feeder && (backSidePending_ || sheetsLeft_ > 0) ? 1 : 0);
    case CMD_ADF_PAPER:
        return NumberAnswer(model.feeder && sheetsLeft_ > 0 ? 1 : 0);
    default:
        return PageInquiry(code, Geometry(), PageLeft(model));
    }
}

std::string ScanModel::ImageInformation() const
{
    return ImageInformationRecord(Geometry());
}

}  // namespace mfpsim
