// Fuzzes the tool's page writer: a page of a geometry that the tool accepts
// (1 to 2048 pixels of 1, 8 or 24 bits, 1 to 256 lines), as a bitmap or raw,
// fed the device's bytes in arbitrary chunks, then closed and read back.
//
// Input: byte 0 picks the form (bit 0: raw) and the bits per pixel (bits 1
// and 2); bytes 1 and 2 the pixels per line less one (little-endian, 11
// bits); byte 3 the lines less one. Then chunks, each a length byte and that
// many bytes (the last one may be cut).
//
// Beyond memory safety it checks the file against the bytes fed: raw, the
// bytes unchanged; bitmap, the headers, then each complete row padded with
// zeros to 4 bytes, no more rows than announced, and a height that names the
// rows written. A chunk the writer refuses ends the page; what was written
// before must still hold. Only a page given more bytes than it holds may fail
// to close.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "page_file.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

uint32_t Get32(const std::string &file, size_t at)
{
    return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8 |
           uint32_t(uint8_t(file[at + 2])) << 16 | uint32_t(uint8_t(file[at + 3])) << 24;
}

uint32_t Get16(const std::string &file, size_t at)
{
    return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page goes to a file in memory, reached by a path: the writer opens it
// by name, and no input costs disk space or waits for a disk.
const std::string &ScratchPath()
{
    static const std::string path = [] {
        const int fd = memfd_create("page_file_fuzz", 0);
        Require(fd >= 0);
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void CheckBitmap(const std::string &file, const PageGeometry &g, int32_t rows,
                 const std::string &fed)
{
    const uint32_t colours = g.bitsPerPixel == 1 ? 2 : g.bitsPerPixel == 8 ? 256 : 0;
    const size_t offset = 14 + 40 + 4 * colours;
    const size_t padded = (static_cast<size_t>(g.bytesPerLine) + 3) / 4 * 4;
    Require(file.size() == offset + padded * static_cast<size_t>(rows));
    Require(file[0] == 'B' && file[1] == 'M' && Get32(file, 10) == offset);
    Require(Get32(file, 14) == 40 && Get32(file, 18) == static_cast<uint32_t>(g.pixelsPerLine));
    Require(Get32(file, 22) == static_cast<uint32_t>(rows));
    Require(Get16(file, 26) == 1 && Get16(file, 28) == static_cast<uint32_t>(g.bitsPerPixel));
    Require(Get32(file, 30) == 0 && Get32(file, 46) == colours);
    for (int32_t row = 0; row < rows; ++row) {
        const size_t at = offset + padded * static_cast<size_t>(row);
        const size_t length = static_cast<size_t>(g.bytesPerLine);
        Require(file.compare(at, length, fed, length * static_cast<size_t>(row), length) == 0);
        Require(file.compare(at + length, padded - length, std::string(padded - length, '\0')) ==
                0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const bool bitmap = (data[0] & 1) == 0;
    static const int kBits[] = {1, 8, 24, 24};
    PageGeometry geometry;
    geometry.bitsPerPixel = kBits[(data[0] >> 1) & 3];
    geometry.pixelsPerLine = ((data[1] | (data[2] << 8)) & 0x7FF) + 1;
    geometry.bytesPerLine = (geometry.pixelsPerLine * geometry.bitsPerPixel + 7) / 8;
    geometry.lines = data[3] + 1;

    const std::string &path = ScratchPath();
    std::string problem;
    PageFile page;
    Require(page.Create(path, true, bitmap, geometry, &problem));

    std::string fed;  // the bytes offered to the writer
    bool refused = false;
    for (size_t at = 4; at < size && !refused;) {
        size_t chunk = data[at++];
        if (chunk > size - at)
            chunk = size - at;
        fed.append(reinterpret_cast<const char *>(data + at), chunk);
        refused = !page.Append(data + at, chunk, &problem);
        at += chunk;
    }
    problem.clear();
    const bool closed = page.Close(&problem);
    const std::string file = ReadFile(path);
    // A page given more bytes than it holds may be refused at the close.
    const uint64_t pageBytes =
        static_cast<uint64_t>(geometry.bytesPerLine) * static_cast<uint64_t>(geometry.lines);
    Require(closed || fed.size() > pageBytes);
    if (!closed)
        return 0;

    if (!bitmap) {
        Require(refused ? fed.compare(0, file.size(), file) == 0 : file == fed);
        return 0;
    }
    const int32_t rows = page.rows();
    const uint64_t whole = fed.size() / static_cast<size_t>(geometry.bytesPerLine);
    Require(rows >= 0 && rows <= geometry.lines && static_cast<uint64_t>(rows) <= whole);
    if (!refused)
        Require(static_cast<uint64_t>(rows) ==
                std::min<uint64_t>(whole, static_cast<uint64_t>(geometry.lines)));
    CheckBitmap(file, geometry, rows, fed);
    return 0;
}
