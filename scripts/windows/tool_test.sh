#!/usr/bin/env bash
# The Windows tool (tolvex.exe of the Windows test build) under Wine against
# the Linux device simulator on a loopback address: info, a scan to a bitmap
# file read back by the independent reader, the log switch, and exit codes;
# then the example drivers (scan_page.exe, list_documents.exe) the same way;
# then the SDK's installer and uninstaller, and the installed tool.
#
# usage: tool_test.sh [MFPSIM]   MFPSIM: the native simulator (default: the
#                                one of ./run test's build, built if missing)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
source "$here/wine.sh"

tool="$QUARTO_ROOT/build/windows-test/bin/tolvex.exe"
simulator="${1:-$QUARTO_ROOT/build/test/tools/mfpsim/mfpsim}"
if [ ! -x "$simulator" ]; then
  log "building the native device simulator for the tool's test"
  cmake -S "$QUARTO_ROOT" -B "$QUARTO_ROOT/build/windows-tool-sim" -DCMAKE_BUILD_TYPE=Release \
    -DQUARTO_BUILD_TESTS=OFF >/dev/null && \
    cmake --build "$QUARTO_ROOT/build/windows-tool-sim" -j "$(jobs)" --target mfpsim >/dev/null \
    || { log "the simulator did not build"; exit 1; }
  simulator="$QUARTO_ROOT/build/windows-tool-sim/tools/mfpsim/mfpsim"
fi
[ -f "$tool" ] || { log "no $tool: run build.sh tests first"; exit 1; }

wine_prefix_ensure
# A server of the prefix with its output away from our pipes (as test.sh
# starts one); one that is running already is kept.
wineserver --persistent </dev/null >/dev/null 2>&1 || true

work="$(mktemp -d)"
sim_pid=""
own_server_prefix=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  # The server of the installer test's own prefix, before its folder goes.
  [ -n "$own_server_prefix" ] && WINEPREFIX="$own_server_prefix" wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# The simulator on a free random loopback address.
for _ in 1 2 3 4 5 6 7 8; do
  address="127.$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1))"
  "$simulator" --address "$address" >"$work/mfpsim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do
    grep -q listening "$work/mfpsim.log" && break 2
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; sim_pid=""
done
[ -n "$sim_pid" ] || { log "the simulator did not start: $(cat "$work/mfpsim.log")"; exit 1; }

passed=0 failed=0
# check NAME EXPECTED_EXIT PATTERN -- ARGS...: runs the tool (or $program when
# set) in $work with ARGS; passes when it exits with EXPECTED_EXIT and its
# output matches PATTERN.
check() {
  local name=$1 expected=$2 pattern=$3
  shift 4
  local output status
  # Output to a file, not a pipe: a Wine process that outlives the tool must
  # not hold the test up by keeping a pipe open.
  # password=none: no TOLVEX_PASSWORD at all (a stored login, or none).
  if [ "${password:-demo}" = none ]; then
    (cd "$work" && env -u TOLVEX_PASSWORD "$here/wine-run.sh" "${program:-$tool}" "$@" \
      >"$work/output" 2>&1 </dev/null)
  else
    (cd "$work" && TOLVEX_PASSWORD="${password:-demo}" "$here/wine-run.sh" "${program:-$tool}" "$@" \
      >"$work/output" 2>&1 </dev/null)
  fi
  status=$?
  output="$(cat "$work/output")"
  if [ "$status" -eq "$expected" ] && printf '%s' "$output" | grep -q -E -- "$pattern"; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name (exit $status, expected $expected; wanted /$pattern/):"
    printf '%s\n' "$output" | sed 's/^/    /'
  fi
}

check "info" 0 "Interface version: +2\.0" -- info --host "$address" --user demo
# No install folder in the registry: the library finds the build tree's
# configuration file from its own file (GetModuleFileName).
check "the target device code from the build's file" 0 "Target device code: 2" -- \
  info --host "$address" --user demo
# The page's size from the geometry asked for, worked out here rather than
# taken from the tool: millimetres to the device's 1/300 inch and on to
# pixels at the resolution, each rounded down as the device does.
scan_mm_x=50 scan_mm_y=40 scan_dpi=75
width=$(( (scan_mm_x * 3000 / 254) * scan_dpi / 300 ))
height=$(( (scan_mm_y * 3000 / 254) * scan_dpi / 300 ))
check "scan to a bitmap file" 0 "page\.bmp.* $width x $height pixels" -- \
  scan --host "$address" --user demo --resolution "$scan_dpi" --mode color -x "$scan_mm_x" \
  -y "$scan_mm_y" -o page.bmp
