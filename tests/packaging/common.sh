# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the packaging checks: a scratch folder removed on exit, and
# failures that name what is wrong and go on, so one run shows every fault.
set -uo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/plotfeed-packaging.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

need() {
  command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 is not installed ($2)" >&2; exit 77; }
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# The two supported cutters as vendor:product, lower case as udev writes them.
cutters=(0b75:0302 099f:0100)
