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
# Wine 8 now and then ends a test program that has finished and passed with a
# segmentation fault of its own (about one run in a hundred under load), so a
# failed test gets up to two more tries; a real failure fails all three.
ctest --test-dir "$QUARTO_ROOT/build/windows-test" --output-on-failure -j "$(jobs)" \
  --repeat until-pass:3 "$@"
# The tool itself under Wine against the Linux simulator (skipped when ctest
# was asked for a part only).
if [ $# -eq 0 ]; then
  "$here/tool_test.sh"
fi
