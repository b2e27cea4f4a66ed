// Strips of the spooled page.
#include "twain_memory_strips.h"

#include <algorithm>

// Serves a spooled page as strips of whole rows: Begin drops the old page and sets the row size,
// Append fills the spool, and NextStrip reads on until rowsServed_ reaches lines_. Begin must come
// first, since NextStrip divides by bytesPerLine_, which starts at 0.
bool MemoryStrips::Begin(SpoolPixels pixels, const DevicePageGeometry &geometry,
                         const std::string &folder, std::string *problem)
{
    Discard();
    bytesPerLine_ = static_cast<uint32_t>(geometry.bytesPerLine);
    lines_ = static_cast<uint32_t>(geometry.lines);
    rowsServed_ = 0;
    return spool_.Begin(pixels, bytesPerLine_, lines_, folder, problem);
}

bool MemoryStrips::NextStrip(uint8_t *out, uint32_t capacity, StripServed *served,
                             std::string *problem)
{
    // With 1000-byte rows, 10 rows left and room for 4500 bytes, 4 rows go out; the last strip is
    // held to the rows that remain.
    const uint32_t rows = std::min(capacity / bytesPerLine_, lines_ - rowsServed_);
    size_t size = 0;
    if (!spool_.Read(out, static_cast<size_t>(rows) * bytesPerLine_, &size, problem))
        return false;
    if (size != static_cast<size_t>(rows) * bytesPerLine_) {
        *problem = "the spool gave " + std::to_string(size) + " bytes for " + std::to_string(rows) +
                   " rows";
        return false;
    }
    served->rows = rows;
    served->firstRow = rowsServed_;
    served->bytes = static_cast<uint32_t>(size);
    rowsServed_ += rows;
    served->last = rowsServed_ == lines_;
    if (served->last)
        serving_ = false;
    return true;
}

void MemoryStrips::Discard()
{
    spool_.Discard();
    serving_ = false;
}
