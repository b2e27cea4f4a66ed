// The page list of fetch --pages.
#include "page_list.h"

namespace {

// 1 to 5 digits making a page number 1 to kLargestPageNumber.
bool ParsePageNumber(const std::string &digits, int *value)
{
    if (digits.empty() || digits.size() > 5)
        return false;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    *value = n;
    return n >= 1 && n <= kLargestPageNumber;
}

bool ParseRange(const std::string &text, PageRange *range)
{
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParsePageNumber(text, &range->first))
            return false;
        range->last = range->first;
        return true;
    }
    if (!ParsePageNumber(text.substr(0, dash), &range->first))
        return false;
    if (dash + 1 == text.size()) {
        range->last = kOpenEnd;
        return true;
    }
    return ParsePageNumber(text.substr(dash + 1), &range->last) && range->first <= range->last;
}

}  // namespace

bool ParsePageList(const std::string &text, std::vector<PageRange> *ranges)
{
    ranges->clear();
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        PageRange range;
        if (!ParseRange(text.substr(from, comma == std::string::npos ? comma : comma - from),
                        &range))
            return false;
        if (!ranges->empty()) {
            const PageRange &before = ranges->back();
            if (before.last == kOpenEnd || range.first <= before.last)
                return false;
        }
        ranges->push_back(range);
        if (comma == std::string::npos)
            return true;
        from = comma + 1;
    }
}

bool PageListHoldsSeveral(const std::vector<PageRange> &ranges)
{
    return ranges.size() > 1 || (ranges.size() == 1 && ranges[0].first != ranges[0].last);
}
