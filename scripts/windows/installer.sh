#!/usr/bin/env bash
# Makes the Windows installer of an installed SDK tree (build.sh dlls puts
# one in build/windows-release/sdk) with NSIS (installer.nsi).
#
# usage: installer.sh SDK_DIR VERSION OUTPUT.exe
#
# QUARTO_INSTALLER_COMPRESSOR=zlib makes it quicker and larger (the default,
# lzma, is what ships); the installer test uses it.
#
# The installer's file list and the uninstaller's are written from the same
# walk of SDK_DIR, so the uninstaller removes exactly the files installed and
# then the folders that are left empty, nothing else.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"

[ $# -eq 3 ] || { echo "usage: $0 SDK_DIR VERSION OUTPUT.exe" >&2; exit 2; }
sdk="$(cd "$1" && pwd)"
version="$2"
output="$3"
command -v makensis >/dev/null || { log "makensis is missing: apt-get install nsis"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# NSIS reads $ and " in its strings; no SDK file is named with either.
windows_path() { printf '%s' "$1" | tr / '\\'; }
(cd "$sdk" && find . -mindepth 1 \( -name '*[$"]*' \) -print) | grep -q . \
  && { log "a file name in $sdk holds \$ or \": NSIS would read it"; exit 1; }

# Folders in the walk's order (parents first), each with its own files.
mapfile -t folders < <(cd "$sdk" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort)
{
  echo "SetOutPath \"\$INSTDIR\""
  (cd "$sdk" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while read -r file; do
    echo "File \"$sdk/${file#./}\""
  done
  for folder in "${folders[@]}"; do
    echo "SetOutPath \"\$INSTDIR\\$(windows_path "$folder")\""
    (cd "$sdk/$folder" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while read -r file; do
      echo "File \"$sdk/$folder/${file#./}\""
    done
  done
  # Leave the output folder, so that the install folder is not in use.
  echo "SetOutPath \"\$TEMP\""
} >"$work/install_files.nsh"
{
  (cd "$sdk" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | while read -r file; do
    echo "Delete \"\$INSTDIR\\$(windows_path "$file")\""
  done
  # Deepest first; RMDir without /r leaves a folder that holds a file of the user's.
  for ((i = ${#folders[@]} - 1; i >= 0; i--)); do
    echo "RMDir \"\$INSTDIR\\$(windows_path "${folders[i]}")\""
  done
} >"$work/uninstall_files.nsh"

mkdir -p "$(dirname "$output")"
output="$(cd "$(dirname "$output")" && pwd)/$(basename "$output")"
compressor=()
[ -n "${QUARTO_INSTALLER_COMPRESSOR:-}" ] && compressor=(-DCOMPRESSOR="$QUARTO_INSTALLER_COMPRESSOR")
makensis -V2 -NOCD "${compressor[@]}" -DVERSION="$version" -DOUTFILE="$output" \
  -DINSTALL_FILES="$work/install_files.nsh" -DUNINSTALL_FILES="$work/uninstall_files.nsh" \
  "$here/installer.nsi" >"$work/makensis.log" 2>&1 || { cat "$work/makensis.log" >&2; exit 1; }
echo "$output"
