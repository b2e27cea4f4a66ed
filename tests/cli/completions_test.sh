#!/usr/bin/env bash
# The shell completions that `tolvex --completions SHELL` prints (and the
# build installs): each shell takes its script, and bash and fish offer the
# tool's commands, each command's options, the values of options and
# arguments that take a set of them, and file names for the other values.
# A shell that is not installed is skipped with the reason (exit 77 at the
# end), and fails the test where every test must run (CI=true or
# QUARTO_REQUIRE_ALL_TESTS=1, docs/testing.md); ./run installs zsh and fish.
#
# usage: completions_test.sh TOLVEX
set -euo pipefail
tolvex=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
skipped=""
skip_or_fail_for_machine() {
  if [ "${CI:-}" = true ] || [ "${CI:-}" = 1 ] || [ "${QUARTO_REQUIRE_ALL_TESTS:-}" = 1 ]; then
    fail "$1 (a skip is a failure here: CI=true or QUARTO_REQUIRE_ALL_TESTS)"
  fi
  echo "SKIP: $1"
  skipped=yes
}

status=0
"$tolvex" --completions tcsh >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q "bash, zsh or fish" "$work/err" \
  || fail "an unknown shell is not refused as usage: exit $status, $(cat "$work/err")"

for shell in bash zsh fish; do
  "$tolvex" --completions "$shell" >"$work/$shell" || fail "tolvex --completions $shell failed"
done

# Bash: the words offered for the command line "$@" (the last word is the one
# being completed).
bash_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tolvex
    printf "%s\n" "${COMPREPLY[@]}"' bash "$work/bash" "$@" | sed '/^$/d' | sort | tr '\n' ' '
}
bash -n "$work/bash" || fail "bash rejects its script"
while IFS='|' read -r line expected; do
  read -r -a words <<<"$line"
  [ "${line: -1}" = " " ] && words+=("")
  got=$(bash_words "${words[@]}")
  [ "$got" = "$expected" ] || fail "bash completes '$line' with '$got', not '$expected'"
done <<'CASES'
tolvex d|delete discover documents 
tolvex scan --mode |color gray lineart 
tolvex scan --size |a4 legal letter 
tolvex scan --fo|--force --format 
tolvex scan -o |
tolvex log |--help -h off on status 
tolvex fetch --no-p|--no-progress 
CASES

if command -v zsh >/dev/null; then
  zsh -n "$work/zsh" || fail "zsh rejects its script"
else
  skip_or_fail_for_machine "zsh is not installed: its script is not checked"
fi

if command -v fish >/dev/null; then
  fish --no-execute "$work/fish" || fail "fish rejects its script"
  fish_words() {
    fish --no-config -c "source $work/fish; complete -C '$1'" | cut -f1 | sort | tr '\n' ' '
  }
  while IFS='|' read -r line expected; do
    got=$(fish_words "$line")
    [ "$got" = "$expected" ] || fail "fish completes '$line' with '$got', not '$expected'"
  done <<'CASES'
tolvex sta|status 
tolvex scan --mode |color gray lineart 
tolvex log |off on status 
tolvex info --h|--help --host 
CASES
else
  skip_or_fail_for_machine "fish is not installed: its script is not checked"
fi
[ -z "$skipped" ] || exit 77
echo "the completions of bash, zsh and fish offer what the tool takes"
