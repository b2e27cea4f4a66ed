// tolvex boxes, documents, delete and jobs, and what the box commands share:
// the box password, the box selection and the failure lines.
#include "box_command.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include "Tolvex.h"
#include "error_text.h"
#include "exit_codes.h"
#include "json_text.h"
#include "library_block.h"
#include "password_prompt.h"
#include "terminal.h"
#include "terminal_text.h"
#include "wirelink.h"

namespace {

// The device's box description (HDDTWAINBOXINFOEX) and the layout of the
// parts the library passes through (docs/boxes.md).
constexpr size_t kBoxSize = sizeof(HDDTWAINBOXINFOEX);
constexpr size_t kBoxNameOffset = 4;
// The name starts at byte 4 and has 64 bytes, so it ends at byte 68, right where the protected
// flag sits.
constexpr size_t kBoxNameRoom = 64;
constexpr size_t kBoxTypeOffset = 259;
constexpr size_t kBoxProtectedOffset = 68;  // 1 when the box has a password
// The document information record (TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED counts them).
constexpr size_t kDocumentPagesOffset = 4;
constexpr size_t kDocumentWidthOffset = 8;  // 1/300 inch, as the height after it
constexpr size_t kDocumentHeightOffset = 10;
constexpr size_t kDocumentNameOffset = 12;
constexpr size_t kDocumentNameRoom = 52;
constexpr int32_t kCurrentJobFunction = 2;

// Builds the value byte by byte, lowest byte first, so neither the alignment of at nor the host's
// byte order matters: 05 01 00 00 gives 261. Each byte is widened before its shift, so a high top
// byte never shifts into the sign of an int.
uint32_t Field32(const unsigned char *at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The text at at, up to its zero or room bytes.
// The bytes of a text field up to its first NUL, at most room of them.
std::string TextBytes(const unsigned char *at, size_t room)
{
    // The room is tested before the byte is read, so a field filled to its last byte without a
    // zero is not read past its end.
    size_t length = 0;
    while (length < room && at[length] != 0)
        ++length;
    return std::string(reinterpret_cast<const char *>(at), length);
}

// For text lines on the terminal; the JSON output takes the plain bytes from TextBytes instead.
std::string TextField(const unsigned char *at, size_t room)
{
    return TerminalText(TextBytes(at, room));
}

}  // namespace

// Only the box and document errors listed here get a meaning. Null for the rest is what makes
// ReportBoxStepFailure fall back to the general failure line.
const char *BoxErrorMeaning(uint32_t error)
{
    switch (error) {
    case TOLVEX_ERR_NO_BOX:
    case TOLVEX_ERR_BOX_PASSWORD:
    case TOLVEX_ERR_NO_DOCUMENT:
    case TOLVEX_ERR_NO_PAGE:
    case TOLVEX_ERR_PAGE_RANGE:
    case TOLVEX_ERR_DOCUMENT_LOCKED:
        return ListedDeviceErrorMeaning(error);
    default:
        return nullptr;
    }
}

int ReportBoxStepFailure(const std::string &step, int32_t result, uint32_t deviceError)
{
    const char *meaning = BoxErrorMeaning(deviceError);
    // The box wording needs both the result TOLVEX_S_FALSE and a known device error; any other
    // combination keeps the line and exit code of ReportStepFailure.
    if (result != TOLVEX_S_FALSE || meaning == nullptr)
        return ReportStepFailure(step, result, deviceError);
    std::cerr << "tolvex: " << step << ": the device refused it (device error " << deviceError
              << ": " << meaning << ")\n";
    return kExitDeviceRefused;
}

bool GatherBoxPassword(const BoxOptions &options, std::string *password)
{
    // Cleared first, so true with an empty password means that none was given, which SelectBox
    // relies on.
    password->clear();
    // The variable wins over --box-password. Set but empty it still counts as set: the password is
    // empty and no prompt appears.
    if (const char *value = std::getenv("TOLVEX_BOX_PASSWORD")) {
        *password = value;
        return true;
    }
    if (!options.askPassword)
        return true;
    return ReadPasswordWithoutEcho("password for box " + std::to_string(options.box) + ": ",
                                   password);
}

int SelectBox(const BoxOptions &options, const std::string &password)
{
    uint32_t error = 0;
    // Without a password the call gets a null pointer and length 0, not a pointer to an empty
    // string. The number fits the cast, as the command line accepts only 0 to 2147483647.
    const int32_t result = SD_SetBoxNumber2(static_cast<int32_t>(options.box), &error,
                                            password.empty() ? nullptr : password.c_str(),
                                            static_cast<int32_t>(password.size()));
    if (result == TOLVEX_S_OK)
        return kExitSuccess;
    const int code =
        ReportBoxStepFailure("selecting box " + std::to_string(options.box), result, error);
    // The hint is for a selection tried without a password. When one was sent and refused, the
    // failure line above stands alone.
    if (result == TOLVEX_S_FALSE && error == TOLVEX_ERR_BOX_PASSWORD && password.empty())
        std::cerr << "tolvex: the box may need a password: set TOLVEX_BOX_PASSWORD or give "
                     "--box-password\n";
    return code;
}

int RunBoxes(const ConnectOptions &connect)
{
    // Listing needs no selected box and no password, so this connects by itself instead of through
    // WithBox and has to disconnect by itself too.
    const int connected = ConnectDevice(connect);
    if (connected != kExitSuccess)
        return connected;
    LibraryBlock block;
    int32_t size = 0;
    int32_t count = 0;
    uint32_t error = 0;
    const int32_t result = SD_GetBoxInfo2(block.slot(), &size, &count, &error);
    int code = kExitSuccess;
    if (result != TOLVEX_S_OK) {
        code = ReportBoxStepFailure("reading the boxes", result, error);
    } else {
        // Only whole descriptions within the block the device sent.
        const size_t boxes = size > 0 ? static_cast<size_t>(size) / kBoxSize : 0;
        std::vector<JsonObject> listed;
        // The bound comes from the size in bytes, not from count. The division rounds down, so a
        // block of two and a half descriptions lists two.
        for (size_t i = 0; i < boxes; ++i) {
            const unsigned char *box = block.bytes() + i * kBoxSize;
            if (connect.json) {
                JsonObject entry;
                // Widened from unsigned 32 bits, so a number above 2147483647 stays positive in
                // the JSON.
                entry.Add("number", int64_t{Field32(box)})
                    .Add("type", int64_t{box[kBoxTypeOffset]});
                const std::string name = TextBytes(box + kBoxNameOffset, kBoxNameRoom);
                // A box without a name gets an explicit null here, so each entry has the same
                // keys; the text line below just leaves the name out.
                if (name.empty())
                    entry.AddNull("name");
                else
                    entry.Add("name", name);
                entry.AddBool("protected", box[kBoxProtectedOffset] != 0);
                listed.push_back(entry);
                continue;
            }
            const std::string name = TextField(box + kBoxNameOffset, kBoxNameRoom);
            std::cout << "box " << Field32(box) << ": type "
                      << static_cast<int>(box[kBoxTypeOffset]);
            if (!name.empty())
                std::cout << ", \"" << name << "\"";
            if (box[kBoxProtectedOffset] != 0)
                std::cout << ", protected";
            std::cout << "\n";
        }
        if (connect.json)
            std::cout << JsonObject().Add("boxes", listed).str() << "\n";
        else
            std::cout << boxes << (boxes == 1 ? " box" : " boxes") << "\n";
    }
    // Reached after a failed read as well as after a listing, so each successful connect is paired
    // with one disconnect.
    SD_DisconnectDevice();
    return code;
}

int32_t ReadDocumentRecords(std::vector<DocumentRecord> *records, uint32_t *error)
{
    records->clear();
    LibraryBlock block;
    int32_t size = 0;
    int32_t count = 0;
    const int32_t result = SD_GetDocumentInformation2(TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED,
                                                      block.slot(), &size, &count, error);
    if (result != TOLVEX_S_OK)
        return result;
    // Each record's size follows from the block and the count; the ID
    // leads it, the page count and the name follow where the record holds
    // them.
    const size_t total = count > 0 ? static_cast<size_t>(count) : 0;
    // The record size is not fixed: 192 bytes for 3 documents make 64 each, just enough to hold
    // the name (12 + 52), while 100 bytes make 33, which hold the pages and the size but no name.
    // A count or size of zero or less gives 0 and avoids the division by zero.
    const size_t recordSize = total > 0 && size > 0 ? static_cast<size_t>(size) / total : 0;
    // Records under 4 bytes cannot hold an ID, so the loop does not run and the list stays empty
    // with a successful result. Since the division rounded down, i * recordSize plus one record
    // never passes size.
    for (size_t i = 0; recordSize >= 4 && i < total; ++i) {
        const unsigned char *at = block.bytes() + i * recordSize;
        DocumentRecord record;
        // IDs are signed: FF FF FF FF reads as -1. The --document option accepts negative numbers
        // to match.
        record.id = static_cast<int32_t>(Field32(at));
        // Two bytes, low one first: 2C 01 is 300 pages. In a shorter record pages keeps its -1,
        // which the callers tell apart from a count of 0.
        if (recordSize >= kDocumentPagesOffset + 2)
            record.pages = at[kDocumentPagesOffset] | at[kDocumentPagesOffset + 1] << 8;
        // Width and height are taken together or not at all. The bytes B0 09 are 2480, about 8.27
        // inches at 1/300 inch.
        if (recordSize >= kDocumentHeightOffset + 2) {
            record.width = at[kDocumentWidthOffset] | at[kDocumentWidthOffset + 1] << 8;
            record.height = at[kDocumentHeightOffset] | at[kDocumentHeightOffset + 1] << 8;
        }
        // The name is read only when its whole 52 bytes lie within the record; otherwise a long
        // name could run into the next record.
        if (recordSize >= kDocumentNameOffset + kDocumentNameRoom)
            record.name = TextBytes(at + kDocumentNameOffset, kDocumentNameRoom);
        records->push_back(record);
    }
    return result;
}

int RunDocuments(const ConnectOptions &connect, const BoxOptions &options)
{
    // WithBox runs the lambda before it returns, so capturing the options by reference is sound.
    // It also disconnects, so the lambda just returns its exit code.
    return WithBox(connect, options, [&connect, &options]() {
        std::vector<DocumentRecord> records;
        uint32_t error = 0;
        const int32_t result = ReadDocumentRecords(&records, &error);
        if (result != TOLVEX_S_OK)
            return ReportBoxStepFailure(
                "reading the documents of box " + std::to_string(options.box), result, error);
        if (connect.json) {
            std::vector<JsonObject> listed;
            for (const DocumentRecord &record : records) {
                JsonObject entry;
                entry.Add("id", int64_t{record.id});
                if (record.pages >= 0)
                    entry.Add("pages", int64_t{record.pages});
                else
                    entry.AddNull("pages");
                if (record.name.empty())
                    entry.AddNull("name");
                else
                    entry.Add("name", record.name);
                listed.push_back(entry);
            }
            std::cout << JsonObject().Add("box", options.box).Add("documents", listed).str()
                      << "\n";
            // The lambda's return type is deduced, so its returns must agree on int, the type
            // ReportBoxStepFailure gives; hence the cast.
            return static_cast<int>(kExitSuccess);
        }
        for (const DocumentRecord &record : records) {
            std::cout << "document " << record.id;
            if (record.pages >= 0)
                std::cout << ": " << record.pages << (record.pages == 1 ? " page" : " pages");
            // The record holds the device's raw bytes, so they pass through TerminalText here; the
            // JSON branch uses them as they are.
            if (!record.name.empty())
                std::cout << ", \"" << TerminalText(record.name) << "\"";
            std::cout << "\n";
        }
        const size_t shown = records.size();
        std::cout << shown << (shown == 1 ? " document" : " documents") << " in box " << options.box
                  << "\n";
        return static_cast<int>(kExitSuccess);
    });
}

int RunDelete(const ConnectOptions &connect, const BoxOptions &options)
{
    // The question comes before WithBox, so a refusal neither asks for a password nor connects to
    // the device.
    if (!options.yes) {
        if (!StandardInputIsTerminal()) {
            std::cerr << "tolvex: delete asks for confirmation on a terminal; give --yes to "
                         "delete without asking\n";
            return kExitUsage;
        }
        // The question goes to standard error, which keeps standard output for the result.
        std::cerr << "Delete document " << options.document << " in box " << options.box << " on "
                  << connect.host << "? [y/N] ";
        std::string answer;
        // Only these four spellings confirm. An empty line, end of input or even "Yes" deletes
        // nothing.
        if (!std::getline(std::cin, answer) ||
            (answer != "y" && answer != "Y" && answer != "yes" && answer != "YES")) {
            std::cerr << "tolvex: nothing deleted\n";
            // Declining is a choice, not a failure, so the exit code is success.
            return kExitSuccess;
        }
    }
    return WithBox(connect, options, [&options]() {
        uint32_t error = 0;
        const int32_t result = SD_DeleteDocument(static_cast<int32_t>(options.document), &error);
        if (result != TOLVEX_S_OK)
            return ReportBoxStepFailure("deleting document " + std::to_string(options.document),
                                        result, error);
        std::cout << "document " << options.document << " deleted from box " << options.box << "\n";
        return static_cast<int>(kExitSuccess);
    });
}

int RunJobs(const ConnectOptions &connect)
{
    const int connected = ConnectDevice(connect);
    if (connected != kExitSuccess)
        return connected;
    int code = kExitSuccess;
    // First the count alone (no records asked for, so a reply without a
    // count leaves 0), then the first job.
    int32_t count = 0;
    int32_t result = SD_GetActiveJob(kCurrentJobFunction, &count, nullptr);
    ACTIVEJOBINFO first = {};
    // A variable of its own for the second call, so whatever that call writes there leaves the
    // total in count intact for the output.
    int32_t one = 1;
    // Skipped when the first call failed or found no jobs; result then still holds the first
    // call's outcome, and the checks below serve both calls.
    if (result == TOLVEX_S_OK && count > 0)
        result = SD_GetActiveJob(kCurrentJobFunction, &one, &first);
    // Tested before the general failure, which would otherwise take the cancel too and report it
    // as a failed step.
    if (result == WL_CANCELLED) {
        std::cerr << "tolvex: cancelled\n";
        code = kExitCancelled;
    } else if (result != TOLVEX_S_OK) {
        // This call hands back no device error number, so 0 is passed.
        code = ReportStepFailure("reading the active jobs", result, 0);
    } else if (connect.json) {
        JsonObject jobs;
        // A negative count is shown as 0, in line with the text output, which calls anything up to
        // 0 no active jobs.
        jobs.Add("count", int64_t{count > 0 ? count : 0});
        if (count > 0)
            jobs.Add("first", JsonObject()
                                  .Add("id", int64_t{first.lJobID})
                                  .Add("page", int64_t{first.wPageNumber}));
        else
            jobs.AddNull("first");
        std::cout << jobs.str() << "\n";
    } else if (count <= 0) {
        std::cout << "no active jobs\n";
    } else {
        std::cout << "first job: ID " << first.lJobID << ", page " << first.wPageNumber << "\n";
        std::cout << count << (count == 1 ? " active job" : " active jobs") << "\n";
    }
    SD_DisconnectDevice();
    return code;
}
