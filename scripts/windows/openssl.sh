#!/usr/bin/env bash
# Builds OpenSSL's libcrypto and libssl as 32-bit Windows DLLs (libcrypto-3.dll,
# libssl-3.dll, with their import libraries) from Debian's own OpenSSL source
# package, once per machine, and prints the folder they are installed in
# (bin/ the DLLs, lib/ the import libraries, include/, LICENSE.txt, VERSION).
#
# Debian ships no Windows build of OpenSSL. The source comes through an apt
# configuration of our own (apt_sources.sh: deb-src entries made from the
# machine's own apt sources, package lists in the cache), so the machine's
# apt configuration stays as it is.
#
# OPENSSL_SOURCE_VERSION pins the source version. When the archive no longer
# offers it (Debian replaces superseded versions), the newest one offered is
# built instead, and the script says so.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/apt_sources.sh"

OPENSSL_SOURCE_VERSION="${OPENSSL_SOURCE_VERSION:-3.0.20-1~deb12u2}"

apt_dir="$QUARTO_CACHE_DIR/apt-src"

# The folder of the build of VERSION.
prefix_of() { echo "$QUARTO_CACHE_DIR/openssl-dll-$1-$MINGW_TRIPLE"; }

# True when the folder holds a whole build.
is_built() {
  local file
  for file in bin/libcrypto-3.dll bin/libssl-3.dll lib/libcrypto.dll.a lib/libssl.dll.a VERSION; do
    [ -f "$1/$file" ] || return 1
  done
}

# The version to build: the pinned one when offered, else the newest.
choose_version() {
  local offered
  # shellcheck disable=SC2046
  offered="$(apt-cache $(apt_sources_options "$apt_dir") showsrc openssl \
    | sed -n 's/^Version: //p' | sort -V -r)"
  if grep -qxF "$OPENSSL_SOURCE_VERSION" <<<"$offered"; then
    echo "$OPENSSL_SOURCE_VERSION"
    return
  fi
  local newest
  newest="$(head -n1 <<<"$offered")"
  [ -n "$newest" ] || { log "no OpenSSL source package offered by $apt_dir/sources.list"; exit 1; }
  log "OpenSSL source $OPENSSL_SOURCE_VERSION is no longer offered; building $newest"
  echo "$newest"
}

build() {
  local version="$1" prefix="$2"
  work="$(mktemp -d "$QUARTO_CACHE_DIR/openssl-build.XXXXXX")"
  trap 'rm -rf "$work"' EXIT  # build() runs in the lock's subshell
  log "building OpenSSL $version DLLs for $MINGW_TRIPLE (once per machine, a few minutes)"
  (
    cd "$work"
    # shellcheck disable=SC2046
    apt-get $(apt_sources_options "$apt_dir") source -qq --only-source "openssl=$version" \
      >source.log 2>&1 || { cat source.log >&2; exit 1; }
    cd openssl-*/
    # CC gets the cross prefix prepended: the -posix compiler, like the rest of
    # the build. OpenSSL's mingw target links libgcc statically into its DLLs.
    ./Configure mingw CC=gcc-posix --cross-compile-prefix="$MINGW_TRIPLE-" \
      shared no-asm no-tests --prefix="$prefix.partial" --libdir=lib >configure.log 2>&1 \
      || { cat configure.log >&2; exit 1; }
    # The DLLs and their import libraries alone: OpenSSL compiles everything
    # once more for its static libraries, which are not wanted (nothing can
    # link a copy in), so build_libs and install_dev, which make them, are
    # left out and the files are put in place here.
    make -j "$(jobs)" build_generated >build.log 2>&1 \
      && make -j "$(jobs)" libcrypto-3.dll libssl-3.dll >>build.log 2>&1 \
      || { tail -n 40 build.log >&2; exit 1; }
    mkdir -p "$prefix.partial/bin" "$prefix.partial/lib" "$prefix.partial/include/openssl"
    cp libcrypto-3.dll libssl-3.dll "$prefix.partial/bin/"
    cp libcrypto.dll.a libssl.dll.a "$prefix.partial/lib/"
    cp include/openssl/*.h "$prefix.partial/include/openssl/"
    # Shipped as they are built, less the symbol tables and debug sections.
    "$MINGW_TRIPLE-strip" --strip-unneeded "$prefix.partial"/bin/lib*.dll
    cp LICENSE.txt "$prefix.partial/LICENSE.txt"
    echo "$version" >"$prefix.partial/VERSION"
  )
  rm -rf "$prefix"
  mv "$prefix.partial" "$prefix"
}

main() {
  local prefix
  prefix="$(prefix_of "$OPENSSL_SOURCE_VERSION")"
  # Another run may have built it while this one waited for the lock.
  if ! is_built "$prefix"; then
    apt_sources_prepare "$apt_dir"
    local version
    version="$(choose_version)"
    prefix="$(prefix_of "$version")"
    if ! is_built "$prefix"; then
      rm -rf "$prefix.partial"
      build "$version" "$prefix"
    fi
  fi
  echo "$prefix"
}

# A cached build is used as is, without asking the archive again.
if is_built "$(prefix_of "$OPENSSL_SOURCE_VERSION")"; then
  prefix_of "$OPENSSL_SOURCE_VERSION"
  exit 0
fi
with_cache_lock main
