// Shared by the file operation tests: the two operations behind one call,
// the bitmap a page must give (built from the file layout, not from the
// library), and the check that an output file was closed.
#ifndef QUARTO_TEST_SCAN_FILE_FIXTURE_H
#define QUARTO_TEST_SCAN_FILE_FIXTURE_H

#include <cstdint>
#include <string>

#include "Tolvex.h"
#include "file_output.h"
#include "scan_test_fixture.h"

// SD_GetScanDataToFile, whose output type is the compression mode, or
// SD_ScanToFile, whose output type is iFileType.
enum class FileOp { DataToFile, ScanToFile };

inline const char *FileOpName(FileOp op)
{
    return op == FileOp::DataToFile ? "SD_GetScanDataToFile" : "SD_ScanToFile";
}

// outputType 0 writes a bitmap: compression mode 0, or iFileType 0.
inline HRESULT RunFileOp(FileOp op, const std::string &path, int32_t outputType,
                         uint32_t *pError, int32_t firstPage = 1, int32_t *pValue = nullptr)
{
    if (op == FileOp::DataToFile) {
        m_CompressionMode = outputType;
        return SD_GetScanDataToFile(path.c_str(), pError);
    }
    return SD_ScanToFile(path.c_str(), outputType, firstPage, pValue, pError);
}

// What the operation sends for a page that ends without trouble.
inline std::string FileOpFirstWrite(FileOp op)
{
    return op == FileOp::DataToFile ? kDataRequest : kStartCommand;
}

inline Bytes LittleEndian(uint32_t value, int bytes)
{
    Bytes out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// File header, information header and palette of a bitmap, field by field.
inline Bytes BitmapHeaders(int32_t bits, int32_t width, int32_t height)
{
    const uint32_t colours = bits == 1 ? 2 : bits == 8 ? 256 : 0;
    Bytes out = "BM" + LittleEndian(0, 4) + LittleEndian(0, 2) + LittleEndian(0, 2) +
                LittleEndian(54 + 4 * colours, 4);
    out += LittleEndian(40, 4) + LittleEndian(static_cast<uint32_t>(width), 4) +
           LittleEndian(static_cast<uint32_t>(height), 4) + LittleEndian(1, 2) +
           LittleEndian(static_cast<uint32_t>(bits), 2) + LittleEndian(0, 4) +
           LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(0, 4) +
           LittleEndian(colours, 4) + LittleEndian(0, 4);
    if (colours == 2)
        out += Bytes("\0\0\0\0\xff\xff\xff\0", 8);
    if (colours == 256)
        for (uint32_t i = 0; i < 256; ++i)
            out += Bytes(3, static_cast<char>(i)) + '\0';
    return out;
}

// The bitmap of a page as the device sent it: the headers, then every whole
// row of bytesPerLine bytes followed by zeros up to a multiple of 4.
inline Bytes ExpectedBitmap(int32_t bits, int32_t width, int32_t height, const Bytes &page,
                            uint32_t bytesPerLine)
{
    Bytes out = BitmapHeaders(bits, width, height);
    for (size_t at = 0; at + bytesPerLine <= page.size(); at += bytesPerLine) {
        out += page.substr(at, bytesPerLine);
        out += Bytes((4 - bytesPerLine % 4) % 4, '\0');
    }
    return out;
}

// A closed file can be taken exclusively again; an open one cannot. Empties
// the file, so read it first.
inline bool TakeExclusively(const std::string &path)
{
    OutputFile probe;
    return probe.Create(path.c_str()) && probe.Close();
}

#endif