if [ -f "$work/page.bmp" ]; then
  # Read back by the independent reader against that geometry.
  if python3 "$QUARTO_ROOT/tests/tolvex/bmp_reader.py" "$work/page.bmp" 24 "$width" "$height"; then
    passed=$((passed + 1)); echo "ok: the bitmap holds the test pattern (${width} x ${height})"
  else
    failed=$((failed + 1)); echo "FAILED: the bitmap is no ${width} x ${height} test pattern"
  fi
else
  failed=$((failed + 1)); echo "FAILED: no page.bmp was written"
fi
check "an existing file is kept" 6 "exists" -- \
  scan --host "$address" --user demo --resolution 75 --mode color -x 50 -y 40 -o page.bmp
# The image formats need the page spool and their libraries, which the
# Windows build does not have: refused before anything is connected.
check "png is refused" 2 "--format png: this build of the tool has no png writer" -- \
  scan --host "$address" --user demo -o page.png
[ ! -e "$work/page.png" ] || { failed=$((failed + 1)); echo "FAILED: page.png was made"; }
# The same command line as on Linux: the version, typos named, output checks
# before the connect, and JSON.
check "the version" 0 "^tolvex [0-9]" -- --version
check "a command's typo is named" 2 'did you mean "scan"' -- scna
check "an option's typo is named" 2 'did you mean "--resolution"' -- \
  scan --host "$address" --resoluton 75
check "an unknown extension is refused" 2 "does not say a format" -- \
  scan --host "$address" --user demo -o page.gif
check "a missing folder is refused" 2 "does not exist" -- \
  scan --host "$address" --user demo -o nowhere/page.bmp
check "pnm is refused" 2 "no pnm writer" -- scan --host "$address" --user demo -o -
check "info as JSON" 0 '"interface_version":"2.0"' -- info --host "$address" --user demo --json
check "boxes as JSON" 0 '"protected":true' -- boxes --host "$address" --user demo --json
check "a density beyond the device's range" 2 "adjusts density 0 to 100" -- \
  scan --host "$address" --user demo --density 101 -o dense.bmp
check "log on" 0 "on" -- log on
check "log shows on" 0 "on" -- log status
check "log off" 0 "off" -- log off
password=wrong check "a refused login" 4 "tolvex:" -- info --host "$address" --user demo
# A typo in a flag is reported by its name and the flag it is likely meant
# to be, the required one included.
check "a typo in a flag" 2 'unknown option "--hots" of info; did you mean "--host"' -- \
  info --hots "$address"
check "a typo in another flag" 2 'unknown option "--usr" of info; did you mean "--user"' -- \
  info --host "$address" --usr demo
check "a host the transport cannot take" 2 "tolvex:" -- info --host "bad host"

# A login stored in the Credential Manager (Wine's CredWriteW and CredReadW)
# spares the password; logout forgets it.
check "login" 0 "in the Windows Credential Manager" -- login --host "$address" --user demo
password=none check "info with the stored login" 0 "Interface version: +2\.0" -- \
  info --host "$address" --user demo
check "logout" 0 "Forgot the login stored for $address" -- logout --host "$address"
password=none check "info after logout has no password" 2 "no password could be read" -- \
  info --host "$address" --user demo
check "keys list" 0 "Device keys recorded on first use" -- keys list

# The example drivers: a page through the block loop into a raw file, and the
# boxes and documents, whose blocks are released with GlobalFree.
examples="$(dirname "$tool")"
program="$examples/scan_page.exe" check "scan_page example" 0 \
  "page\.raw: 637 x 825 pixels, 24 bits per pixel, 75 dpi, 1576575 bytes" -- \
  "$address" demo page.raw 75
program="$examples/list_documents.exe" check "list_documents example: boxes" 0 \
  "2 documents, password" -- "$address" demo
program="$examples/list_documents.exe" check "list_documents example: box 1" 0 \
  "document 1: 3 pages, \"Meeting notes\"" -- "$address" demo 1
password=wrong program="$examples/scan_page.exe" check "scan_page example: a refused login" 1 \
  "refused the login" -- "$address" demo page.raw 75

# The installer, made from the test build (installer.sh), in a copy of the
# prefix of our own: the shared prefix's registry stays as it is. A silent
# install into a folder with a space in its name, the installed tool against
# the simulator with no set-up (its configuration file found through "V2_0":
# the target device code shown), then a silent uninstall that removes every
# file and value of ours and keeps the user's: the log switches under the
# key, and a file of theirs in the install folder.
# zlib: the same installer, quicker to make than the release's lzma.
installer="$(QUARTO_INSTALLER_COMPRESSOR=zlib make_sdk_installer "$QUARTO_ROOT/build/windows-test")" \
  || installer=""
