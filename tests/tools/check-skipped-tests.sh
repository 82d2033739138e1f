#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/skipped-tests.sh on the JUnit report of a real ctest run: a
# GoogleTest case skipped with its message (the way gtest_discover_tests
# marks it), a script that exits with its skip code, a case that passes and
# one that fails. Each skipped one is named with its reason, XML escapes
# undone; nothing else is named.
# Usage: check-skipped-tests.sh <tools/skipped-tests.sh>
set -euo pipefail
report_tool=$1
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cat >"$t/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.20)
project(skips NONE)
enable_testing()
add_test(NAME "Cases/Cups.Job/Raw  # GetParam() = \"x\"" COMMAND sh -c
  "printf '[ RUN      ] Cups.Job\\nx.cpp:58: Skipped\\nneeds root: cupsd <runs> \"it\" & more\\n[  SKIPPED ] Cups.Job (0 ms)\\n'")
set_tests_properties("Cases/Cups.Job/Raw  # GetParam() = \"x\"" PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME packaging.lint COMMAND sh -c "echo checking; echo 'SKIP: lintian is not installed (lintian)' >&2; exit 77")
set_tests_properties(packaging.lint PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME passes COMMAND sh -c "echo 'x.cpp:1: Skipped'")
add_test(NAME fails COMMAND sh -c "echo '[  SKIPPED ] not really'; exit 1")
PROJECT
cmake -S "$t" -B "$t/build" >/dev/null
status=0
ctest --test-dir "$t/build" --output-junit report.xml >/dev/null 2>&1 || status=$?
((status != 0)) || fail "ctest passed a run with a failing test"

shown=$("$report_tool" "$t/build/report.xml")
expected='SKIPPED Cases/Cups.Job/Raw: needs root: cupsd <runs> "it" & more
SKIPPED packaging.lint: SKIP: lintian is not installed (lintian)
2 tests skipped, for the reasons above.'
[[ $shown == "$expected" ]] || fail "the report said:
$shown
instead of:
$expected"

status=0
"$report_tool" "$t/missing.xml" 2>/dev/null || status=$?
((status == 2)) || fail "a missing report gives status 2, not $status"
echo "each skipped test is named with its reason"
