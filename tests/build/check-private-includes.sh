#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds each probe target of tests/build and checks how it ends: "builds",
# or a failure whose compiler errors hold the expected text.
# Usage: check-private-includes.sh <build folder> <target|expected>...
source "$(dirname "$0")/../packaging/common.sh"
build=$1
shift
for probe in "$@"; do
  target=${probe%%|*}
  expected=${probe#*|}
  if cmake --build "$build" --target "$target" >"$scratch/$target.log" 2>&1; then
    [[ $expected == builds ]] || fail "$target built; it should have stopped with: $expected"
  elif [[ $expected == builds ]]; then
    fail "$target did not build: $(tail -n 5 "$scratch/$target.log")"
  else
    grep -F 'error:' "$scratch/$target.log" | grep -qF -- "$expected" ||
      fail "$target failed, but not with \"$expected\": $(grep -m 3 -E 'error|Error' "$scratch/$target.log")"
  fi
done
finish
