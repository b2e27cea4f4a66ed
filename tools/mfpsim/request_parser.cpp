#include "request_parser.h"

#include <string_view>
#include <vector>

#include "command_escape.h"
#include "command_table.h"
#include "reply_check.h"

namespace mfpsim {
namespace {

// Commands followed by bytes whose count one of their numbers carries.
struct TrailingBytesRule {
    uint32_t code;
    char countField;         // '#' or '$'
    bool minusOneMeansNone;  // the logouts: '#' = -1 and no bytes
};
constexpr TrailingBytesRule kTrailingBytes[] = {
    {XCMD_USER_LOGIN, '#', true},                 // user login "*w#L"
    {XCMD_ACCOUNT_LOGIN, '#', true},              // account login "*w#A"
    {XCMD_ADMIN_LOGIN, '#', true},                // administrator login "*w#M"
    {XCMD_BOX_NUMBER_WITH_PASSWORD, '$', false},  // box with password "*h#p$B"
    {XCMD_SCAN_DOC_DATA, '#', false},             // scan document data "*h#G"
    {XCMD_SCAN_PARAMETERS, '#', false},           // scan parameters "*z#G"
};

// Rows that share a template: the code the library's operations use wins.
//   "*w#A": 1005 and 1018 -> 1018 (account login)
//   inquiry "20102R": 1005 and 1014 -> 1014 (user login)
//   inquiry "20200E": 1010 and 1011 -> 1011 (rotation angle)
//   inquiry "21100R": 1021 and 1022 -> 1021 (box number)
//   inquiry "21102R": 1024 and 1025 -> 1024 (page number)
constexpr uint32_t kPreferredCodes[] = {XCMD_ACCOUNT_LOGIN, XCMD_USER_LOGIN, XCMD_ROTATE_ANGLE,
                                        XCMD_BOX_NUMBER, XCMD_PAGE_NUMBER};

const TrailingBytesRule *TrailingBytesOf(uint32_t code)
{
    for (const TrailingBytesRule &rule : kTrailingBytes) {
        if (rule.code == code)
            return &rule;
    }
    return nullptr;
}

const std::vector<uint32_t> &Codes()
{
    static const std::vector<uint32_t> codes = SD_AllCommandCodes();
    return codes;
}

uint32_t PreferredOf(const std::vector<uint32_t> &candidates)
{
    for (uint32_t preferred : kPreferredCodes) {
        for (uint32_t code : candidates) {
            if (code == preferred)
                return code;
        }
    }
    return candidates.front();
}

// Reads an optional '-' and at least one decimal digit at text[*pos] into
// *value. False, *pos unchanged, when there is no digit or the number does
// not fit a signed 32-bit value.
bool ReadNumber(std::string_view text, size_t *pos, int32_t *value)
{
    size_t p = *pos;
    const bool negative = p < text.size() && text[p] == '-';
    if (negative)
        ++p;
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t magnitude = 0;
    const size_t firstDigit = p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[p] - '0');
        if (magnitude > limit)
            return false;
        ++p;
    }
    if (p == firstDigit)
        return false;
    *value = static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                           : static_cast<int64_t>(magnitude));
    *pos = p;
    return true;
}

// Matches text (behind ESC) against code's command template and the bytes
// that the row carries behind it. Fills request on a match.
bool MatchCommand(uint32_t code, std::string_view text, Request *request)
{
    const SCL_TABLE *row = SD_FindCommandRow(code);
    if (row == nullptr || row->command[0] == 0)
        return false;
    Request match;
    match.type = RequestType::Command;
    match.code = code;
    size_t pos = 0;
    for (const char *t = row->command; *t != 0; ++t) {
        if (*t == '#' || *t == '$') {
            int32_t number = 0;
            if (!ReadNumber(text, &pos, &number))
                return false;
            (*t == '#' ? match.value : match.endValue) = number;
        } else {
            if (pos >= text.size() || text[pos] != *t)
                return false;
            ++pos;
        }
    }
    const std::string_view rest = text.substr(pos);
    const TrailingBytesRule *rule = TrailingBytesOf(code);
    if (rule == nullptr) {
        if (!rest.empty())
            return false;
        *request = match;
        return true;
    }
    const int32_t count = rule->countField == '#' ? *match.value : *match.endValue;
    const bool none = count == -1 && rule->minusOneMeansNone;
    if (!none && (count < 0 || static_cast<size_t>(count) != rest.size()))
        return false;
    if (none && !rest.empty())
        return false;
    match.data.assign(rest.data(), rest.size());
    *request = match;
    return true;
}

