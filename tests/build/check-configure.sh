#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/configure.sh, which the Makefile runs before every build: it runs
# cmake when the folder has no build files or its settings changed, never
# leaves a failed configure looking like a good one, and keeps tests and
# benchmarks on once a folder has them. cmake and ninja are stand-ins that
# log their calls and write what a configure writes.
# Usage: check-configure.sh <tools/configure.sh>
source "$(dirname "$0")/../packaging/common.sh"
configure=$1

bin=$scratch/bin
mkdir -p "$bin"
# The stand-in cmake: logs its arguments; refuses a change of generator; when CMAKE_FAILS is set it writes
# the cache and fails (as a configure that cannot find a package does), else
# writes the cache and the generator's build file.
cat >"$bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$CMAKE_LOG"
build=
generator="Unix Makefiles"
while (($#)); do
  case $1 in
    -B) build=$2; shift ;;
    -G) generator=$2; shift ;;
  esac
  shift
done
# Like cmake, refuse a folder configured before for another generator.
if [[ -f $build/CMakeCache.txt ]] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$build/CMakeCache.txt"; then
  echo "generator $generator does not match the one used before" >&2
  exit 1
fi
mkdir -p "$build/CMakeFiles"
echo "CMAKE_GENERATOR:INTERNAL=$generator" >"$build/CMakeCache.txt"
[[ -n ${CMAKE_FAILS:-} ]] && exit 1
if [[ $generator == Ninja ]]; then touch "$build/build.ninja"; else touch "$build/Makefile"; fi
STUB
printf '#!/bin/sh\nexit 0\n' >"$bin/ninja"
chmod +x "$bin/cmake" "$bin/ninja"
# Two PATHs, both with the stand-in cmake and the plain tools the script and
# the stand-in use, one with the stand-in ninja and one without any ninja.
basic=$scratch/basic
mkdir -p "$basic" "$scratch/no-ninja"
for tool in bash env sed grep rm mkdir touch head cat dirname; do
  ln -s "$(command -v "$tool")" "$basic/$tool"
done
ln -s "$bin/cmake" "$scratch/no-ninja/cmake"

log=$scratch/cmake.log
build=$scratch/build

# Runs configure.sh; prints "configured" or "kept", then the flags cmake got.
step() {
  local path=$1 fails=$2
  shift 2
  : >"$log"
  if ! env PATH="$path:$basic" CMAKE_LOG="$log" CMAKE_FAILS="$fails" "$basic/bash" "$configure" "$build" "$@" \
    >/dev/null 2>&1; then
    echo "failed"
    return
  fi
  if [[ -s $log ]]; then echo "configured $(head -n 1 "$log")"; else echo "kept"; fi
}

# Each case is a sequence of steps in one fresh folder:
#   ninja|no-ninja ; cmake fails (1) or not ; tests ; bench ; extra flag ; expected outcome
# where the expected outcome is "kept", "failed" or a pattern for "configured <flags>";
# a step "lose-build-files" deletes the generator's build file (an interrupted configure).
cases=(
  "first configure, then nothing to do|ninja;;OFF;OFF;-DX=1;configured -S * -B * -G Ninja -DX=1 -DPLOTFEED_BUILD_TESTS=OFF -DPLOTFEED_BUILD_BENCH=OFF|ninja;;OFF;OFF;-DX=1;kept"
  "a failed configure is tried again, and a good one after it is kept|ninja;1;OFF;OFF;-DX=1;failed|ninja;;OFF;OFF;-DX=1;configured *|ninja;;OFF;OFF;-DX=1;kept"
  "after a failed change the old settings are configured again, not taken as done|ninja;;OFF;OFF;-DX=1;configured *|ninja;1;OFF;OFF;-DX=2;failed|ninja;;OFF;OFF;-DX=1;configured * -DX=1 *"
  "changed flags configure again|ninja;;OFF;OFF;-DX=1;configured *|ninja;;OFF;OFF;-DX=2;configured * -DX=2 *|ninja;;OFF;OFF;-DX=2;kept"
  "tests, once on, stay on|ninja;;ON;OFF;-DX=1;configured * -DPLOTFEED_BUILD_TESTS=ON -DPLOTFEED_BUILD_BENCH=OFF|ninja;;OFF;OFF;-DX=1;kept|ninja;;OFF;ON;-DX=1;configured * -DPLOTFEED_BUILD_TESTS=ON -DPLOTFEED_BUILD_BENCH=ON|ninja;;OFF;OFF;-DX=1;kept"
  "a folder whose build files are gone is configured again|ninja;;OFF;OFF;-DX=1;configured *|lose-build-files|ninja;;OFF;OFF;-DX=1;configured *|ninja;;OFF;OFF;-DX=1;kept"
  "a folder made without ninja is started afresh for ninja|no-ninja;;OFF;OFF;-DX=1;configured -S * -B * -DX=1 *|ninja;;OFF;OFF;-DX=1;configured * -G Ninja *|ninja;;OFF;OFF;-DX=1;kept"
)
for case in "${cases[@]}"; do
  IFS='|' read -r -a steps <<<"$case"
  name=${steps[0]}
  rm -rf "$build"
  for ((i = 1; i < ${#steps[@]}; ++i)); do
    if [[ ${steps[i]} == lose-build-files ]]; then
      rm -f "$build/build.ninja" "$build/Makefile"
      continue
    fi
    IFS=';' read -r where fails tests bench flag expected <<<"${steps[i]}"
    path=$bin
    [[ $where == no-ninja ]] && path=$scratch/no-ninja
    got=$(step "$path" "$fails" "$tests" "$bench" "$flag")
    # shellcheck disable=SC2053 # the expected outcome is a pattern
    [[ $got == $expected ]] || fail "[$name] step $i: expected '$expected', got '$got'"
  done
done

finish
