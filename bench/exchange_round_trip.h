// Exchange round trip: acknowledged setting commands per second through the
// library (SD_SetScanParameters on a version 1 device: twelve commands, each
// with its acknowledgement) against a plain socket loop that sends the same
// requests to the same simulator and reads the same replies.
#ifndef QUARTO_BENCH_EXCHANGE_ROUND_TRIP_H
#define QUARTO_BENCH_EXCHANGE_ROUND_TRIP_H

#include <string>

#include "spread.h"

struct ExchangeFigures {
    int commandsPerCall = 0;
    Spread libraryPerS;   // acknowledged commands per second, per round
    Spread baselinePerS;  // request/reply pairs per second, per round
    Spread ratio;         // per round, library / baseline
};

// rounds rounds, each calls calls of SD_SetScanParameters and then as many
// rounds of the raw loop, each on a connection of its own. False with
// *problem when an exchange fails or a reply is no acknowledgement.
bool MeasureExchangeRoundTrip(const std::string &address, int rounds, int calls,
                              ExchangeFigures *figures, std::string *problem);

#endif