// Matches text (behind ESC "*s") against code's inquiry template: an 'R'
// stands for the kind letter, which must be the same at every 'R'.
bool MatchInquiry(uint32_t code, std::string_view text, Request *request)
{
    const SCL_TABLE *row = SD_FindCommandRow(code);
    if (row == nullptr || row->inquiry[0] == 0)
        return false;
    const std::string_view templ(row->inquiry);
    if (templ.size() != text.size())
        return false;
    char kind = 0;
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] == 'R') {
            if (SD_ReplyLetterFor(text[i]) == 0 || text[i] == KIND_UPLOAD)
                return false;
            if (kind != 0 && kind != text[i])
                return false;
            kind = text[i];
        } else if (templ[i] != text[i]) {
            return false;
        }
    }
    request->type = RequestType::Inquiry;
    request->code = code;
    request->kind = text.back();
    request->echo.assign(text.data(), text.size() - 1);
    return true;
}

// text behind ESC "*s": kind [":" argument] "U".
bool MatchUpload(std::string_view text, Request *request)
{
    size_t pos = 0;
    int32_t kind = 0;
    if (!ReadNumber(text, &pos, &kind))
        return false;
    std::optional<int32_t> argument;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        int32_t number = 0;
        if (!ReadNumber(text, &pos, &number))
            return false;
        argument = number;
    }
    if (pos + 1 != text.size() || text[pos] != KIND_UPLOAD)
        return false;
    request->type = RequestType::Upload;
    request->code = CMD_UPLOAD;
    request->uploadKind = kind;
    request->uploadArgument = argument;
    request->echo.assign(text.data(), pos);
    return true;
}

Request Unparsed(std::string problem)
{
    Request request;
    request.problem = std::move(problem);
    return request;
}

}  // namespace

Request ParseRequest(const uint8_t *bytes, size_t length)
{
    const std::string_view payload(reinterpret_cast<const char *>(bytes), length);
    if (payload.empty() || payload[0] != ESC)
        return Unparsed("no ESC at the start");
    const std::string_view text = payload.substr(1);

    Request request;
    if (text.size() > 2 && text.substr(0, 2) == "*s") {
        const std::string_view inquiry = text.substr(2);
        if (MatchUpload(inquiry, &request))
            return request;
        std::vector<uint32_t> candidates;
        for (uint32_t code : Codes()) {
            Request match;
            if (MatchInquiry(code, inquiry, &match))
                candidates.push_back(code);
        }
        if (!candidates.empty()) {
            MatchInquiry(PreferredOf(candidates), inquiry, &request);
            return request;
        }
    }
    std::vector<uint32_t> candidates;
    for (uint32_t code : Codes()) {
        Request match;
        if (MatchCommand(code, text, &match))
            candidates.push_back(code);
    }
    if (candidates.empty())
        return Unparsed("no command or inquiry template matches");
    MatchCommand(PreferredOf(candidates), text, &request);
    return request;
}

std::string InquiryText(uint32_t code, char kind)
{
    const SCL_TABLE *row = SD_FindCommandRow(code);
    if (row == nullptr)
        return std::string();
    std::string text(row->inquiry);
    for (char &c : text) {
        if (c == 'R')
            c = kind;
    }
    return text;
}

}  // namespace mfpsim
