#!/usr/bin/env bash
# Cross-builds GoogleTest (gtest, gmock) for 32-bit Windows from the sources
# that Debian's googletest package ships (/usr/src/googletest), once per
# package version, and prints the folder it is installed in (a CMake package
# prefix for find_package(GTest)).
set -euo pipefail
source "$(dirname "$0")/common.sh"

source_dir=/usr/src/googletest
version="$(dpkg-query -W -f='${Version}' googletest)"
prefix="$QUARTO_CACHE_DIR/googletest-$version-$MINGW_TRIPLE"

build() {
  [ -f "$prefix/lib/libgtest.a" ] && return 0
  log "building GoogleTest $version for $MINGW_TRIPLE (once per machine)"
  work="$(mktemp -d "$QUARTO_CACHE_DIR/googletest-build.XXXXXX")"
  trap 'rm -rf "$work"' EXIT  # build() runs in the lock's subshell
  rm -rf "$prefix.partial"
  cmake -S "$source_dir" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$QUARTO_TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix.partial" >"$work/configure.log" 2>&1 \
    || { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$work" -j "$(jobs)" >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log" >&2; exit 1; }
  cmake --install "$work" >/dev/null
  rm -rf "$prefix"
  mv "$prefix.partial" "$prefix"
}

[ -f "$prefix/lib/libgtest.a" ] || with_cache_lock build
echo "$prefix"
