#!/usr/bin/env bash
# Builds OpenSSL's libcrypto and libssl as static 32-bit Windows libraries from
# Debian's own OpenSSL source package, once per machine, and prints the folder
# they are installed in (include/, lib/).
#
# Debian ships no Windows build of OpenSSL. The source comes through an apt
# configuration of our own (its own deb-src list and package lists in the
# cache), so the machine's apt sources stay as they are.
#
# OPENSSL_SOURCE_VERSION pins the source version. When the archive no longer
# offers it (Debian replaces superseded versions), the newest one offered is
# built instead, and the script says so.
set -euo pipefail
source "$(dirname "$0")/common.sh"

OPENSSL_SOURCE_VERSION="${OPENSSL_SOURCE_VERSION:-3.0.20-1~deb12u2}"

apt_dir="$QUARTO_CACHE_DIR/apt"
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"

apt_options() {
  echo -o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o Dir::Etc::sourceparts=- \
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" \
    -o APT::Sandbox::User=root
}

refresh_source_lists() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main
EOF
  # shellcheck disable=SC2046
  apt-get $(apt_options) update -qq >&2
}

# The version to build: the pinned one when offered, else the newest.
choose_version() {
  # shellcheck disable=SC2046
  local offered
  offered="$(apt-cache $(apt_options) showsrc openssl | sed -n 's/^Version: //p' | sort -V -r)"
  if grep -qxF "$OPENSSL_SOURCE_VERSION" <<<"$offered"; then
    echo "$OPENSSL_SOURCE_VERSION"
    return
  fi
  local newest
  newest="$(head -n1 <<<"$offered")"
  [ -n "$newest" ] || { log "no OpenSSL source package offered"; exit 1; }
  log "OpenSSL source $OPENSSL_SOURCE_VERSION is no longer offered; building $newest"
  echo "$newest"
}

build() {
  local version="$1" prefix="$2"
  work="$(mktemp -d "$QUARTO_CACHE_DIR/openssl-build.XXXXXX")"
  trap 'rm -rf "$work"' EXIT  # build() runs in the lock's subshell
  log "building OpenSSL $version for $MINGW_TRIPLE (once per machine, a few minutes)"
  (
    cd "$work"
    # shellcheck disable=SC2046
    apt-get $(apt_options) source -qq --only-source "openssl=$version" >source.log 2>&1 \
      || { cat source.log >&2; exit 1; }
    cd openssl-*/
    # CC gets the cross prefix prepended: the -posix compiler, like the rest of the build.
    ./Configure mingw CC=gcc-posix --cross-compile-prefix="$MINGW_TRIPLE-" \
      no-shared no-asm no-tests --prefix="$prefix.partial" --libdir=lib >configure.log 2>&1 \
      || { cat configure.log >&2; exit 1; }
    make -j "$(jobs)" build_libs >build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
    make install_dev >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
  )
  rm -rf "$prefix"
  mv "$prefix.partial" "$prefix"
}

main() {
  refresh_source_lists
  local version prefix
  version="$(choose_version)"
  prefix="$QUARTO_CACHE_DIR/openssl-$version-$MINGW_TRIPLE"
  if [ ! -f "$prefix/lib/libcrypto.a" ] || [ ! -f "$prefix/lib/libssl.a" ]; then
    rm -rf "$prefix.partial"
    build "$version" "$prefix"
  fi
  echo "$prefix"
}

# A cached build is used as is, without asking the archive again.
cached="$(ls -d "$QUARTO_CACHE_DIR/openssl-$OPENSSL_SOURCE_VERSION-$MINGW_TRIPLE" 2>/dev/null || true)"
if [ -n "$cached" ] && [ -f "$cached/lib/libcrypto.a" ] && [ -f "$cached/lib/libssl.a" ]; then
  echo "$cached"
  exit 0
fi
with_cache_lock main
