#include "device_model.h"

#include "reply_check.h"
#include "reply_format.h"

namespace mfpsim {
namespace {

constexpr uint32_t kResetCode = 0;
constexpr uint32_t kClearErrorsCode = 1;
constexpr uint32_t kErrorStackDepthCode = 48;
constexpr uint32_t kCurrentErrorCode = 49;

// Commands the device answers with nothing, because the library reads no
// acknowledgement for them: reset, the four edges of the image area, start
// sending the scanned data, start the scan. The upload request (4) is
// answered by its upload reply instead. Commands whose row has no inquiry
// template have no acknowledgement to give either.
constexpr uint32_t kNoAcknowledgement[] = {0, 4, 16, 17, 18, 19, 1003, 1037};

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

InquiryAnswer Number(int32_t value)
{
    InquiryAnswer answer;
    answer.form = InquiryAnswer::Form::Number;
    answer.number = value;
    return answer;
}

InquiryAnswer NumberOrNotSupported(std::optional<int32_t> value)
{
    return value ? Number(*value) : InquiryAnswer{};
}

}  // namespace

DeviceModel::DeviceModel(Scenario scenario)
    : scenario_(std::move(scenario)), errorStack_(scenario_.errorStack)
{
}

std::vector<OutFrame> DeviceModel::Answer(const Request &request)
{
    switch (request.type) {
    case RequestType::Command:
        return AnswerCommand(request);
    case RequestType::Inquiry:
        return AnswerInquiry(request);
    case RequestType::Upload:
        return AnswerUpload(request);
    case RequestType::Unparsed:
        break;
    }
    return {Data(GrammarBreakingReply())};
}

std::optional<int32_t> DeviceModel::AckValueOf(uint32_t code) const
{
    const auto ack = scenario_.acks.find(code);
    return ack == scenario_.acks.end() ? std::optional<int32_t>(1) : ack->second;
}

std::vector<OutFrame> DeviceModel::AnswerCommand(const Request &request)
{
    if (request.code == kResetCode)
        errorStack_.clear();
    if (!HasAcknowledgement(request.code))
        return {};
    const std::optional<int32_t> ack = AckValueOf(request.code);
    if (ack && *ack == 0) {
        const auto number = scenario_.refusalErrors.find(request.code);
        PushError(number == scenario_.refusalErrors.end() ? scenario_.refusalError
                                                          : number->second);
    }
    // The acknowledgement is the reply to the row's inquiry with kind 'C',
    // which the library reads without sending it.
    const std::string expected = InquiryText(request.code, KIND_ACK);
    return {AnswerWith(expected.substr(0, expected.size() - 1), expected.back(),
                       NumberOrNotSupported(ack))};
}

std::vector<OutFrame> DeviceModel::AnswerInquiry(const Request &request)
{
    InquiryAnswer answer;
    if (request.code == kClearErrorsCode) {
        errorStack_.clear();
        answer = Number(0);
    } else if (request.code == kErrorStackDepthCode) {
        answer = Number(static_cast<int32_t>(errorStack_.size()));
    } else if (request.code == kCurrentErrorCode) {
        if (!errorStack_.empty())
            answer = Number(errorStack_.back());
    } else if (request.kind == KIND_ACK) {
        answer = NumberOrNotSupported(AckValueOf(request.code));
    } else {
        const auto found = scenario_.inquiries.find(request.code);
        if (found != scenario_.inquiries.end())
            answer = found->second;
    }
    return {AnswerWith(request.echo, request.kind, answer)};
}

std::vector<OutFrame> DeviceModel::AnswerUpload(const Request &request) const
{
    std::string key = std::to_string(request.uploadKind);
    if (request.uploadArgument)
        key += ":" + std::to_string(*request.uploadArgument);
    const char replyLetter = SD_ReplyLetterFor(KIND_UPLOAD);
    const auto found = scenario_.uploads.find(key);
    if (found == scenario_.uploads.end())
        return {Data(NotSupportedReply(request.echo, replyLetter))};
    const UploadRecord &record = found->second;
    if (record.counted)
        return {Data(CountedTextReply(request.echo, replyLetter, record.bytes, record.count,
                                      record.total))};
    return {Data(TextReply(request.echo, replyLetter, record.bytes))};
}

}  // namespace mfpsim
