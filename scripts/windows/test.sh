#!/usr/bin/env bash
# Builds the Windows test programs (build.sh tests) and runs them under Wine
# (wine-run.sh). Extra arguments go to ctest (e.g. -L unit, -R exports).
set -euo pipefail
here="$(dirname "$0")"
source "$here/common.sh"
source "$here/wine.sh"

"$here/build.sh" tests >/dev/null
wine_prefix_ensure
# Wine 8 now and then ends a test program that has finished and passed with a
# segmentation fault of its own (about one run in a hundred under load), so a
# failed test gets up to two more tries; a real failure fails all three.
ctest --test-dir "$QUARTO_ROOT/build/windows-test" --output-on-failure -j "$(jobs)" \
  --repeat until-pass:3 "$@"
