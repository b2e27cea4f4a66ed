// A figure measured several times: its median, its least and greatest
// values and how many there were, printed as "median [min-max]".
#ifndef QUARTO_BENCH_SPREAD_H
#define QUARTO_BENCH_SPREAD_H

#include <cstddef>
#include <string>
#include <vector>

struct Spread {
    double median = 0, min = 0, max = 0;
    size_t count = 0;
};

// The spread of values (all 0 when there are none).
Spread SpreadOf(std::vector<double> values);

// "1153.7 [1150.2-1160.1]" with decimals after the point; a single value
// (or none) prints alone.
std::string SpreadText(const Spread &spread, int decimals);

#endif
