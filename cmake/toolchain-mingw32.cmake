# Cross-compiles for 32-bit Windows with Debian's mingw-w64 compilers.
#
# The -posix compilers are the ones whose C++ runtime has std::thread and
# std::mutex. The compiler runtime links statically, so the DLLs and the test
# programs need no compiler runtime DLLs beside them: only Windows' own DLLs,
# ours and OpenSSL's.
#
# Optional cache variables, set by scripts/windows/build.sh:
#   QUARTO_WINDOWS_DEPS   folders holding cross-built libraries (OpenSSL,
#                         GoogleTest), searched like the compiler's own root.
#   QUARTO_WINE           the command that runs Windows programs here
#                         (default: scripts/windows/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(QUARTO_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${QUARTO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARTO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARTO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${QUARTO_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${QUARTO_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${QUARTO_MINGW_TRIPLE}-objdump CACHE FILEPATH "")
# Makes the import libraries (cmake/ExportList.cmake).
set(CMAKE_DLLTOOL ${QUARTO_MINGW_TRIPLE}-dlltool CACHE FILEPATH "")

set(QUARTO_WINDOWS_DEPS "" CACHE PATH "Folders with cross-built libraries for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${QUARTO_MINGW_TRIPLE} ${QUARTO_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH ${QUARTO_WINDOWS_DEPS})
# Programs are the build machine's; headers, libraries and packages only the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# OpenSSL is a pair of DLLs that everything imports (cmake/WindowsOpenSSL.cmake):
# find_package(OpenSSL) finds their import libraries.

# printf and friends: mingw-w64's C99 implementation (%zu, %lld, %hhx as on
# Linux), in C as C++ already has it, rather than the old system runtime's.
# GCC's format checks on this target still follow the old runtime's rules for
# format(printf) attributes and would reject those conversions, so they are
# off here; the native build checks every format against the rules used.
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1 -Wno-format")
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1 -Wno-format")

# -static: libgcc, libstdc++ and winpthread go into each module instead of
# beside it. Without it a test program would need three compiler DLLs on the
# Wine path. (OpenSSL's import libraries are used as they are: -static takes
# a static library only where one is found instead.)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine, in the project's prefix and code page;
# GoogleTest discovery uses the same command.
set(QUARTO_WINE ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh
    CACHE STRING "Runs Windows programs on this machine")
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARTO_WINE})

# Windows finds a program's DLLs beside it: every DLL and program of the build
# goes into one folder, so tests run under Wine without a search path. Import
# libraries (and the static ones) go into another.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
