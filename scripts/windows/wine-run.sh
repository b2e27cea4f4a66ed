#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's prefix, as the test
# runner does (CMAKE_CROSSCOMPILING_EMULATOR): wine-run.sh PROGRAM.exe ARGS...
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/wine.sh"
wine_prefix_ensure
wine_server_start
exec env LC_ALL="$WINE_LOCALE" wine "$@"
