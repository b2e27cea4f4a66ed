# The Wine setup for running the Windows test programs; sourced, not run
# (wine-run.sh is the command that tests use).
#
# A 32-bit Wine prefix of our own in the cache, made once per machine. No
# display is needed: nothing here may open a window or a dialog.

export WINEPREFIX="${QUARTO_WINEPREFIX:-$QUARTO_CACHE_DIR/wine-prefix-win32}"
export WINEARCH=win32
# Errors only, plus the loader's own (a DLL that will not load names itself).
export WINEDEBUG="${WINEDEBUG:--all,err+module}"
# Wine takes the ANSI code page from the locale's name: Japanese gives 932, the
# product's host code page. The name need not be installed on this machine; it
# is given to Wine alone (wine-run.sh), since the shell would warn about it.
WINE_LOCALE=ja_JP.UTF-8

# Creates the prefix when it is missing or half made. mscoree and mshtml are
# switched off so that Wine does not offer to install .NET or a browser engine.
wine_prefix_create() {
  [ -f "$WINEPREFIX/.quarto-ready" ] && return 0
  log "creating the Wine prefix $WINEPREFIX (once per machine)"
  rm -rf "$WINEPREFIX"
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1 </dev/null
  wineserver --wait
  touch "$WINEPREFIX/.quarto-ready"
}

wine_prefix_ensure() {
  [ -f "$WINEPREFIX/.quarto-ready" ] || with_cache_lock wine_prefix_create
}

# Starts the prefix's wineserver unless it runs, to stay a minute after its
# last program ends, for programs run outside test.sh (which keeps one server
# for its whole run). Started by a program instead, it would inherit the
# program's output pipe and hold it open; started here with its output
# elsewhere it does not.
wine_server_start() {
  wineserver --persistent=60 </dev/null >/dev/null 2>&1 || true
}
