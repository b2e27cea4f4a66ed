// The device's answers about the page it sends next, the same for a scanned
// and a stored page: the geometry inquiries, the page size and the image
// information record (upload 265). Pure functions; any thread.
#ifndef MFPSIM_PAGE_ANSWERS_H
#define MFPSIM_PAGE_ANSWERS_H

#include <cstdint>
#include <optional>
#include <string>

#include "scenario.h"
#include "test_pattern.h"

namespace mfpsim {

// A number answer; values above the largest 32-bit number give that number.
InquiryAnswer NumberAnswer(int64_t value);

// The answer to the pixels per line (51, 1038), bytes per line (52, 1039)
// and lines (53, 1040) of geometry, and to the page size (1036: 'N' unless
// pageLeft). nullopt for any other code.
std::optional<InquiryAnswer> PageInquiry(uint32_t code, const PageGeometry &geometry,
                                         bool pageLeft);

// The 8-byte image information record: pixels per line, bytes per line and
// lines as 16-bit little-endian numbers, then a rotation angle of 0.
std::string ImageInformationRecord(const PageGeometry &geometry);

}  // namespace mfpsim

#endif
