#!/usr/bin/env bash
# Checks what the Debian packages hold and depend on, with dpkg-deb (nothing
# is installed on the machine): the build's packages, made here with cpack,
# or those already made in a folder.
#
# usage: debian_packages.sh BUILD_DIR
#        debian_packages.sh --packages DEB_DIR
set -euo pipefail
if [ "$1" = "--packages" ]; then
  debs=$2
else
  debs=$(mktemp -d)
  trap 'rm -rf "$debs"' EXIT
  (cd "$debs" && cpack -G DEB --config "$1/CPackConfig.cmake" -B "$debs" >/dev/null)
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

# The package file of NAME.
package() {
  local file
  file=$(find "$debs" -maxdepth 1 -name "$1_*.deb" | sed -n 1p)
  [ -n "$file" ] || fail "no package $1 among: $(cd "$debs" && ls ./*.deb)"
  echo "$file"
}
contents() { dpkg-deb -c "$(package "$1")" | awk '{print $6}' | sed 's|^\./|/|'; }
# The searches read their whole input (no grep -q, head): a writer cut off
# early would fail the pipeline under pipefail.
has() { grep -- "$1" >/dev/null; }
expect_file() { contents "$1" | has "$2" || fail "$1 lacks $2"; }
expect_no_file() { ! contents "$1" | has "$2" || fail "$1 holds $2"; }
depends() { dpkg-deb -f "$(package "$1")" Depends; }
expect_depends() { depends "$1" | has "$2" || fail "$1 does not depend on $2: $(depends "$1")"; }
version=$(dpkg-deb -f "$(package libtolvex1)" Version)

# One runtime package per library, named after its SONAME, with the SONAME
# link and the library, and nothing else but its doc folder.
for pair in libtolvex1:libTolvex libwirelink1:libwirelink libqzenc1:libqzenc libravel1:libRavel; do
  name=${pair%%:*} library=${pair#*:}
  expect_file "$name" "/lib/.*$library\.so\.1\$"
  expect_file "$name" "/lib/.*$library\.so\.1\.[0-9]*\.[0-9]*\$"
  expect_no_file "$name" "/$library\.so\$"
  unexpected=$(contents "$name" | grep -v -e "/$library\.so\.1" -e "^/usr/share/doc/$name/" \
    -e "^/usr/share/lintian/overrides/$name\$" -e '/$' || true)
  [ -z "$unexpected" ] || fail "$name holds more than its library: $unexpected"
  dpkg-deb --ctrl-tarfile "$(package "$name")" | tar -xO ./shlibs | has "^$library 1 $name " \
    || fail "$name has no shlibs entry for $library.so.1"
  # The developer's link is the -dev package's.
  expect_file libquarto-dev "/lib/.*$library\.so\$"
done
expect_depends libtolvex1 "libssl3"
expect_depends libtolvex1 "libwirelink1 (>= "
expect_depends libtolvex1 "libqzenc1 (>= "
expect_depends libtolvex1 "libtolvex-common (= $version)"
expect_file libtolvex-common "/usr/share/quarto/Impl/conf/Tolvex.conf\$"
[ "$(dpkg-deb -f "$(package libtolvex-common)" Architecture)" = all ] \
  || fail "libtolvex-common is not Architecture: all"

for file in include/quarto/Tolvex.h include/quarto/tolvex_codes.h include/quarto/wirelink.h \
    include/quarto/Ravel.h cmake/Quarto/QuartoConfig.cmake pkgconfig/tolvex.pc pkgconfig/ravel.pc; do
  expect_file libquarto-dev "$file"
done
for runtime in libtolvex1 libwirelink1 libqzenc1 libravel1; do
  expect_depends libquarto-dev "$runtime (= $version)"
done

for file in /usr/bin/tolvex /usr/bin/mfpsim /quarto/tolvex-discover.so /quarto/tolvex-images.so \
    /usr/share/man/man1/tolvex.1.gz /usr/share/man/man1/mfpsim.1.gz \
    /usr/share/bash-completion/completions/tolvex /usr/share/zsh/vendor-completions/_tolvex \
    /usr/share/fish/vendor_completions.d/tolvex.fish; do
  expect_file quarto-tools "$file\$"
done
# The tool and its discovery module link our libraries: the dependencies
# name their packages (from the build's shlibs entries).
for runtime in libtolvex1 libwirelink1 libravel1; do
  expect_depends quarto-tools "$runtime (>= "
done

for file in /sane/libsane-quarto.so.1 /etc/sane.d/dll.d/quarto /etc/sane.d/quarto.conf \
    /usr/share/man/man5/sane-quarto.5.gz; do
  expect_file libsane-quarto "$file\$"
done
expect_depends libsane-quarto "libtolvex1 (>= "
dpkg-deb --ctrl-tarfile "$(package libsane-quarto)" | tar -xO ./conffiles >"${TMPDIR:-/tmp}/conffiles.$$"
for conffile in /etc/sane.d/quarto.conf /etc/sane.d/dll.d/quarto; do
  grep -qx "$conffile" "${TMPDIR:-/tmp}/conffiles.$$" || fail "$conffile is no conffile"
done
rm -f "${TMPDIR:-/tmp}/conffiles.$$"

# Every package: its own description, its copyright and changelog in its
# own doc folder.
summaries=""
for deb in "$debs"/*.deb; do
  name=$(dpkg-deb -f "$deb" Package)
  for file in copyright changelog.Debian.gz; do
    expect_file "$name" "^/usr/share/doc/$name/$file\$"
  done
  summaries+="$(dpkg-deb -f "$deb" Description | sed -n 1p)"$'\n'
done
[ "$(printf '%s' "$summaries" | sort | uniq -d)" = "" ] \
  || fail "packages share a description: $(printf '%s' "$summaries" | sort | uniq -d)"
expect_no_file libquarto-dev "/usr/share/doc/QuartoSDK"

echo "packages: $(cd "$debs" && ls ./*.deb | sed 's|^\./||' | tr '\n' ' ')"
echo "libtolvex1 depends on: $(depends libtolvex1)"
