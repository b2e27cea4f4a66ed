// What the device keeps on its disk ("disk" in the scenario): numbered boxes,
// each with its stored documents, and the device's active jobs. Layouts of
// the records the device uploads from them: docs/simulator.md, "The disk".
#ifndef MFPSIM_DISK_CONTENTS_H
#define MFPSIM_DISK_CONTENTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    bool locked = false;        // a deletion is refused (11007)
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

// The error numbers the disk pushes on a refusal.
constexpr int32_t kNoSuchBoxError = 11000;       // no such box, or no box selected
constexpr int32_t kBoxPasswordError = 11001;     // the box password is wrong or missing
constexpr int32_t kNoSuchDocumentError = 11002;  // no such document, or none selected
constexpr int32_t kNoSuchPageError = 11003;      // a page or value outside the range
constexpr int32_t kBadPageRangeError = 11005;    // a range starting below 1 or after its end
constexpr int32_t kDocumentLockedError = 11007;  // a locked document cannot be deleted

// The upload kind that answers the document information with a count (the
// kind the tool passes to SD_GetDocumentInformation2); kind 256 answers it
// with its length only.
constexpr int32_t kCountedDocumentInfoKind = 260;

}  // namespace mfpsim

#endif
