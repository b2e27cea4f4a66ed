// What a test needs from the machine it runs on (root, a namespace of its
// own, a program, a device file). Where that is missing, a developer's run
// skips the test and says why; a run that must count every test fails it
// instead: in CI (CI=true) or in a build configured with
// -DQUARTO_REQUIRE_ALL_TESTS=ON (docs/testing.md). Cross-built tests (the
// Windows programs under Wine) run where the build machine's programs and
// device files are out of their reach: their skips stay skips, which the
// Windows test run lists.
#ifndef QUARTO_TEST_TEST_ENVIRONMENT_H
#define QUARTO_TEST_TEST_ENVIRONMENT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

// True when no test may skip for want of something on the machine.
inline bool EveryTestMustRun()
{
#if defined(QUARTO_TESTS_CROSS_BUILT)
    return false;
#elif defined(QUARTO_REQUIRE_ALL_TESTS)
    return true;
#else
    const char *ci = std::getenv("CI");
    return ci != nullptr && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
#endif
}

// Ends the current test (or its SetUp) because the machine lacks what it
// needs, why says what: a skip, or a failure where every test must run.
#define SKIP_OR_FAIL_FOR_MACHINE(why)                                                    \
    do {                                                                                 \
        const std::string quarto_missing_ = (why);                                       \
        if (EveryTestMustRun())                                                          \
            GTEST_FAIL() << quarto_missing_ << " (a skip is a failure here: CI=true or " \
                         << "QUARTO_REQUIRE_ALL_TESTS)";                                 \
        GTEST_SKIP() << quarto_missing_;                                                 \
    } while (0)

#endif
