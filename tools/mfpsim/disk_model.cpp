#include "disk_model.h"

#include <algorithm>

#include "command_table.h"
#include "tolvex_codes.h"
#include "page_answers.h"
#include "test_pattern.h"

namespace mfpsim {
namespace {

// Upload kinds.
constexpr int32_t kActiveJobsUpload = 302;

constexpr int32_t kMaxBoxResolution = 1200;

// Sizes and byte offsets of the uploaded records. The name fields end where the next thing begins:
// 4 + 64 = 68 in a box description, and 12 + 52 = 64 closes a document record, so a name's room
// cannot grow without moving what follows.
constexpr size_t kBoxDescriptionSize = 282;
constexpr size_t kBoxNameOffset = 4;
constexpr size_t kBoxNameRoom = 64;
constexpr size_t kBoxProtectedOffset = 68;
constexpr size_t kBoxDocumentsOffset = 69;
constexpr size_t kBoxTypeOffset = 259;
constexpr size_t kDocumentRecordSize = 64;
constexpr size_t kDocumentNameOffset = 12;
constexpr size_t kDocumentNameRoom = 52;
constexpr size_t kJobRecordSize = 599;
constexpr size_t kJobNameOffset = 4;
constexpr size_t kJobNameRoom = 32;
constexpr size_t kJobPageOffset = 554;

// Stores the low 16 bits, low byte first: 2550 (0x09F6) becomes F6 09. Higher bits are dropped,
// which is why BoxDescription clamps its document count before the call.
void Put16(std::string *bytes, size_t at, int32_t value)
{
    const auto field = static_cast<uint16_t>(value);
    (*bytes)[at] = static_cast<char>(field & 0xff);
    (*bytes)[at + 1] = static_cast<char>(field >> 8);
}

// Same byte order as Put16, over four bytes. The string must already reach past at + 3, since
// nothing here makes it grow.
void Put32(std::string *bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// text cut to room - 1 bytes, so a zero always ends it.
void PutText(std::string *bytes, size_t at, size_t room, const std::string &text)
{
    // The closing zero is not written here: it is already in the zero-filled record the callers
    // pass. A room of 64 takes at most 63 bytes of text; a room of 0 would wrap round to a huge
    // limit.
    const size_t length = std::min(text.size(), room - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length),
              bytes->begin() + static_cast<std::ptrdiff_t>(at));
}

// The first box with the number wins if the scenario repeats one. The pointer leads into
// disk.boxes and holds only while that vector is unchanged.
const StoredBox *FindBox(const DiskContents &disk, uint32_t number)
{
    for (const StoredBox &box : disk.boxes) {
        if (box.number == number)
            return &box;
    }
    return nullptr;
}

// Casting const away is legitimate because disk itself came in as non-const. Only the deletion
// needs this form.
StoredBox *FindBox(DiskContents &disk, uint32_t number)
{
    return const_cast<StoredBox *>(FindBox(static_cast<const DiskContents &>(disk), number));
}

const StoredDocument *FindDocument(const StoredBox &box, int32_t id)
{
    for (const StoredDocument &document : box.documents) {
        if (document.id == id)
            return &document;
    }
    return nullptr;
}

// A refusal is acknowledgement 0 together with the error to push.
DiskModel::Outcome Refused(int32_t error)
{
    return DiskModel::Outcome{0, error};
}

const DiskModel::Outcome kAccepted{1, std::nullopt};

}  // namespace

// Bytes that no field covers stay zero from the initial fill.
std::string BoxDescription(const StoredBox &box)
{
    std::string bytes(kBoxDescriptionSize, '\0');
    Put32(&bytes, 0, box.number);
    PutText(&bytes, kBoxNameOffset, kBoxNameRoom, box.name);
    bytes[kBoxProtectedOffset] = box.password ? '\x01' : '\0';
    // The count sits at an odd offset, right behind the one-byte password flag, and Put16 writes
    // it byte by byte. Without the clamp 70000 documents would be reported as 4464.
    Put16(&bytes, kBoxDocumentsOffset,
          static_cast<int32_t>(std::min<size_t>(box.documents.size(), 65535)));
    bytes[kBoxTypeOffset] = static_cast<char>(box.type);
    return bytes;
}

// Four 16-bit fields at 4, 6, 8 and 10 fill the space between the 32-bit id and the name at 12.
std::string DocumentRecord(const StoredDocument &document)
{
    std::string bytes(kDocumentRecordSize, '\0');
    Put32(&bytes, 0, static_cast<uint32_t>(document.id));
    Put16(&bytes, 4, document.pages);
    Put16(&bytes, 6, document.bitsPerPixel);
    Put16(&bytes, 8, document.width);
    Put16(&bytes, 10, document.height);
    PutText(&bytes, kDocumentNameOffset, kDocumentNameRoom, document.name);
    return bytes;
}

// The name field ends at byte 36 and the page follows only at 554; the bytes between them and
// after the page stay zero.
std::string ActiveJobRecord(const ActiveJob &job)
{
    std::string bytes(kJobRecordSize, '\0');
    Put32(&bytes, 0, static_cast<uint32_t>(job.id));
    PutText(&bytes, kJobNameOffset, kJobNameRoom, job.name);
    Put16(&bytes, kJobPageOffset, job.page);
    return bytes;
}

// Asks for the credential form with the same arguments as the password check in Command. The two
// calls must stay alike, or this would announce a challenge for a form that Command does not
// check.
bool DiskModel::NeedsChallenge(const Request &request, int32_t interfaceMajor, bool tls)
{
    return request.code == XCMD_BOX_NUMBER_WITH_PASSWORD &&
           FormNeedsChallenge(ExpectedCredentialForm(LoginKind::User, interfaceMajor, tls, 0));
}

// Looks up with find rather than operator[], so an inquiry on a connection that selected nothing
// adds no entry to the map.
const DiskModel::Selection *DiskModel::SelectionOf(uint64_t connection) const
{
    const auto found = selections_.find(connection);
    return found == selections_.end() ? nullptr : &found->second;
}

// Gives a value from a successful page selection on, even after every selected page was sent,
// because fetching outlasts the page list. Each direction falls back to the document's resolution
// by itself: with 100 in the document and only X set to 300, the page is 300 by 100.
std::optional<PageGeometry> DiskModel::FetchGeometry(const DiskContents &disk,
                                                     uint64_t connection) const
{
    const Selection *selection = SelectionOf(connection);
    if (selection == nullptr || !selection->fetching || !selection->box || !selection->document)
        return std::nullopt;
    const StoredBox *box = FindBox(disk, *selection->box);
    const StoredDocument *document = box ? FindDocument(*box, *selection->document) : nullptr;
    // Another connection may have deleted the document since it was selected here; a deletion
    // clears only the selection of the connection that asked for it.
    if (document == nullptr)
        return std::nullopt;
    return GeometryOf(
        document->width, document->height, selection->xResolution.value_or(document->resolution),
        selection->yResolution.value_or(document->resolution), document->bitsPerPixel);
}

std::optional<DiskModel::Outcome> DiskModel::Command(const Request &request, DiskContents &disk,
                                                     const ConnectionInfo &connection,
                                                     int32_t interfaceMajor,
                                                     const std::optional<Challenge> &challenge,
                                                     const ScanningModel &scanning)
{
    const int32_t value = request.value.value_or(0);
    switch (request.code) {
    case XCMD_BOX_NUMBER:
    case XCMD_BOX_NUMBER_WITH_PASSWORD: {
        Selection &selection = selections_[connection.number];
        const Selection kept = selection;
        selection = Selection{};
        // The box group's settings last for the connection.
        selection.xResolution = kept.xResolution;
        selection.yResolution = kept.yResolution;
        const StoredBox *box = FindBox(disk, static_cast<uint32_t>(value));
        if (box == nullptr)
            return Refused(TOLVEX_ERR_NO_BOX);
        if (box->password) {
            if (request.code == XCMD_BOX_NUMBER)
                return Refused(TOLVEX_ERR_BOX_PASSWORD);
            const CredentialForm form =
                ExpectedCredentialForm(LoginKind::User, interfaceMajor, connection.tls, 0);
            if (!CredentialMatches(form, request.data, *box->password, challenge))
                return Refused(TOLVEX_ERR_BOX_PASSWORD);
        }
        selection.box = box->number;
        return kAccepted;
    }
    case XCMD_DOCUMENT_ID: {
        Selection &selection = selections_[connection.number];
        selection.document.reset();
        selection.pages.clear();
        selection.fetching = false;
        const StoredBox *box = selection.box ? FindBox(disk, *selection.box) : nullptr;
        if (box == nullptr)
            return Refused(TOLVEX_ERR_NO_BOX);
        if (FindDocument(*box, value) == nullptr)
            return Refused(TOLVEX_ERR_NO_DOCUMENT);
        selection.document = value;
        return kAccepted;
    }
    case XCMD_PAGE_NUMBER:
    case XCMD_PAGE_RANGE: {
        Selection &selection = selections_[connection.number];
        selection.pages.clear();
        selection.fetching = false;
        const StoredBox *box = selection.box ? FindBox(disk, *selection.box) : nullptr;
        if (box == nullptr)
            return Refused(TOLVEX_ERR_NO_BOX);
        const StoredDocument *document =
            selection.document ? FindDocument(*box, *selection.document) : nullptr;
        if (document == nullptr)
            return Refused(TOLVEX_ERR_NO_DOCUMENT);
        const int32_t first = value;
        const int32_t last = request.code == XCMD_PAGE_RANGE ? request.endValue.value_or(0) : value;
        if (first < 1 || last < first)
            return Refused(request.code == XCMD_PAGE_RANGE ? TOLVEX_ERR_PAGE_RANGE
                                                           : TOLVEX_ERR_NO_PAGE);
        if (last > document->pages)
            return Refused(TOLVEX_ERR_NO_PAGE);
        for (int32_t page = first; page <= last; ++page)
            selection.pages.push_back(page);
        selection.fetching = true;
        return kAccepted;
    }
    case XCMD_DELETE_DOCUMENT: {
        Selection &selection = selections_[connection.number];
        StoredBox *box = selection.box ? FindBox(disk, *selection.box) : nullptr;
        if (box == nullptr)
            return Refused(TOLVEX_ERR_NO_BOX);
        const auto found = std::find_if(box->documents.begin(), box->documents.end(),
                                        [value](const StoredDocument &d) { return d.id == value; });
        if (found == box->documents.end())
            return Refused(TOLVEX_ERR_NO_DOCUMENT);
        if (found->locked)
            return Refused(TOLVEX_ERR_DOCUMENT_LOCKED);
        box->documents.erase(found);
        if (selection.document && *selection.document == value) {
            selection.document.reset();
            selection.pages.clear();
            selection.fetching = false;
        }
        return kAccepted;
    }
    case XCMD_X_RESOLUTION:
    case XCMD_Y_RESOLUTION: {
        if (value < 1 || value > kMaxBoxResolution)
            return Refused(TOLVEX_ERR_NO_PAGE);
        Selection &selection = selections_[connection.number];
        (request.code == XCMD_X_RESOLUTION ? selection.xResolution : selection.yResolution) = value;
        return kAccepted;
    }
    case XCMD_COMPRESSION:
    case XCMD_FILE_FORMAT:
        // Accepted; stored pages go out as uncompressed rows whatever they say.
        return kAccepted;
    case XCMD_START_SCAN: {
        const std::optional<PageGeometry> geometry = FetchGeometry(disk, connection.number);
        if (!geometry)
            return std::nullopt;  // no pages selected: the scanner's page
        Selection &selection = selections_[connection.number];
        if (selection.pages.empty()) {
            // Every selected page went out: the transfer ends at once.
            stream_ = std::make_unique<ImageStream>(
                std::vector<ImageStream::Page>{ImageStream::Page{PageGeometry(), std::nullopt}},
                true, scanning.frameSize);
            return Outcome{std::nullopt, TOLVEX_ERR_NO_PAGE};
        }
        selection.pages.erase(selection.pages.begin());
        ImageStream::Page page{*geometry, std::nullopt};
        ++pagesSent_;
        for (const ScheduledPageFault &scheduled : scanning.pageFaults) {
            if (scheduled.page == pagesSent_)
                page.fault = scheduled.fault;
        }
        stream_ = std::make_unique<ImageStream>(std::vector<ImageStream::Page>{page}, true,
                                                scanning.frameSize);
        return Outcome{};
    }
    default:
        return std::nullopt;
    }
}

// The box count needs no selection; the other answers require selected pages.
std::optional<InquiryAnswer> DiskModel::Inquiry(uint32_t code, const DiskContents &disk,
                                                uint64_t connection) const
{
    if (code == XCMD_NUMBER_OF_BOXES)
        return NumberAnswer(static_cast<int64_t>(disk.boxes.size()));
    const std::optional<PageGeometry> geometry = FetchGeometry(disk, connection);
    if (!geometry)
        return std::nullopt;
    // SelectionOf cannot be null here, since FetchGeometry found a selection for this connection.
    const bool pageLeft = !SelectionOf(connection)->pages.empty();
    if (code == XCMD_EXIST_NEXT_PAGE)
        return NumberAnswer(pageLeft ? 1 : 0);
    return PageInquiry(code, *geometry, pageLeft);
}

std::optional<DiskModel::Upload> DiskModel::UploadRecord(int32_t kind,
                                                         std::optional<int32_t> argument,
                                                         const DiskContents &disk,
                                                         uint64_t connection) const
{
    Upload upload;
    if (kind == kActiveJobsUpload && argument) {
        // Every function gets the whole list; the library reads the first.
        for (const ActiveJob &job : disk.activeJobs)
            upload.bytes += ActiveJobRecord(job);
        upload.counted = true;
        upload.count = static_cast<int32_t>(disk.activeJobs.size());
        return upload;
    }
    if (argument)
        return std::nullopt;
    if (kind == TOLVEX_UPLOAD_BOX_INFO) {
        for (const StoredBox &box : disk.boxes)
            upload.bytes += BoxDescription(box);
        upload.counted = true;
        upload.count = static_cast<int32_t>(disk.boxes.size());
        return upload;
    }
    if (kind == TOLVEX_UPLOAD_DOCUMENT_INFO || kind == TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED) {
        const Selection *selection = SelectionOf(connection);
        const StoredBox *box =
            selection != nullptr && selection->box ? FindBox(disk, *selection->box) : nullptr;
        if (box == nullptr) {
            upload.supported = false;
            upload.error = TOLVEX_ERR_NO_BOX;
            return upload;
        }
        for (const StoredDocument &document : box->documents)
            upload.bytes += DocumentRecord(document);
        upload.counted = kind == TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED;
        upload.count = static_cast<int32_t>(box->documents.size());
        return upload;
    }
    if (kind == TOLVEX_UPLOAD_SCAN_IMAGE_INFO) {
        const std::optional<PageGeometry> geometry = FetchGeometry(disk, connection);
        if (!geometry)
            return std::nullopt;
        upload.bytes = ImageInformationRecord(*geometry);
        return upload;
    }
    return std::nullopt;
}

}  // namespace mfpsim
