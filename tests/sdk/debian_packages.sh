#!/usr/bin/env bash
# Makes the Debian packages of the build with cpack and checks what they hold
# and depend on with dpkg-deb (nothing is installed on the machine).
#
# usage: debian_packages.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null)

# Prints the package file of NAME.
package() { find "$work" -maxdepth 1 -name "$1_*.deb" | head -n 1; }

fail() { echo "FAIL: $*" >&2; exit 1; }

runtime=$(package libquarto) dev=$(package libquarto-dev) tools=$(package quarto-tools)
[ -n "$runtime" ] && [ -n "$dev" ] && [ -n "$tools" ] || fail "missing packages: $(ls "$work")"

contents() { dpkg-deb -c "$1" | awk '{print $6}'; }
expect_file() { contents "$1" | grep -q -- "$2" || fail "$(basename "$1") lacks $2"; }
expect_no_file() { ! contents "$1" | grep -q -- "$2" || fail "$(basename "$1") holds $2"; }
depends() { dpkg-deb -f "$1" Depends; }

for library in libTolvex.so libwirelink.so libqzenc.so; do
  expect_file "$runtime" "/lib/.*$library\$"
done
expect_no_file "$runtime" "\.h\$"
for file in include/quarto/Tolvex.h include/quarto/tolvex_codes.h include/quarto/wirelink.h \
    cmake/Quarto/QuartoConfig.cmake pkgconfig/tolvex.pc; do
  expect_file "$dev" "$file"
done
expect_file "$tools" "/bin/tolvex\$"
expect_file "$tools" "/bin/mfpsim\$"

depends "$runtime" | grep -q "libssl3" || fail "the runtime package does not depend on libssl3: $(depends "$runtime")"
depends "$dev" | grep -q "libquarto (= " || fail "the development package does not depend on the runtime"
depends "$tools" | grep -q "libquarto (= " || fail "the tools package does not depend on the runtime"
echo "packages: $(basename "$runtime") $(basename "$dev") $(basename "$tools")"
echo "runtime depends on: $(depends "$runtime")"
