#!/usr/bin/env bash
# Builds the Windows test programs (build.sh tests) and runs them under Wine
# (wine-run.sh). Extra arguments go to ctest (e.g. -L unit, -R exports).
set -euo pipefail
here="$(dirname "$0")"
source "$here/common.sh"
source "$here/wine.sh"

"$here/build.sh" tests >/dev/null
wine_prefix_ensure
ctest --test-dir "$QUARTO_ROOT/build/windows-test" --output-on-failure -j "$(jobs)" "$@"
