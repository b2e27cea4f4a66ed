// Shared by the exchange tests: the base fixture under the name the exchange
// tests have always been run by.
#ifndef QUARTO_TEST_EXCHANGE_TEST_FIXTURE_H
#define QUARTO_TEST_EXCHANGE_TEST_FIXTURE_H

#include "tolvex_test_fixture.h"

using ExchangeTest = TolvexTest;

#endif
