#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints each test that ctest skipped, with its reason, from ctest's JUnit
# report (ctest --output-junit FILE): ctest itself says "Skipped" and no more.
# A GoogleTest case gives its reason after "Skipped" in its output; a script
# that exits with its skip code gives it as the last line of its output.
#   SKIPPED CupsBackend.TwoRawJobsArriveByteForByteAndInOrder: needs root: ...
# Usage: tools/skipped-tests.sh <ctest JUnit file>
# Prints nothing when nothing was skipped; exit status 0, or 2 for a missing
# file.
set -euo pipefail
report=${1:?usage: $0 <ctest JUnit file>}
[[ -r $report ]] || {
  echo "$0: cannot read $report" >&2
  exit 2
}
awk '
function unescape(text) {
  gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text); gsub(/&apos;/, "\047", text)
  gsub(/&amp;/, "\\&", text)
  return text
}
function attribute(line, name,    start, rest) {
  start = index(line, name "=\"")
  if (!start) return ""
  rest = substr(line, start + length(name) + 2)
  return substr(rest, 1, index(rest, "\"") - 1)
}
function reason(    i, found, why, line) {
  # GoogleTest: "file:line: Skipped", the message, then "[  SKIPPED ] name".
  for (i = 1; i <= lines; ++i) {
    if (found) {
      if (output[i] ~ /^\[  SKIPPED \]/) break
      if (output[i] != "") why = why (why == "" ? "" : " ") output[i]
    } else if (output[i] ~ /: Skipped$/) {
      found = 1
    }
  }
  if (found && why != "") return why
  # A script: its last line.
  for (i = lines; i >= 1; --i) {
    line = output[i]
    sub(/^[ \t]+/, "", line)
    if (line != "") return line
  }
  return "(" message ")"
}
/<testcase / {
  name = unescape(attribute($0, "name"))
  sub(/  # GetParam\(\) = .*/, "", name)
  skipped = 0; lines = 0; inside = 0; message = ""
}
/<skipped / { skipped = 1; message = unescape(attribute($0, "message")) }
{
  line = $0
  if (!inside && index(line, "<system-out>")) {
    inside = 1
    line = substr(line, index(line, "<system-out>") + length("<system-out>"))
  }
  if (inside) {
    done = index(line, "</system-out>")
    if (done) line = substr(line, 1, done - 1)
    output[++lines] = unescape(line)
    if (done) inside = 0
  }
}
/<\/testcase>/ {
  if (skipped) { printf "SKIPPED %s: %s\n", name, reason(); ++count }
  skipped = 0
}
END { if (count) printf "%d test%s skipped, for the reasons above.\n", count, count == 1 ? "" : "s" }
' "$report"
