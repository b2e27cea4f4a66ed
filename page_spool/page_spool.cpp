// The page spool: device rows to a temporary file, served top row first.
#include "page_spool.h"

#include <cerrno>
#include <cstring>

#include "page_spool_file.h"

namespace {

std::string SystemError(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

void ConvertRow(SpoolPixels pixels, uint8_t *row, uint32_t size)
{
    switch (pixels) {
    case SpoolPixels::Color24:
        for (uint32_t i = 0; i + 2 < size; i += 3) {
            const uint8_t blue = row[i];
            row[i] = row[i + 2];
            row[i + 2] = blue;
        }
        break;
    case SpoolPixels::Lineart1BlackIsOne:
        for (uint32_t i = 0; i < size; ++i)
            row[i] = static_cast<uint8_t>(~row[i]);
        break;
    case SpoolPixels::Gray8:
    case SpoolPixels::Lineart1WhiteIsOne:
        break;
    }
}

}  // namespace

PageSpool::~PageSpool()
{
    Discard();
}

bool PageSpool::Begin(SpoolPixels pixels, uint32_t bytesPerLine, uint32_t lines,
                      const std::string &folder, std::string *problem)
{
    Discard();
    if (bytesPerLine == 0 || lines == 0) {
        *problem = "the page has no rows";
        return false;
    }
    file_ = OpenSpoolFile(folder, problem);
    if (file_ == nullptr)
        return false;
    pixels_ = pixels;
    bytesPerLine_ = bytesPerLine;
    lines_ = lines;
    pageBytes_ = static_cast<uint64_t>(bytesPerLine) * lines;
    received_ = 0;
    served_ = 0;
    row_.assign(bytesPerLine, 0);
    rowLoaded_ = UINT32_MAX;
    return true;
}

bool PageSpool::Append(const uint8_t *data, size_t size, std::string *problem)
{
    if (file_ == nullptr) {
        *problem = "no page is being spooled";
        return false;
    }
    if (size > pageBytes_ - received_) {
        *problem = "the device sent more data than the page holds (" +
                   std::to_string(received_ + size) + " of " + std::to_string(pageBytes_) +
                   " bytes)";
        return false;
    }
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) {
        *problem = SystemError("cannot write the temporary file");
        return false;
    }
    received_ += size;
    return true;
}

uint32_t PageSpool::EndAtArrivedRows()
{
    if (file_ == nullptr || bytesPerLine_ == 0)
        return 0;
    lines_ = static_cast<uint32_t>(received_ / bytesPerLine_);
    pageBytes_ = static_cast<uint64_t>(lines_) * bytesPerLine_;
    received_ = pageBytes_;
    return lines_;
}

bool PageSpool::LoadRow(uint32_t topRow, std::string *problem)
{
    if (rowLoaded_ == topRow)
        return true;
    // Row topRow from the top was the device's row lines - 1 - topRow.
    const uint64_t offset = static_cast<uint64_t>(lines_ - 1 - topRow) * bytesPerLine_;
    if (std::fflush(file_) != 0 || !SeekSpoolFile(file_, offset) ||
        std::fread(row_.data(), 1, bytesPerLine_, file_) != bytesPerLine_) {
        *problem = SystemError("cannot read the temporary file");
        return false;
    }
    ConvertRow(pixels_, row_.data(), bytesPerLine_);
    rowLoaded_ = topRow;
    return true;
}

bool PageSpool::Read(uint8_t *out, size_t capacity, size_t *size, std::string *problem)
{
    *size = 0;
    if (file_ == nullptr || !complete()) {
        *problem = "the page is not complete";
        return false;
    }
    while (*size < capacity && served_ < pageBytes_) {
        const uint32_t topRow = static_cast<uint32_t>(served_ / bytesPerLine_);
        const uint32_t inRow = static_cast<uint32_t>(served_ % bytesPerLine_);
        if (!LoadRow(topRow, problem))
            return false;
        size_t take = bytesPerLine_ - inRow;
        if (take > capacity - *size)
            take = capacity - *size;
        std::memcpy(out + *size, row_.data() + inRow, take);
        *size += take;
        served_ += take;
    }
    return true;
}

void PageSpool::Discard()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    received_ = 0;
    served_ = 0;
    pageBytes_ = 0;
    rowLoaded_ = UINT32_MAX;
}
