// The one guard of the C boundary: every exported function of every library
// runs its body through GuardBoundary, so that no C++ exception (an
// allocation failure in a std::vector or std::string, above all) ever reaches
// a C or Windows caller, for whom it would end the process. Every export has
// the one form, defined extern "C" and naming itself to the guard by
// __func__ (tests/exports/check_export_form.py holds the libraries to it):
//
//   extern "C" int32_t TOLVEX_CALL SD_Something(...)
//   {
//       const auto body = [&]() -> int32_t {
//           ... the body, returning int32_t ...
//       };
//       return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
//   }
//
// An exception becomes the function's documented failure result and one log
// line "EXCEPTION(what)" through the library's own writer, its caller field
// "SD_Something()". For a function that returns nothing, pass the body alone
// (GuardBoundaryVoid).
#ifndef QUARTO_COMMON_BOUNDARY_GUARD_H
#define QUARTO_COMMON_BOUNDARY_GUARD_H

#include <cstddef>
#include <cstring>
#include <exception>
#include <new>

#include "log_writer.h"

// The longest function name the guard takes.
constexpr size_t kMaxBoundaryNameLength = 63;

// Writes the guard's line with the caller "function()"; never throws. The
// name is composed on the stack: memory may be what ran out.
inline void LogBoundaryException(CLogwriter &log, const char *module, const char *function,
                                 const char *what) noexcept
{
    char caller[kMaxBoundaryNameLength + sizeof "()"];
    size_t length = 0;
    while (length < kMaxBoundaryNameLength && function[length] != '\0')
        ++length;
    std::memcpy(caller, function, length);
    std::memcpy(caller + length, "()", sizeof "()");
    try {
        log.WriteLog(module, caller, nullptr, "EXCEPTION(%s)", what != nullptr ? what : "");
    } catch (...) {
    }
}

// Runs body() and returns its result; returns failure when it throws.
// function is the export's own name, __func__.
template <typename Result, typename Body, size_t N>
Result GuardBoundary(CLogwriter &log, const char *module, const char (&function)[N], Result failure,
                     Body &&body) noexcept
{
    static_assert(N - 1 <= kMaxBoundaryNameLength, "the guard's name buffer is too short");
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
template <typename Body, size_t N>
void GuardBoundaryVoid(CLogwriter &log, const char *module, const char (&function)[N],
                       Body &&body) noexcept
{
    GuardBoundary(log, module, function, 0, [&]() -> int {
        body();
        return 0;
    });
}

#endif
