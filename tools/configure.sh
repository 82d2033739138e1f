#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures a build folder when it needs it, for the Makefile.
# Usage: configure.sh <build dir> <tests ON|OFF> <bench ON|OFF> [cmake flags...]
#
# Configure runs when the folder has no build files (a first run, or one whose
# configure failed half-way) or when the wanted settings differ from those of
# its last good configure, kept in a stamp file. The stamp is written only
# after configure succeeds, so a failed configure is simply tried again.
#
# Tests and benchmarks, once on in a folder, stay on: `make run` after
# `make test` keeps the folder as it is instead of turning the tests off and
# on again at every switch.
set -euo pipefail
build=$1 tests=$2 bench=$3
shift 3
source_dir=$(cd "$(dirname "$0")/.." && pwd)

stamp=$build/plotfeed-configure.stamp
if [[ -f $stamp ]]; then
  grep -qx 'PLOTFEED_BUILD_TESTS=ON' "$stamp" && tests=ON
  grep -qx 'PLOTFEED_BUILD_BENCH=ON' "$stamp" && bench=ON
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
flags=("${generator[@]}" "$@" "-DPLOTFEED_BUILD_TESTS=$tests" "-DPLOTFEED_BUILD_BENCH=$bench")
wanted=$(printf '%s\n' "${flags[@]}" "PLOTFEED_BUILD_TESTS=$tests" "PLOTFEED_BUILD_BENCH=$bench")

if [[ -f $stamp && ( -f $build/build.ninja || -f $build/Makefile ) && $(<"$stamp") == "$wanted" ]]; then
  exit 0
fi

rm -f "$stamp"
# A folder first configured for another generator (ninja was installed
# since) cannot be configured again with a new one: start it afresh.
if [[ -f $build/CMakeCache.txt ]]; then
  had=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
  now=Unix\ Makefiles
  ((${#generator[@]})) && now=Ninja
  [[ $had == "$now" ]] || rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$source_dir" -B "$build" "${flags[@]}"
printf '%s\n' "$wanted" >"$stamp"
