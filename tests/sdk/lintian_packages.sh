#!/usr/bin/env bash
# Runs lintian, Debian's package checker, on every package in DEB_DIR. Fails
# on any error or warning that the packages do not override (each override
# carries its reason, cmake/debian/lintian/); informational tags are printed
# for the record.
#
# usage: lintian_packages.sh DEB_DIR
set -euo pipefail
debs=$1
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (./run installs it)" >&2; exit 1; }
status=0
report=$(lintian --fail-on error,warning --display-info --tag-display-limit 0 "$debs"/*.deb 2>&1) \
  || status=$?
# lintian warns when it runs as root; the packages are only read.
printf '%s\n' "$report" | grep -v -e "^running with root privileges" -e '^$' || true
if [ "$status" -ne 0 ]; then
  echo "FAIL: lintian reports errors or warnings (above)" >&2
  exit 1
fi
echo "lintian: no errors or warnings in $(find "$debs" -maxdepth 1 -name '*.deb' | wc -l) packages"
