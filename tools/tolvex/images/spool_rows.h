// A page's rows for the page writer, read top row first from its spool.
#ifndef TOLVEX_IMAGES_SPOOL_ROWS_H
#define TOLVEX_IMAGES_SPOOL_ROWS_H

#include <cstdint>
#include <string>

#include "image_writer.h"
#include "page_spool.h"

// Each Read gives the next whole row of bytesPerRow bytes; a spool that ends
// before a whole row is a failure ("the spooled page ended early"). The spool
// must outlive the rows.
class SpoolRows final : public ImageRows {
public:
    SpoolRows(PageSpool &spool, uint32_t bytesPerRow) : spool_(spool), bytesPerRow_(bytesPerRow) {}

    bool Read(uint8_t *row, std::string *problem) override
    {
        size_t got = 0;
        if (!spool_.Read(row, bytesPerRow_, &got, problem))
            return false;
        if (got != bytesPerRow_) {
            *problem = "the spooled page ended early";
            return false;
        }
        return true;
    }

private:
    PageSpool &spool_;
    uint32_t bytesPerRow_;
};

#endif
