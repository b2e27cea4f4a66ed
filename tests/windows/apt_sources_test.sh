#!/usr/bin/env bash
# The deb-src entries that scripts/windows/apt_sources.sh makes from a
# machine's apt configuration, for a table of sample configurations: the
# one-line format, deb822 stanzas, both, and none (where preparing the source
# lists fails with a message and writes nothing).
set -uo pipefail
source "$(dirname "$0")/../../scripts/windows/apt_sources.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

# expect_entries NAME EXPECTED: the entries derived from the configuration
# in $etc must be EXPECTED, line for line.
expect_entries() {
  local name="$1" expected="$2" actual
  actual="$(apt_sources_from_machine "$etc")"
  if [ "$actual" = "$expected" ]; then
    passed=$((passed + 1)); echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    echo "  expected:"; printf '%s\n' "$expected" | sed 's/^/    /'
    echo "  got:"; printf '%s\n' "$actual" | sed 's/^/    /'
  fi
}

# A fresh configuration folder for each case.
new_etc() {
  etc="$work/$1"
  mkdir -p "$etc/sources.list.d"
}

new_etc one-line
cat >"$etc/sources.list" <<'LIST'
# the main archive
deb http://archive.example/debian bookworm main contrib
deb-src http://archive.example/debian bookworm main
  deb [arch=amd64 signed-by=/usr/share/keyrings/example.gpg] http://archive.example/debian bookworm-updates main # updates
#deb http://archive.example/debian sid main

LIST
cat >"$etc/sources.list.d/security.list" <<'LIST'
deb http://security.example/debian-security bookworm-security main
LIST
echo "deb http://disabled.example/debian bookworm main" >"$etc/sources.list.d/old.list.disabled"
expect_entries "one-line format: deb lines of sources.list and *.list, options kept, comments \
and other files skipped" \
"deb-src http://archive.example/debian bookworm main contrib
deb-src [arch=amd64 signed-by=/usr/share/keyrings/example.gpg] http://archive.example/debian bookworm-updates main
deb-src http://security.example/debian-security bookworm-security main"

new_etc deb822
cat >"$etc/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
# a comment inside the stanza
URIs: http://archive.example/debian http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main non-free-firmware
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
uris: http://security.example/debian-security
suites: bookworm-security
components: main
architectures: amd64 i386

Types: deb
Enabled: no
URIs: http://off.example/debian
Suites: bookworm
Components: main

Types: deb-src
URIs: http://sources-only.example/debian
Suites: bookworm
Components: main
SOURCES
cat >"$etc/sources.list.d/vendor.sources" <<'SOURCES'
Types: deb
URIs: http://vendor.example/apt
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGExample
 -----END PGP PUBLIC KEY BLOCK-----
SOURCES
expect_entries "deb822: every URI and suite, fields in any case, Enabled: no and deb-src-only \
stanzas skipped, an inline key left to apt's keyrings" \
"deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://archive.example/debian bookworm main non-free-firmware
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://archive.example/debian bookworm-updates main non-free-firmware
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm main non-free-firmware
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm-updates main non-free-firmware
deb-src [arch=amd64,i386] http://security.example/debian-security bookworm-security main
deb-src http://vendor.example/apt stable main"

new_etc both
echo "deb http://archive.example/debian bookworm main" >"$etc/sources.list"
printf 'Types: deb\nURIs: http://archive.example/debian\nSuites: bookworm\nComponents: main\n' \
  >"$etc/sources.list.d/debian.sources"
printf 'Types: deb\nURIs: http://archive.example/debian\nSuites: bookworm-updates\nComponents: main\n' \
  >>"$etc/sources.list.d/debian.sources"
expect_entries "both formats: an entry named twice is given once" \
"deb-src http://archive.example/debian bookworm main
deb-src http://archive.example/debian bookworm-updates main"

for none in empty deb-src-only disabled; do
  new_etc "none-$none"
  case "$none" in
    deb-src-only) echo "deb-src http://archive.example/debian bookworm main" >"$etc/sources.list" ;;
    disabled)
      printf 'Types: deb\nEnabled: no\nURIs: http://archive.example/debian\nSuites: bookworm\n' \
        >"$etc/sources.list.d/debian.sources"
      echo "deb http://archive.example/debian bookworm main" >"$etc/sources.list.d/a.list.save"
      ;;
  esac
  expect_entries "no deb entry ($none): nothing" ""
  # Preparing the lists fails before apt is asked, says why, and writes nothing.
  output="$(apt_sources_prepare "$work/apt-$none" "$etc" 2>&1)"
  status=$?
  if [ "$status" -ne 0 ] && grep -q 'no "deb" entry' <<<"$output" \
      && grep -qF "$etc/sources.list" <<<"$output" && [ ! -e "$work/apt-$none/sources.list" ]; then
    passed=$((passed + 1)); echo "ok: no deb entry ($none): preparing fails with a message"
  else
    failed=$((failed + 1))
    echo "FAILED: no deb entry ($none): exit $status, output: $output"
  fi
done

echo "apt sources from the machine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
