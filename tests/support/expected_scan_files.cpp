/*
 * Builds the expected page data and bitmap files of the test pattern byte by byte. PatternRow
 * makes one row, DevicePage stacks rows from the bottom of the page up, and BitmapFileOf puts
 * BitmapHeaders in front and pads each row. BitmapFile chains these for the pattern, while
 * BitmapFileOf alone takes any page data.
 */
#include "expected_scan_files.h"

namespace {

void PutLittleEndian(std::string *out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out->push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

std::string PatternRow(int32_t bits, int32_t width, int32_t y)
{
    std::string row(static_cast<size_t>(RowBytes(bits, width)), '\0');
    for (int32_t x = 0; x < width; ++x) {
        if (bits == 24) {
            row[3 * x] = static_cast<char>((x + y) % 256);  // blue
            row[3 * x + 1] = static_cast<char>(y % 256);    // green
            row[3 * x + 2] = static_cast<char>(x % 256);    // red
        } else if (bits == 8) {
            row[x] = static_cast<char>((x + y) % 256);
        } else if ((x / 16 + y / 16) % 2 == 0) {
            // The row starts as zeros, so black pixels need no write. The shift binds tighter than
            // the OR: x = 10 sets 0x20 in byte 1.
            row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> x % 8);  // white
        }
    }
    return row;
}

}  // namespace

int32_t RowBytes(int32_t bits, int32_t width)
{
    // Adding 7 rounds up to whole bytes: 10 pixels of 1 bit give 17 / 8 = 2.
    return (width * bits + 7) / 8;
}

std::string DevicePage(int32_t bits, int32_t width, int32_t height, int32_t rows)
{
    std::string page;
    const int32_t count = rows < 0 ? height : rows;
    // With height 4 and rows 2 this appends y = 3, then y = 2.
    for (int32_t i = 0; i < count; ++i)
        page += PatternRow(bits, width, height - 1 - i);
    return page;
}

std::string BitmapHeaders(int32_t bits, int32_t width, int32_t height)
{
    const uint32_t colours = bits == 1 ? 2 : bits == 8 ? 256 : 0;
    std::string file = "BM";
    PutLittleEndian(&file, 0, 4);  // size
    PutLittleEndian(&file, 0, 4);  // reserved
    // Offset of the pixel data, after headers and palette: 62 for 1 bit, 1078 for 8 bits, 54 for
    // 24 bits.
    PutLittleEndian(&file, 54 + 4 * colours, 4);
    PutLittleEndian(&file, 40, 4);
    PutLittleEndian(&file, static_cast<uint32_t>(width), 4);
    PutLittleEndian(&file, static_cast<uint32_t>(height), 4);  // positive: bottom row first
    PutLittleEndian(&file, 1, 2);
    PutLittleEndian(&file, static_cast<uint32_t>(bits), 2);
    for (int field = 0; field < 4; ++field)  // compression, image size, pixels per metre
        PutLittleEndian(&file, 0, 4);
    PutLittleEndian(&file, colours, 4);
    PutLittleEndian(&file, 0, 4);
    for (uint32_t i = 0; i < colours; ++i) {
        // Scales the 1-bit palette to 0 and 255; the level is then repeated in three bytes and the
        // fourth stays 0.
        const uint32_t level = bits == 1 ? i * 255 : i;
        PutLittleEndian(&file, level | level << 8 | level << 16, 4);
    }
    return file;
}

std::string BitmapFileOf(int32_t bits, int32_t width, int32_t height, const std::string &page,
                         size_t bytesPerLine)
{
    std::string file = BitmapHeaders(bits, width, height);
    // A zero bytesPerLine would never advance, hence the guard; a partial last row is dropped. The
    // outer % 4 turns a padding of 4 into 0, so 5 bytes get 3 zeros and 8 get none.
    for (size_t at = 0; bytesPerLine > 0 && at + bytesPerLine <= page.size(); at += bytesPerLine)
        file += page.substr(at, bytesPerLine) + std::string((4 - bytesPerLine % 4) % 4, '\0');
    return file;
}

std::string BitmapFile(int32_t bits, int32_t width, int32_t height, int32_t rows)
{
    return BitmapFileOf(bits, width, height, DevicePage(bits, width, height, rows),
                        static_cast<size_t>(RowBytes(bits, width)));
}
