# Shared settings of the Windows cross-build scripts; sourced, not run.
#
# Everything fetched or built once (OpenSSL, GoogleTest, the Wine prefix) lives
# in QUARTO_CACHE_DIR, outside the repository, so a second run on the same
# machine reuses it. Remove that folder to start over.

QUARTO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QUARTO_CACHE_DIR="${QUARTO_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quarto}"
QUARTO_TOOLCHAIN="$QUARTO_ROOT/cmake/toolchain-mingw32.cmake"
MINGW_TRIPLE=i686-w64-mingw32

# What building the DLLs needs: the compilers, what unpacking and building
# Debian's OpenSSL source package takes, and NSIS for the installer.
WINDOWS_BUILD_PACKAGES=(cmake make python3 libcli11-dev g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  binutils-mingw-w64-i686 dpkg-dev perl xz-utils debian-archive-keyring nsis)
# What testing adds: GoogleTest's sources and 32-bit Wine.
WINDOWS_TEST_PACKAGES=(googletest wine wine32:i386)

# QUARTO_JOBS sets how many compilers and tests run at once (default: every core).
jobs() { echo "${QUARTO_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

log() { echo "windows: $*" >&2; }

# The project's version, from the configured build folder $1.
project_version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }

# Installs the configured build folder $1 as the SDK tree $1/sdk (afresh) and
# makes its installer; prints the installer's path.
make_sdk_installer() {
  local build="$1" version
  version="$(project_version "$build")"
  rm -rf "$build/sdk"
  cmake --install "$build" --prefix "$build/sdk" >/dev/null
  "$QUARTO_ROOT/scripts/windows/installer.sh" "$build/sdk" "$version" \
    "$build/Quarto-SDK-$version-win32-setup.exe"
}

# True when every named package is installed.
packages_installed() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || return 1
  done
}

# Installs the named packages that are missing (apt-get, as root); as another
# user prints the command to run and stops. A package for i386 adds that
# architecture first.
windows_ensure_packages() {
  local missing=() package
  for package in "$@"; do
    packages_installed "$package" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local need_i386=
  case " ${missing[*]}" in *":i386"*) need_i386=1 ;; esac
  if [ "$(id -u)" -ne 0 ]; then
    log "missing packages; install them with:"
    [ -n "$need_i386" ] && log "  sudo dpkg --add-architecture i386 && sudo apt-get update"
    log "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  if [ -n "$need_i386" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding the i386 architecture (for 32-bit Wine)"
    dpkg --add-architecture i386
  fi
  log "installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    >/dev/null
}

# Runs "$@" holding the cache's lock, so two runs on one machine do not build
# the same thing at once.
with_cache_lock() {
  mkdir -p "$QUARTO_CACHE_DIR"
  (
    flock 9
    "$@"
  ) 9>"$QUARTO_CACHE_DIR/.lock"
}
