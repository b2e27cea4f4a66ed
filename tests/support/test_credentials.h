// The logins that the tests' devices know (the simulator's login scenarios,
// LoginDeviceJson in tests/sim/tolvex_session.h): one set for every test.
#ifndef QUARTO_TEST_TEST_CREDENTIALS_H
#define QUARTO_TEST_TEST_CREDENTIALS_H

// A user with every right.
inline constexpr char kDemoUser[] = "demo";
inline constexpr char kDemoPassword[] = "demo";
// A user with forbidden functions (4).
inline constexpr char kLimitedUser[] = "limited";
inline constexpr char kLimitedPassword[] = "pw";
// An account whose password takes the full 8 bytes.
inline constexpr char kSalesAccount[] = "sales";
inline constexpr char kSalesPassword[] = "12345678";

#endif
