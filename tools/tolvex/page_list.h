// fetch --pages: a page (3), a range (2-5), a range to the document's end
// (2-), or a list of them in ascending order (1,3,5-7).
#ifndef TOLVEX_CLI_PAGE_LIST_H
#define TOLVEX_CLI_PAGE_LIST_H

#include <string>
#include <vector>

constexpr int kLargestPageNumber = 32767;  // pages go to the device as 16-bit numbers
constexpr int kOpenEnd = 0;                // a range's last page: the document's last

struct PageRange {
    int first = 0;
    int last = 0;  // kOpenEnd: to the document's end
};

// Parses text into *ranges: pages 1 to kLargestPageNumber, each range
// ascending, the ranges in ascending order without overlap, only the last
// open. False for anything else.
bool ParsePageList(const std::string &text, std::vector<PageRange> *ranges);

// Whether ranges hold more than one page (an open range counts as several).
bool PageListHoldsSeveral(const std::vector<PageRange> &ranges);

#endif
