// The one guard of the C boundary: every exported function of every library
// runs its body through GuardBoundary, so that no C++ exception (an
// allocation failure in a std::vector or std::string, above all) ever reaches
// a C or Windows caller, for whom it would end the process.
//
//   extern "C" int32_t TOLVEX_CALL SD_Something(...)
//   {
//       const auto body = [&]() -> int32_t {
//           ... the body, returning int32_t ...
//       };
//       return GuardBoundary(m_Log, kTolvexModuleName, "SD_Something()", E_FAIL, body);
//   }
//
// An exception becomes the function's documented failure result and one log
// line "EXCEPTION(what)" through the library's own writer. For a function
// that returns nothing, pass the body alone (GuardBoundaryVoid).
#ifndef QUARTO_COMMON_BOUNDARY_GUARD_H
#define QUARTO_COMMON_BOUNDARY_GUARD_H

#include <exception>
#include <new>

#include "log_writer.h"

// Writes the guard's line; never throws (a failure to log is ignored).
inline void LogBoundaryException(CLogwriter &log, const char *module, const char *function,
                                 const char *what) noexcept
{
    try {
        log.WriteLog(module, function, nullptr, "EXCEPTION(%s)", what != nullptr ? what : "");
    } catch (...) {
    }
}

// Runs body() and returns its result; returns failure when it throws.
template <typename Result, typename Body>
Result GuardBoundary(CLogwriter &log, const char *module, const char *function, Result failure,
                     Body &&body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        LogBoundaryException(log, module, function, "out of memory");
    } catch (const std::exception &e) {
        LogBoundaryException(log, module, function, e.what());
    } catch (...) {
        LogBoundaryException(log, module, function, "unknown");
    }
    return failure;
}

// The same for a body that returns nothing.
template <typename Body>
void GuardBoundaryVoid(CLogwriter &log, const char *module, const char *function,
                       Body &&body) noexcept
{
    GuardBoundary(log, module, function, 0, [&]() -> int {
        body();
        return 0;
    });
}

#endif