sdk="$QUARTO_ROOT/build/windows-test/sdk"
cp -a "$WINEPREFIX" "$work/prefix"
export QUARTO_WINEPREFIX="$work/prefix"
own_server_prefix="$work/prefix"
key='HKLM\SOFTWARE\NORDVALE\Quarto_SDK'
installed="$work/prefix/drive_c/Quarto SDK"
# has_value NAME: true when the key holds the value NAME (its line in reg.out).
has_value() {
  "$here/wine-run.sh" reg query "$key" /v "$1" >"$work/reg.out" 2>&1 </dev/null
}
has_no_value() { ! has_value "$1"; }
has_no_uninstall_entry() {
  ! "$here/wine-run.sh" reg query \
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarto_SDK' >/dev/null 2>&1 </dev/null
}
v2_0_names_install_folder() {
  has_value V2_0 && tr -d '\r' <"$work/reg.out" | grep -qE '^ *V2_0 +REG_SZ +C:\\Quarto SDK$'
}
# pass_if NAME COMMAND...: counts the check as passed when COMMAND succeeds.
pass_if() {
  local name="$1"
  shift
  if "$@"; then
    passed=$((passed + 1)); echo "ok: $name"
  else
    failed=$((failed + 1)); echo "FAILED: $name"
  fi
}
# runs_silently PROGRAM ARGS...: PROGRAM exits with 0 and prints nothing (a
# silent installer has no output).
runs_silently() {
  "$here/wine-run.sh" "$@" >"$work/output" 2>&1 </dev/null && [ ! -s "$work/output" ] \
    || { sed 's/^/    /' "$work/output"; return 1; }
}
# The files of the SDK tree that are (with "present") or are not (with
# "missing") in the install folder.
sdk_files() {
  (cd "$sdk" && find . -type f) | while read -r file; do
    if [ -e "$installed/$file" ]; then [ "$1" = present ] && echo "$file"
    else [ "$1" = missing ] && echo "$file"; fi
  done
}
all_installed() { [ -z "$(sdk_files missing)" ]; }
none_left() { [ -z "$(sdk_files present)" ]; }
only_user_file_left() {
  [ "$(cd "$installed" && find . | LC_ALL=C sort | tr '\n' ' ')" = \
    ". ./Impl ./Impl/conf ./Impl/conf/Local.conf " ]
}

pass_if "installer: made from the test build's SDK tree" test -n "$installer"
"$here/wine-run.sh" reg add "$key" /v All /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
"$here/wine-run.sh" reg add "$key" /v Tolvex /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
# The folder after /D= is the rest of the command line, unquoted: Wine would
# quote an argument with a space, so cmd passes the line on as it stands.
setup_line="Z:$(printf '%s' "$installer" | tr / '\\') /S /D=C:\Quarto SDK"
pass_if "installer: a silent install" runs_silently cmd /c "$setup_line"
pass_if "installer: every file of the SDK is installed" all_installed
pass_if "installer: the configuration file is Impl\\conf\\Tolvex.conf" \
  test -f "$installed/Impl/conf/Tolvex.conf"
pass_if "installer: V2_0 names the install folder" v2_0_names_install_folder
program="$installed/bin/tolvex.exe" check "installer: the installed tool finds its configuration" 0 \
  "Target device code: 2([^0-9]|$)" -- info --host "$address" --user demo
# A file of the user's in the install folder stays, with the folders it needs.
echo "# the user's own" >"$installed/Impl/conf/Local.conf"
pass_if "uninstaller: a silent uninstall" runs_silently "$installed/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder, and
# removes itself last.
for _ in $(seq 150); do
  [ -e "$installed/Uninstall.exe" ] || break
  sleep 0.2
done
pass_if "uninstaller: no file of the SDK is left" none_left
pass_if "uninstaller: the uninstaller is gone" test ! -e "$installed/Uninstall.exe"
pass_if "uninstaller: the user's file and its folders are kept, nothing else" only_user_file_left
pass_if "uninstaller: V2_0 is gone" has_no_value V2_0
pass_if "uninstaller: the user's log switch All is kept" has_value All
pass_if "uninstaller: the user's log switch Tolvex is kept" has_value Tolvex
pass_if "uninstaller: the Apps and Features entry is gone" has_no_uninstall_entry

echo "tolvex.exe and the examples under Wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
