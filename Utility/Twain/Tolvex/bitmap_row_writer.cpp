// Rows of a bitmap file: the device's rows as they come, each padded to the
// 4-byte boundary that a bitmap's rows keep.
#include "bitmap_row_writer.h"

#include <algorithm>
#include <cstring>

namespace {

const uint8_t kPadding[3] = {0, 0, 0};

}  // namespace

uint32_t SD_RowPadding(uint32_t bytesPerLine)
{
    return ((bytesPerLine + 3) & ~3u) - bytesPerLine;
}

bool SD_IsWritableLineSize(int32_t bytesPerLine)
{
    return bytesPerLine > 0 && static_cast<uint32_t>(bytesPerLine) <= kMaxRowSize;
}

RowWriter::RowWriter(ByteSink &sink, uint8_t *buffer, uint32_t bufferSize, uint32_t bytesPerLine)
    : sink_(sink),
      buffer_(buffer),
      bufferSize_(bufferSize),
      bytesPerLine_(bytesPerLine),
      padding_(SD_RowPadding(bytesPerLine))
{
}

bool RowWriter::Append(uint32_t count)
{
    // The reader never delivers more than Room(); the cut keeps a fault from
    // running past the buffer.
    const uint32_t held = carry_ + std::min(count, Room());
    uint32_t offset = 0;
    // Rows that need no padding lie in the buffer exactly as the file holds
    // them: one write takes all complete rows of the block.
    if (padding_ == 0) {
        offset = held - held % bytesPerLine_;
        if (!sink_.Write(buffer_, offset))
            return false;
    }
    while (held - offset >= bytesPerLine_) {
        if (!sink_.Write(buffer_ + offset, bytesPerLine_) || !sink_.Write(kPadding, padding_))
            return false;
        offset += bytesPerLine_;
    }
    carry_ = held - offset;
    // Only the incomplete row moves; complete rows were written in place.
    if (carry_ > 0 && offset > 0)
        std::memmove(buffer_, buffer_ + offset, carry_);
    return true;
}
