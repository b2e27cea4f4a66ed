// The memory transfer's strips: the page goes to the page spool as the
// device sends it (bottom row first) and is served from there top row first,
// colour as red, green, blue, in strips of as many whole rows as the
// application's buffer holds.
#ifndef QUARTO_TWAIN_MEMORY_STRIPS_H
#define QUARTO_TWAIN_MEMORY_STRIPS_H

#include <cstdint>
#include <string>

#include "page_spool.h"
#include "twain_device.h"

struct StripServed {
    uint32_t rows = 0;
    uint32_t firstRow = 0;  // from the top
    uint32_t bytes = 0;
    bool last = false;  // the page's bottom row went out
};

class MemoryStrips {
public:
    // Starts spooling a page of geometry in folder (empty: the system's).
    bool Begin(SpoolPixels pixels, const DevicePageGeometry &geometry, const std::string &folder,
               std::string *problem);
    bool Append(const uint8_t *data, uint32_t size, std::string *problem)
    {
        return spool_.Append(data, size, problem);
    }
    // Whether a strip is being served (the page is in and not all out).
    bool serving() const { return serving_; }
    void StartServing() { serving_ = true; }

    // Copies the next whole rows that fit capacity bytes into out. False
    // with *problem when the spool cannot be read.
    bool NextStrip(uint8_t *out, uint32_t capacity, StripServed *served, std::string *problem);

    void Discard();

private:
    PageSpool spool_;
    uint32_t bytesPerLine_ = 0;
    uint32_t lines_ = 0;
    uint32_t rowsServed_ = 0;
    bool serving_ = false;
};

#endif
