#!/usr/bin/env bash
# Builds the Windows test programs (build.sh tests) and runs them under Wine
# (wine-run.sh). Extra arguments go to ctest (e.g. -L unit, -R exports).
set -euo pipefail
here="$(dirname "$0")"
source "$here/common.sh"
source "$here/wine.sh"

"$here/build.sh" tests >/dev/null
wine_prefix_ensure
# One wineserver for the whole run, started here with its output away from
# ctest's pipes and kept until ctest ends. A server that a test program starts
# (say, after an idle server timed out between two tests) inherits the pipe
# ctest reads that program's output from, and ctest then waits for ever.
# A server that is already running keeps its own idle limit, so end it first
# (it serves this project's prefix alone).
wineserver -k >/dev/null 2>&1 || true
wineserver --persistent </dev/null >/dev/null 2>&1 || true
# The first program also starts Wine's own services, which keep the output of
# the program that started them: start them here, with output to /dev/null.
env LC_ALL="$WINE_LOCALE" wine cmd /c exit </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# The tests put the registry keys they name back as they were, but a program
# that Wine (or a signal) ends in the middle of a test cannot: each run starts
# from a registry without our keys, as on a machine where nothing of ours was
# ever installed.
for key in 'HKCU\Software\NORDVALE' 'HKLM\Software\NORDVALE' \
  'HKCU\Software\QuartoTestRegistryBackup'; do
  env LC_ALL="$WINE_LOCALE" wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
done
# Wine 8 now and then ends a test program that has finished and passed with a
# segmentation fault of its own (about one run in a hundred under load), and a
# program can lose its Wine server. Only those are tried again, each at most
# twice more, and every retry is reported;
# a failure of the test's own fails the run at once (ctest_failures.py tells
# them apart), and so does a test that Wine ends in all three tries.
build="$QUARTO_ROOT/build/windows-test"
results="$build/Testing/runs"
mkdir -p "$results"
rm -f "$results"/*
# run_ctest TRY ARGS...: one ctest run over ARGS; its output is shown and kept
# as $results/TRY.log, its results as $results/TRY.xml.
run_ctest() {
  local try=$1
  shift
  ctest --test-dir "$build" --output-on-failure -j "$(jobs)" -O "$results/$try.log" \
    --output-junit "$results/$try.xml" "$@" && return 0
  return 1
}
# Sorts run TRY's failures: sets wine_crashed (test numbers) and own_failures
# (names).
sort_failures() {
  local try=$1 number verdict name
  wine_crashed=() own_failures=()
  while IFS=$'\t' read -r number verdict name; do
    if [ "$verdict" = wine ]; then
      wine_crashed+=("$number")
      echo "windows: $name was ended by Wine itself, not by the test (try $try of 3)"
    else
      own_failures+=("$name")
    fi
  done < <(python3 "$here/ctest_failures.py" "$results/$try.log" "$results/$try.xml")
  if [ ${#wine_crashed[@]} -eq 0 ] && [ ${#own_failures[@]} -eq 0 ]; then
    own_failures=("ctest failed without naming a failed test: $results/$try.log")
  fi
}
try=1
if ! run_ctest "$try" "$@"; then
  sort_failures "$try"
  while [ ${#own_failures[@]} -eq 0 ] && [ ${#wine_crashed[@]} -gt 0 ] && [ "$try" -lt 3 ]; do
    try=$((try + 1))
    echo "windows: retrying ${#wine_crashed[@]} test(s) that Wine ended (try $try of 3)"
    list=$(IFS=,; echo "${wine_crashed[*]}")
    if run_ctest "$try" -I "0,0,0,$list"; then
      wine_crashed=()
      echo "windows: the retried tests passed (try $try); Wine's crashes are reported above"
    else
      sort_failures "$try"
    fi
  done
  if [ ${#own_failures[@]} -gt 0 ]; then
    echo "windows: failed on their own (not retried):" >&2
    printf '  %s\n' "${own_failures[@]}" >&2
    exit 1
  fi
  if [ ${#wine_crashed[@]} -gt 0 ]; then
    echo "windows: Wine ended ${#wine_crashed[@]} test(s) in all 3 tries" >&2
    exit 1
  fi
fi
# The tool itself under Wine against the Linux simulator (skipped when ctest
# was asked for a part only).
if [ $# -eq 0 ]; then
  "$here/tool_test.sh"
fi
