/*
 * Sorts its own copy of the measurements to take the median and extremes from it, and prints the
 * range only when more than one value was counted.
 */
#include "spread.h"

#include <algorithm>
#include <cstdio>

Spread SpreadOf(std::vector<double> values)
{
    Spread spread;
    spread.count = values.size();
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    // Sorted values 1, 2, 3, 4 give middle 2, so the median is (2 + 3) / 2 = 2.5.
    const size_t middle = values.size() / 2;
    spread.median =
        values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    spread.min = values.front();
    spread.max = values.back();
    return spread;
}

std::string SpreadText(const Spread &spread, int decimals)
{
    char text[96];
    if (spread.count <= 1)
        std::snprintf(text, sizeof text, "%.*f", decimals, spread.median);
    else
        std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f]", decimals, spread.median, decimals,
                      spread.min, decimals, spread.max);
    return text;
}
