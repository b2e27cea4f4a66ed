/*
 * Turns one page's geometry into the device's answers: a single number for an inquiry code, or one
 * packed record. Both read the same PageGeometry, so they agree when given the same page.
 */
#include "page_answers.h"

#include <algorithm>
#include <limits>

#include "command_table.h"
#include "image_stream.h"

namespace mfpsim {
namespace {

void Append16(std::string *bytes, int32_t value)
{
    // Low byte first: 4960 is 0x1360 and goes out as 60 13.
    const auto field = static_cast<uint16_t>(value);
    *bytes += static_cast<char>(field & 0xff);
    *bytes += static_cast<char>(field >> 8);
}

}  // namespace

InquiryAnswer NumberAnswer(int64_t value)
{
    InquiryAnswer answer;
    answer.form = InquiryAnswer::Form::Number;
    // Clamped while still 64 bits wide, since the cast would not keep a larger value: 3000000000
    // becomes 2147483647.
    answer.number =
        static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
    return answer;
}

std::optional<InquiryAnswer> PageInquiry(uint32_t code, const PageGeometry &geometry, bool pageLeft)
{
    switch (code) {
    case CMD_PIXELS_PER_LINE:
    case XCMD_PIXELS_PER_LINE:
        return NumberAnswer(geometry.pixelsPerLine);
    case CMD_BYTES_PER_LINE:
    case XCMD_BYTES_PER_LINE:
        return NumberAnswer(geometry.bytesPerLine);
    case CMD_LINES_PER_PAGE:
    case XCMD_LINES_PER_PAGE:
        return NumberAnswer(geometry.lines);
    case XCMD_PAGE_DATA_SIZE:
        // The default answer is still an answer, 'N'; nullopt below says the code is not a page
        // inquiry.
        if (!pageLeft)
            return InquiryAnswer{};
        // 14880 bytes per line and 7016 lines give 104398080.
        return NumberAnswer(static_cast<int64_t>(PageBytes(geometry)));
    default:
        return std::nullopt;
    }
}

std::string ImageInformationRecord(const PageGeometry &geometry)
{
    std::string bytes;
    Append16(&bytes, geometry.pixelsPerLine);
    Append16(&bytes, geometry.bytesPerLine);
    Append16(&bytes, geometry.lines);
    Append16(&bytes, 0);  // rotate angle
    return bytes;
}

}  // namespace mfpsim
