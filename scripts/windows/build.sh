#!/usr/bin/env bash
# Cross-builds the product for 32-bit Windows.
#
# usage: build.sh dlls    the DLLs and import libraries alone (Release), in
#                         build/windows-release; prints where they are
#        build.sh tests   everything with the test programs (Debug), in
#                         build/windows-test; prints the build folder
#
# The dlls mode also installs the SDK tree (build/windows-release/sdk) and
# makes its installer (installer.sh) beside it.
#
# Installs the packages it needs (as root) and builds OpenSSL (and GoogleTest
# for tests) once per machine into the cache (common.sh).
set -euo pipefail
here="$(dirname "$0")"
source "$here/common.sh"

mode="${1:-dlls}"
case "$mode" in
  dlls)
    build="$QUARTO_ROOT/build/windows-release"
    preset=windows-release
    windows_ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}"
    deps="$("$here/openssl.sh")"
    ;;
  tests)
    build="$QUARTO_ROOT/build/windows-test"
    preset=windows-test
    windows_ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
    openssl="$("$here/openssl.sh")"
    deps="$openssl;$("$here/googletest.sh")"
    ;;
  *)
    echo "usage: $0 dlls|tests" >&2
    exit 2
    ;;
esac
openssl="${deps%%;*}"

# The configure presets windows-release and windows-test (CMakePresets.json)
# take the cross-built libraries' folders from the environment. The
# sanitizers have no runtime for this target; warnings are errors as natively.
# OpenSSL is looked up afresh each time (-U): a build folder configured with
# another OpenSSL build (the static one of earlier versions) keeps its paths
# in the cache otherwise.
(cd "$QUARTO_ROOT" && QUARTO_WINDOWS_DEPS="$deps" QUARTO_WINDOWS_OPENSSL="$openssl" \
  cmake --preset "$preset" -B "$build" -U 'OPENSSL_*' -U 'LIB_EAY*' -U 'SSL_EAY*' >/dev/null)
cmake --build "$build" -j "$(jobs)"

if [ "$mode" = dlls ]; then
  # The SDK as a driver developer takes it: DLLs (OpenSSL's among them), the
  # tool, import libraries, headers, the configuration file, the CMake
  # package and the docs (docs/sdk.md), and its installer.
  installer="$(make_sdk_installer "$build")"
  echo "Windows DLLs (32-bit) in $build/bin:"
  (cd "$build/bin" && ls -1 ./*.dll | sed 's|^\./|  |')
  echo "import libraries in $build/lib:"
  (cd "$build/lib" && ls -1 ./*.dll.a | sed 's|^\./|  |')
  echo "the SDK tree (bin, lib, include/quarto, lib/cmake/Quarto, Impl/conf) in $build/sdk"
  echo "the installer: $installer"
else
  echo "$build"
fi
