#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs the
# consumer program against it twice: through the CMake package and through
# pkg-config.
#
# usage: install_and_consume.sh BUILD_DIR CONSUMER_DIR C_COMPILER [FLAGS]
# FLAGS: compiler and linker flags the consumer needs too (the sanitizers of
# a sanitized build, whose libraries need their runtime loaded first).
set -euo pipefail
build=$1 consumer=$2 cc=$3 flags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
# A registry of the test's own: the log switch stays off.
export QUARTO_REGISTRY_FILE=$work/registry

echo "== the CMake package"
cmake -S "$consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/consumer"

echo "== pkg-config"
pc_dir=$(dirname "$(find "$prefix" -name tolvex.pc | head -n 1)")
read -r -a pc_flags <<<"$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs tolvex)"
libdir=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=libdir tolvex)
# shellcheck disable=SC2086
"$cc" $flags -o "$work/pc-consumer" "$consumer/consumer.c" "${pc_flags[@]}" -lwirelink \
  "-Wl,-rpath,$libdir"
"$work/pc-consumer"
