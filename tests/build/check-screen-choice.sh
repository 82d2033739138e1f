#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake/screens.cmake in a small project of stand-in targets: a binary that
# links the platform (through a library) and chose no screen stops the
# configure with a message that names it and the cure; with its screen chosen,
# or without the platform, the configure goes through.
# Usage: check-screen-choice.sh <cmake/screens.cmake> <c++ compiler>
source "$(dirname "$0")/../packaging/common.sh"
screens=$1
compiler=$2

# Configures the project with one more line for the binary `tool`; prints
# the outcome ("configured" or the configure's output).
configure() {
  local case=$scratch/case$((++cases))
  mkdir -p "$case"
  echo 'int main() { return 0; }' >"$case/main.cpp"
  cat >"$case/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(probe LANGUAGES CXX)
include($screens)
add_library(plotfeed_platform INTERFACE)
add_library(part STATIC main.cpp)
target_link_libraries(part PUBLIC plotfeed_platform)
foreach(screen qt headless null)
  add_library(plotfeed_screen_\${screen} INTERFACE)
  add_library(plotfeed_screen_factory_\${screen} INTERFACE)
endforeach()
add_executable(tool main.cpp)
$1
plotfeed_check_screens()
CMAKE
  if cmake -S "$case" -B "$case/build" -DCMAKE_CXX_COMPILER="$compiler" >"$case/log" 2>&1; then
    echo configured
  else
    tr -s ' \n' ' ' <"$case/log"
  fi
}
cases=0

outcome=$(configure 'target_link_libraries(tool PRIVATE part)')
[[ $outcome == *"tool links the platform but chose no screen"*"plotfeed_use_screen(tool qt|headless|null)"* ]] ||
  fail "a binary without a screen was not refused with the cure: $outcome"
outcome=$(configure 'target_link_libraries(tool PRIVATE part)
plotfeed_use_screen(tool null)')
[[ $outcome == configured ]] || fail "a binary with the null screen was refused: $outcome"
outcome=$(configure '')
[[ $outcome == configured ]] || fail "a binary that does not link the platform was refused: $outcome"
outcome=$(configure 'plotfeed_use_screen(tool curses)')
[[ $outcome == *"no such screen"* ]] || fail "an unknown screen was taken: $outcome"
finish
