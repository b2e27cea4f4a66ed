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
inline HRESULT RunFileOp(FileOp op, const std::string &path, int32_t outputType, uint32_t *pError,
                         int32_t firstPage = 1, int32_t *pValue = nullptr)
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

// The headers and the bitmap file of a page: BitmapHeaders and BitmapFileOf
// of tests/support/expected_scan_files.h.

// A closed file can be taken exclusively again; an open one cannot. Empties
// the file, so read it first.
inline bool TakeExclusively(const std::string &path)
{
    OutputFile probe;
    return probe.Create(path.c_str()) && probe.Close();
}

#endif
