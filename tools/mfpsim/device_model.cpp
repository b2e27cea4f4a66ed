#include "device_model.h"

#include <openssl/rand.h>

#include "command_table.h"
#include "tolvex_codes.h"
#include "page_answers.h"
#include "reply_check.h"
#include "reply_format.h"

namespace mfpsim {
namespace {

// A login command of any kind that carries this number is handled as a logout.
constexpr int32_t kLogoutValue = -1;

// The empty result also serves AnswerCommand as the test for "not a login command".
std::optional<LoginKind> LoginKindOf(uint32_t code)
{
    switch (code) {
    case XCMD_USER_LOGIN:
        return LoginKind::User;
    case XCMD_ACCOUNT_LOGIN:
        return LoginKind::Account;
    case XCMD_ADMIN_LOGIN:
        return LoginKind::Administrator;
    default:
        return std::nullopt;
    }
}

// Commands the device answers with nothing, because the library reads no
// acknowledgement for them: reset, the four edges of the image area, start
// sending the scanned data, start the scan. The upload request (4) is
// answered by its upload reply instead. Commands whose row has no inquiry
// template have no acknowledgement to give either.
constexpr uint32_t kNoAcknowledgement[] = {CMD_RESET,           CMD_UPLOAD,     CMD_AREA_LEFT,
                                           CMD_AREA_TOP,        CMD_AREA_WIDTH, CMD_AREA_HEIGHT,
                                           XCMD_SEND_SCAN_DATA, XCMD_START_SCAN};

// AnswerCommand asks this before it builds an acknowledgement, since Acknowledgement needs a code
// whose inquiry text is not empty.
bool HasAcknowledgement(uint32_t code)
{
    for (uint32_t quiet : kNoAcknowledgement) {
        if (quiet == code)
            return false;
    }
    return !InquiryText(code, KIND_ACK).empty();
}

OutFrame Data(std::string payload)
{
    return OutFrame{FRAME_DATA, std::move(payload)};
}

// The reply to an inquiry whose text (behind ESC "*s") ends in letter and
// starts with echo.
OutFrame AnswerWith(const std::string &echo, char letter, const InquiryAnswer &answer)
{
    // The reply's closing letter is derived from the request's, so the two always belong together.
    const char replyLetter = SD_ReplyLetterFor(letter);
    switch (answer.form) {
    case InquiryAnswer::Form::Number:
        return Data(NumberReply(echo, replyLetter, answer.number));
    case InquiryAnswer::Form::Text:
        return Data(TextReply(echo, replyLetter, answer.text));
    case InquiryAnswer::Form::NotSupported:
        break;
    }
    return Data(NotSupportedReply(echo, replyLetter));
}

InquiryAnswer NumberOrNotSupported(std::optional<int32_t> value)
{
    return value ? NumberAnswer(*value) : InquiryAnswer{};
}

// The acknowledgement of a command in the form of code: the reply to the
// row's inquiry with kind 'C', which the library reads without sending it.
std::vector<OutFrame> Acknowledgement(uint32_t code, const InquiryAnswer &answer)
{
    // The text must not be empty: its last character becomes the letter and all before it the
    // echo, and both size() - 1 and back() rely on there being one.
    const std::string expected = InquiryText(code, KIND_ACK);
    return {AnswerWith(expected.substr(0, expected.size() - 1), expected.back(), answer)};
}

}  // namespace

// The parameter has been moved from once scenario_ is built, so the other members read scenario_
// instead. Members are initialised in the order of their declaration, so scenario_ must stay
// declared before them.
DeviceModel::DeviceModel(Scenario scenario)
    : scenario_(std::move(scenario)),
      errorStack_(scenario_.errorStack),
      scan_(scenario_.scanning.sheets)
{
}

std::optional<CapabilityRecord> DeviceModel::Capabilities() const
{
    // The same entry answers the client's upload request, so the scanner model judges commands by
    // the record the client can read. Empty when the scenario has no such entry.
    const auto found = scenario_.uploads.find("258");
    if (found == scenario_.uploads.end())
        return std::nullopt;
    return DecodeCapabilities(found->second.bytes);
}

std::vector<OutFrame> DeviceModel::Answer(const Request &request)
{
    // Requests without connection details all share the state of a default ConnectionInfo.
    return Answer(request, ConnectionInfo());
}

void DeviceModel::ConnectionClosed(uint64_t connection)
{
    logins_.ConnectionClosed(connection);
    disk_.Forget(connection);
}

int32_t DeviceModel::InterfaceMajor() const
{
    const auto found = scenario_.inquiries.find(XCMD_IF_MAJOR_VERSION);
    // Falls back to 2 when the scenario gives no number for this inquiry. The login and disk
    // models receive the result, so a number set in the scenario steers them as well as the
    // inquiry's reply.
    if (found == scenario_.inquiries.end() || found->second.form != InquiryAnswer::Form::Number)
        return 2;
    return found->second.number;
}

std::vector<OutFrame> DeviceModel::Answer(const Request &request, const ConnectionInfo &connection)
{
    switch (request.type) {
    case RequestType::Command:
        return AnswerCommand(request, connection);
    case RequestType::Inquiry:
        return AnswerInquiry(request, connection);
    case RequestType::Upload:
        return AnswerUpload(request, connection);
    case RequestType::Unparsed:
        break;
    }
    // A request that could not be parsed still gets a frame, not silence.
    return {Data(GrammarBreakingReply())};
}

std::optional<int32_t> DeviceModel::AckValueOf(uint32_t code) const
{
    const auto ack = scenario_.acks.find(code);
    // A code without an entry is accepted with 1. An entry is passed on as it stands:
    // AnswerCommand takes 0 as a refusal, and an empty value ends in the default InquiryAnswer.
    return ack == scenario_.acks.end() ? std::optional<int32_t>(1) : ack->second;
}

std::vector<OutFrame> DeviceModel::AnswerLogin(const Request &request,
                                               const ConnectionInfo &connection)
{
    // Dereferenced unchecked: AnswerCommand calls this only after LoginKindOf gave a value for the
    // code.
    const LoginKind kind = *LoginKindOf(request.code);
    const bool logout = request.value && *request.value == kLogoutValue;
    const bool accepted =
        logins_.Login(scenario_.login, kind, logout, request.data, connection, InterfaceMajor());
    // The acknowledgement below only says 0; the reason waits on the error stack for a later
    // inquiry.
    if (!accepted)
        PushError(scenario_.login.refusalError);
    // An administrator login may be answered in the user login's form; its
    // logout always comes in its own.
    const uint32_t form =
        kind == LoginKind::Administrator && !logout ? scenario_.login.adminAckCode : request.code;
    return Acknowledgement(form, NumberAnswer(accepted ? 1 : 0));
}

std::vector<OutFrame> DeviceModel::AnswerCommand(const Request &request,
                                                 const ConnectionInfo &connection)
{
    // Clears the error stack for all connections but the disk state of this one only, and leaves
    // the logins alone. The command then goes on through the models below like any other.
    if (request.code == CMD_RESET) {
        errorStack_.clear();
        disk_.Forget(connection.number);
    }
    // What the disk or the scanner made of the command: its error goes on
    // the stack, its acknowledgement (if any) is the reply.
    const auto answerOutcome = [&](const auto &outcome) -> std::vector<OutFrame> {
        // Generic because the disk and the scanner have separate Outcome types with the same error
        // and ack members. The error is pushed even when no acknowledgement goes out, so a silent
        // command can still fail visibly.
        if (outcome.error)
            PushError(*outcome.error);
        if (!outcome.ack || !HasAcknowledgement(request.code))
            return {};
        return Acknowledgement(request.code, NumberAnswer(*outcome.ack));
    };
    // An entry in acks takes the code away from all the models. Otherwise disk, login and scanner
    // are tried in this order, and an empty outcome passes the command on to the next.
    if (scenario_.disk.enabled && scenario_.acks.count(request.code) == 0) {
        std::optional<Challenge> challenge;
        // Fetched only for a request that needs it; in other cases the disk model gets an empty
        // optional.
        if (DiskModel::NeedsChallenge(request, InterfaceMajor(), connection.tls))
            challenge = logins_.TakeChallenge(connection.number);
        const std::optional<DiskModel::Outcome> outcome = disk_.Command(
            request, scenario_.disk, connection, InterfaceMajor(), challenge, scenario_.scanning);
        if (outcome)
            return answerOutcome(*outcome);
    }
    if (scenario_.login.enabled && LoginKindOf(request.code) &&
        scenario_.acks.count(request.code) == 0)
        return AnswerLogin(request, connection);
    if (scenario_.scanning.enabled && scenario_.acks.count(request.code) == 0) {
        const std::optional<ScanModel::Outcome> outcome =
            scan_.Command(request, scenario_.scanning, Capabilities());
        if (outcome)
            return answerOutcome(*outcome);
    }
    // Returns before the lookup, so a 0 listed in acks for a silent command pushes no error.
    if (!HasAcknowledgement(request.code))
        return {};
    const std::optional<int32_t> ack = AckValueOf(request.code);
    // A refusal pushes the number listed for this code, or the general refusalError when none is
    // listed, and is then acknowledged with 0. An empty ack pushes nothing.
    if (ack && *ack == 0) {
        const auto number = scenario_.refusalErrors.find(request.code);
        PushError(number == scenario_.refusalErrors.end() ? scenario_.refusalError
                                                          : number->second);
    }
    return Acknowledgement(request.code, NumberOrNotSupported(ack));
}

std::vector<OutFrame> DeviceModel::AnswerInquiry(const Request &request,
                                                 const ConnectionInfo &connection)
{
    InquiryAnswer answer;
    // The disk's and the scanner's answers, for codes the scenario does not
    // answer itself.
    const bool modelled = request.kind != KIND_ACK && scenario_.inquiries.count(request.code) == 0;
    std::optional<InquiryAnswer> stored;
    if (modelled && scenario_.disk.enabled)
        stored = disk_.Inquiry(request.code, scenario_.disk, connection.number);
    std::optional<InquiryAnswer> scanned;
    if (modelled && scenario_.scanning.enabled)
        scanned = scan_.Inquiry(request.code, scenario_.scanning);
    if (request.code == CMD_CLEAR_ERRORS) {
        errorStack_.clear();
        answer = NumberAnswer(0);
    } else if (request.code == CMD_ERROR_STACK_DEPTH) {
        answer = NumberAnswer(static_cast<int32_t>(errorStack_.size()));
    } else if (request.code == CMD_CURRENT_ERROR) {
        if (!errorStack_.empty())
            answer = NumberAnswer(errorStack_.back());
    } else if (request.code == XCMD_FORBIDDEN_FUNCTION && scenario_.login.enabled &&
               scenario_.inquiries.count(request.code) == 0) {
        answer = NumberAnswer(logins_.ForbiddenFunctions(scenario_.login, connection.number));
    } else if (stored) {
        answer = *stored;
        // No selected page left: the error says why.
        if (answer.form == InquiryAnswer::Form::NotSupported)
            PushError(TOLVEX_ERR_NO_PAGE);
    } else if (scanned) {
        answer = *scanned;
    } else if (request.kind == KIND_ACK) {
        answer = NumberOrNotSupported(AckValueOf(request.code));
    } else {
        const auto found = scenario_.inquiries.find(request.code);
        if (found != scenario_.inquiries.end())
            answer = found->second;
    }
    return {AnswerWith(request.echo, request.kind, answer)};
}

std::vector<OutFrame> DeviceModel::AnswerUpload(const Request &request,
                                                const ConnectionInfo &connection)
{
    std::string key = std::to_string(request.uploadKind);
    if (request.uploadArgument)
        key += ":" + std::to_string(*request.uploadArgument);
    const char replyLetter = SD_ReplyLetterFor(KIND_UPLOAD);
    const auto found = scenario_.uploads.find(key);
    if (scenario_.disk.enabled && found == scenario_.uploads.end()) {
        const std::optional<DiskModel::Upload> upload = disk_.UploadRecord(
            request.uploadKind, request.uploadArgument, scenario_.disk, connection.number);
        if (upload) {
            if (!upload->supported) {
                if (upload->error)
                    PushError(*upload->error);
                return {Data(NotSupportedReply(request.echo, replyLetter))};
            }
            if (upload->counted)
                return {Data(CountedTextReply(request.echo, replyLetter, upload->bytes,
                                              upload->count, upload->count))};
            return {Data(TextReply(request.echo, replyLetter, upload->bytes))};
        }
    }
    if (request.uploadKind == TOLVEX_UPLOAD_SCAN_IMAGE_INFO && scenario_.scanning.enabled &&
        found == scenario_.uploads.end())
        return {Data(TextReply(request.echo, replyLetter, scan_.ImageInformation()))};
    if (request.uploadKind == TOLVEX_UPLOAD_CHALLENGE && !request.uploadArgument) {
        Challenge challenge{};
        if (found != scenario_.uploads.end()) {
            if (found->second.bytes.size() == challenge.size()) {
                std::copy(found->second.bytes.begin(), found->second.bytes.end(),
                          challenge.begin());
                logins_.ChallengeSent(connection.number, challenge);
            }
        } else if (scenario_.login.enabled || scenario_.disk.enabled) {
            // A fresh challenge for every upload, as a device makes one.
            if (RAND_bytes(challenge.data(), static_cast<int>(challenge.size())) != 1)
                return {Data(NotSupportedReply(request.echo, replyLetter))};
            logins_.ChallengeSent(connection.number, challenge);
            return {Data(TextReply(request.echo, replyLetter,
                                   std::string(challenge.begin(), challenge.end())))};
        }
    }
    if (found == scenario_.uploads.end())
        return {Data(NotSupportedReply(request.echo, replyLetter))};
    const UploadRecord &record = found->second;
    if (record.counted)
        return {
            Data(CountedTextReply(request.echo, replyLetter, record.bytes, record.count,
                                  record.total, record.announced.value_or(record.bytes.size())))};
    return {Data(TextReply(request.echo, replyLetter, record.bytes))};
}

}  // namespace mfpsim
