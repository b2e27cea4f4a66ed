// The page spool: the device sends a page's rows bottom row first, colour as
// blue, green, red, and 1-bit pixels with 1 for white; image formats and
// scanning front ends want the top row first and colour as red, green, blue.
// No row can be handed on before the page's top row has arrived, which comes
// last, so the page goes to an unnamed temporary file as it arrives and is
// served from there top row first. Memory stays at one row buffer whatever
// the page size; the cost is the page's size on disk and a delay of one page
// before the first row is served.
#ifndef QUARTO_PAGE_SPOOL_H
#define QUARTO_PAGE_SPOOL_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What the device's rows hold, and so how a row is turned round: colour
// pixels become red, green, blue; 1-bit pixels are inverted (1 for black)
// with Lineart1BlackIsOne, kept (1 for white) with Lineart1WhiteIsOne.
enum class SpoolPixels { Color24, Gray8, Lineart1BlackIsOne, Lineart1WhiteIsOne };

class PageSpool {
public:
    PageSpool() = default;
    ~PageSpool();
    PageSpool(const PageSpool &) = delete;
    PageSpool &operator=(const PageSpool &) = delete;

    // Starts a page of lines rows of bytesPerLine bytes each, in a new
    // temporary file in folder (empty: the system's temporary folder). False
    // with *problem when the file cannot be made or the sizes are not
    // positive.
    bool Begin(SpoolPixels pixels, uint32_t bytesPerLine, uint32_t lines, const std::string &folder,
               std::string *problem);

    // Appends device bytes. False with *problem when they would go past the
    // page (nothing of them is kept) or the file cannot be written.
    bool Append(const uint8_t *data, size_t size, std::string *problem);

    // True once every row of the page has arrived.
    bool complete() const { return received_ == pageBytes_; }
    uint64_t received() const { return received_; }
    uint64_t pageBytes() const { return pageBytes_; }

    // Ends the page at the rows that have arrived (a page cut short): the
    // page becomes the whole rows received so far, the last of them its top
    // row; the bytes of a row that did not finish are dropped. Returns the
    // rows the page now has (0: nothing can be served). Only before Read.
    uint32_t EndAtArrivedRows();

    uint32_t lines() const { return lines_; }

    // Copies up to capacity bytes of the page, top row first and turned
    // round as pixels says, into out, from
    // where the last call stopped; *size receives the count, 0 at the page's
    // end. Only after complete(). False with *problem when the file cannot be
    // read.
    bool Read(uint8_t *out, size_t capacity, size_t *size, std::string *problem);

    // Closes and so removes the temporary file.
    void Discard();

private:
    bool LoadRow(uint32_t topRow, std::string *problem);

    std::FILE *file_ = nullptr;
    SpoolPixels pixels_ = SpoolPixels::Color24;
    uint32_t bytesPerLine_ = 0;
    uint32_t lines_ = 0;
    uint64_t pageBytes_ = 0;
    uint64_t received_ = 0;
    uint64_t served_ = 0;       // bytes handed out, top row first
    std::vector<uint8_t> row_;  // the row being served, converted
    uint32_t rowLoaded_ = UINT32_MAX;
};

#endif
