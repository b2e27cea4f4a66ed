#!/usr/bin/env bash
# Unpacks every package of DEB_DIR into a throw-away root (dpkg -x: nothing
# is installed on the machine) and uses them from there as an installed
# system would:
#   - the SANE backend sits where Debian's SANE front-end library looks for
#     backends, and scanimage, with nothing but the packaged configuration
#     (SANE_CONFIG_DIR at the root's etc/sane.d), loads it, and then lists the
#     simulator (the root's mfpsim) once its address is added to the packaged
#     quarto.conf;
#   - the installed tolvex talks to that simulator and writes a PNG page
#     through its installed image module;
#   - man shows each manual page without a warning;
#   - each shell takes its completion script;
#   - a consumer builds with the installed CMake package and runs.
#
# usage: installed_packages.sh DEB_DIR CONSUMER_DIR
set -euo pipefail
debs=$1 consumer=$2
work=$(mktemp -d)
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
for deb in "$debs"/*.deb; do
  dpkg -x "$deb" "$root"
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=$root/usr/lib/$multiarch
export LD_LIBRARY_PATH=$libdir/sane:$libdir
# A registry of the test's own: the libraries' log switches stay off.
export QUARTO_REGISTRY_FILE=$work/registry
cd "$work"

echo "== the backend's place"
# Where Debian's own backends are (libsane1), the front-end library looks.
system_backends=$(dirname "$(dpkg -L libsane1 | grep '/sane/libsane-.*\.so\.1$' | sed -n 1p)")
[ -e "$root$system_backends/libsane-quarto.so.1" ] \
  || fail "the backend is not in $system_backends: $(cd "$root" && find . -name 'libsane-quarto*')"

echo "== scanimage loads the backend from the packaged configuration"
export SANE_CONFIG_DIR=$root/etc/sane.d
debug=$(SANE_DEBUG_DLL=4 timeout 60 scanimage -L 2>&1) || true
grep -q "init: initializing backend \`quarto'" <<<"$debug" \
  || fail "the dll.d entry did not make the front-end library load quarto: $debug"
grep -q "init: backend \`quarto' is version 1" <<<"$debug" \
  || fail "the backend did not load: $debug"

echo "== scanimage lists the device named in the packaged quarto.conf"
log=$work/mfpsim.log
for _ in 1 2 3 4 5 6 7 8; do
  address="127.$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1))"
  "$root/usr/bin/mfpsim" --address "$address" >"$log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do
    grep -q listening "$log" && break 2
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=""
done
[ -n "$sim_pid" ] || fail "the installed mfpsim did not start: $(cat "$log")"
# As an administrator would: the device below the packaged file's comments.
printf 'user demo\n%s\n' "$address" >>"$root/etc/sane.d/quarto.conf"
listing=$(timeout 60 scanimage -L 2>&1) || fail "scanimage -L failed: $listing"
grep -q "\`quarto:$address'" <<<"$listing" \
  || fail "scanimage -L does not list quarto:$address: $listing"
echo "$listing"

echo "== the installed tolvex"
TOLVEX_PASSWORD=demo "$root/usr/bin/tolvex" info --host "$address" --user demo >"$work/info" \
  || fail "tolvex info failed: $(cat "$work/info")"
grep -q "^Device name:" "$work/info" || fail "tolvex info printed no device: $(cat "$work/info")"
TOLVEX_PASSWORD=demo "$root/usr/bin/tolvex" scan --host "$address" --user demo --resolution 75 \
  --size a4 -o "$work/page.png" >/dev/null || fail "tolvex scan to PNG failed"
[ "$(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
  || fail "tolvex scan wrote no PNG"

echo "== the manual pages"
for page in "$root"/usr/share/man/man1/tolvex.1.gz "$root"/usr/share/man/man1/mfpsim.1.gz \
    "$root"/usr/share/man/man5/sane-quarto.5.gz; do
  [ -f "$page" ] || fail "no $page"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page.txt") \
    || fail "man -l $(basename "$page") failed: $warnings"
  [ -z "$warnings" ] || fail "man -l $(basename "$page") warns: $warnings"
  grep -q "^NAME" "$work/page.txt" || fail "$(basename "$page") has no NAME section"
done
# The options come from the tool's help: a page without them is stale.
man -l "$root/usr/share/man/man1/tolvex.1.gz" 2>/dev/null | grep -- "--resolution" >/dev/null \
  || fail "tolvex(1) lacks the scan options"

echo "== the shell completions"
bash -n "$root/usr/share/bash-completion/completions/tolvex" || fail "bash rejects its completion"
zsh -n "$root/usr/share/zsh/vendor-completions/_tolvex" || fail "zsh rejects its completion"
fish --no-execute "$root/usr/share/fish/vendor_completions.d/tolvex.fish" \
  || fail "fish rejects its completion"
# shellcheck disable=SC1091
words=$(bash -c 'source "$1"; COMP_WORDS=(tolvex scan --mode ""); COMP_CWORD=3; _tolvex
  echo "${COMPREPLY[*]}"' bash "$root/usr/share/bash-completion/completions/tolvex")
[ "$words" = "color gray lineart" ] || fail "bash completes tolvex scan --mode with: $words"

echo "== a consumer of the installed CMake package"
cmake -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer" || fail "the consumer failed"
grep -q "$root/usr/lib/$multiarch/libTolvex.so" "$work/consumer/CMakeCache.txt" \
  "$work/consumer/CMakeFiles/consumer.dir/link.txt" || fail "the consumer did not link the installed library"
echo "the installed packages work"
