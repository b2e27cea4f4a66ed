// What the device keeps on its disk ("disk" in the scenario): numbered boxes,
// each with its stored documents, and the device's active jobs. Layouts of
// the records the device uploads from them: docs/simulator.md, "The disk".
#ifndef MFPSIM_DISK_CONTENTS_H
#define MFPSIM_DISK_CONTENTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvex_codes.h"

namespace mfpsim {

// One stored document. Its pages hold the test pattern (test_pattern.h) of
// an area of width x height units of 1/300 inch, at the box group's
// resolution (the document's own until SD_SetXResolution/SD_SetYResolution
// change it for the connection).
struct StoredDocument {
    int32_t id = 1;
    int32_t pages = 1;
    std::string name;      // UTF-8, at most 51 bytes
    int32_t width = 2550;  // 1/300 inch
    int32_t height = 3300;
    int32_t bitsPerPixel = 24;  // 1, 8 or 24
    int32_t resolution = 100;   // dots per inch, both directions
    bool locked = false;        // a deletion is refused (TOLVEX_ERR_DOCUMENT_LOCKED)
};

struct StoredBox {
    uint32_t number = 1;
    uint8_t type = 0;
    std::string name;                     // UTF-8, at most 63 bytes
    std::optional<std::string> password;  // none: the box is open
    std::vector<StoredDocument> documents;
};

// One active job as the device reports it.
struct ActiveJob {
    int32_t id = 1;
    uint16_t page = 1;
    std::string name;  // UTF-8, at most 31 bytes
};

struct DiskContents {
    bool enabled = false;
    std::vector<StoredBox> boxes;
    std::vector<ActiveJob> activeJobs;
};

// The error numbers the disk pushes on a refusal are the TOLVEX_ERR_ names of
// tolvex_codes.h: TOLVEX_ERR_NO_BOX, _BOX_PASSWORD, _NO_DOCUMENT, _NO_PAGE
// (also a value outside the range), _PAGE_RANGE and _DOCUMENT_LOCKED.

}  // namespace mfpsim

#endif
