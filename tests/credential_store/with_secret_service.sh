#!/bin/sh
# Runs a command inside a D-Bus session of its own that has a Secret Service:
# gnome-keyring-daemon, unlocked with a test password, with HOME and the XDG
# folders in a scratch folder. Where the programs are missing: exit 77
# (skipped), or a failure where every test must run (CI=true or
# QUARTO_REQUIRE_ALL_TESTS=1, docs/testing.md).
#
# usage: with_secret_service.sh COMMAND [ARGUMENTS...]
set -eu
for program in dbus-run-session dbus-send gnome-keyring-daemon secret-tool; do
  if ! command -v "$program" >/dev/null 2>&1; then
    why="$program is missing (Debian: dbus-daemon, dbus-bin, gnome-keyring, libsecret-tools)"
    if [ "${CI:-}" = true ] || [ "${CI:-}" = 1 ] || [ "${QUARTO_REQUIRE_ALL_TESTS:-}" = 1 ]; then
      echo "FAIL: $why (a skip is a failure here: CI=true or QUARTO_REQUIRE_ALL_TESTS)" >&2
      exit 1
    fi
    echo "SKIP: $why"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_RUNTIME_DIR="$work/run" QUARTO_TEST_SECRET_SERVICE=1

status=0
dbus-run-session -- sh -c '
  printf "%s" "test-keyring-password" |
    gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  # Until the service owns its name on the bus (at most 5 s).
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ]; then echo "the Secret Service did not start" >&2; kill "$keyring"; exit 1; fi
    sleep 0.1
  done
  status=0
  "$@" || status=$?
  kill "$keyring" 2>/dev/null || true
  wait "$keyring" 2>/dev/null || true
  exit "$status"
' sh "$@" || status=$?
exit "$status"
