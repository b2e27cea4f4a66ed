// One scanned page on disk: a Windows bitmap (headers, palette, rows padded
// to 4 bytes, in the order the device sends them, which is bottom-up) or the
// device's bytes unchanged.
//
// The tool writes its own bitmap rather than calling SD_ScanToFile, so that
// it bounds each page by the size the device announced and names what the
// file holds when a transfer breaks off (scan_command.cpp).
#ifndef TOLVEX_CLI_PAGE_FILE_H
#define TOLVEX_CLI_PAGE_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The page as the device announced it.
struct PageGeometry {
    int32_t pixelsPerLine = 0;
    int32_t bytesPerLine = 0;  // unpadded
    int32_t lines = 0;
    int bitsPerPixel = 0;  // 1, 8 or 24 for a bitmap
    int resolution = 0;    // dots per inch, recorded in a bitmap's header
};

class PageFile {
public:
    PageFile() = default;
    ~PageFile();  // closes the file if still open; it stays on disk
    PageFile(const PageFile &) = delete;
    PageFile &operator=(const PageFile &) = delete;

    // Creates path for a page of geometry and writes the bitmap's headers and
    // palette when bitmap is true. An existing file is replaced only when
    // overwrite is true. False with *problem (one sentence naming the file)
    // when the file exists without overwrite or cannot be created or written.
    bool Create(const std::string &path, bool overwrite, bool bitmap, const PageGeometry &geometry,
                std::string *problem);

    // Appends count bytes of the device's data (any split across calls).
    // Bitmap: complete rows are written padded, at most geometry.lines of
    // them; bytes beyond those rows are dropped. Raw: written unchanged.
    // Small pieces are gathered up to 1 MiB before they reach the file; a
    // large call of whole unpadded rows (or raw bytes) is one write. False
    // with *problem after a write error.
    bool Append(const uint8_t *data, size_t count, std::string *problem);

    // Closes the file. A bitmap that got fewer rows than announced has its
    // height set to the rows written, so it still shows what arrived. False
    // with *problem when a write or the close failed.
    bool Close(std::string *problem);

    // Closes and deletes the file (a page that never began); a path that
    // was not a plain file (a device) is left as it was.
    void Remove();

    // Whether something (a file, a folder, a dangling link) is at path.
    static bool Exists(const std::string &path);

    const std::string &path() const { return path_; }
    // Rows written (bitmap) and image bytes received (both forms).
    int32_t rows() const { return rows_; }
    uint64_t bytesReceived() const { return received_; }

private:
    // Queues count bytes in pending_, or writes them at once when large.
    bool Write(const void *data, size_t count, std::string *problem);
    // Hands count bytes to the file now.
    bool WriteOut(const void *data, size_t count, std::string *problem);
    // Writes and empties pending_.
    bool Flush(std::string *problem);
    bool WriteRow(const uint8_t *row, std::string *problem);

    std::FILE *file_ = nullptr;
    std::string path_;
    // Only a file the page made or a plain file it replaced is ever removed,
    // never a device such as /dev/null that --force pointed it at.
    bool removable_ = false;
    bool bitmap_ = false;
    PageGeometry geometry_;
    std::vector<uint8_t> carry_;    // the start of an incomplete row
    std::vector<uint8_t> pending_;  // written bytes not yet handed to the file
    int32_t rows_ = 0;
    uint64_t received_ = 0;
};

#endif
