#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/private-settings.sh, as the benchmarks and the tools run Plotfeed
# under it: what the program saves (its settings, its state, anything in the
# home folder, also by the home folder's .config when XDG_CONFIG_HOME is
# unset) stays in a throwaway folder that goes at the end; the given home and
# settings folders stay exactly as they were; the display's authority file
# is still found; the command's exit status passes through.
# With a command after the wrapper (a benchmark), that command is run twice
# instead: without the wrapper it must change the given home (or the check
# would show nothing), under it the home stays as it was.
# Usage: check-private-settings.sh <tools/private-settings.sh> [command...]
set -euo pipefail
wrapper=$1
shift
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

export TMPDIR=$t/tmp HOME=$t/home XDG_CONFIG_HOME=$t/home/.config XDG_STATE_HOME=$t/home/.local/state
unset XAUTHORITY XDG_CACHE_HOME XDG_DATA_HOME
mkdir -p "$TMPDIR"
# The user's home: saved settings, and the display's authority file.
make_home() {
  rm -rf "$HOME"
  mkdir -p "$XDG_CONFIG_HOME/plotfeed" "$XDG_STATE_HOME/plotfeed"
  printf 'baud = 9600\nlastFolder = "/srv/jobs"\n' >"$XDG_CONFIG_HOME/plotfeed/settings"
  printf 'cookie\n' >"$HOME/.Xauthority"
}
make_home
snapshot() {
  cd "$t/home" && find . -printf '%p %y %s %T@ %m\n' | sort && find . -type f -exec sha256sum {} + | sort
}
before=$(snapshot)

if (($# > 0)); then
  "$@" >"$t/plain.log" 2>&1 || fail "the command failed: $(cat "$t/plain.log")"
  [[ $(snapshot) != "$before" ]] || fail "the command saves nothing in the home folder: it shows nothing here"
  make_home
  before=$(snapshot)
  "$wrapper" "$@" >"$t/wrapped.log" 2>&1 || fail "the command failed under the wrapper: $(cat "$t/wrapped.log")"
  [[ $(snapshot) == "$before" ]] || fail "the given home folder changed: $(diff <(echo "$before") <(snapshot))"
  echo "the command changes a home folder, and under the wrapper it does not"
  exit 0
fi

# A run that saves as the program does, and says where it was.
status=0
"$wrapper" sh -c '
  mkdir -p "$XDG_CONFIG_HOME/plotfeed" "$XDG_STATE_HOME/plotfeed"
  printf "baud = 230400\n" >"$XDG_CONFIG_HOME/plotfeed/settings"
  printf "journal\n" >"$XDG_STATE_HOME/plotfeed/watch"
  printf "x\n" >>"$HOME/.profile"
  (unset XDG_CONFIG_HOME; mkdir -p "$HOME/.config/plotfeed"; printf "baud = 1200\n" >"$HOME/.config/plotfeed/settings")
  printf "%s\n%s\n%s\n" "$HOME" "$XDG_CONFIG_HOME" "${XAUTHORITY:-}" >"'"$t"'/seen"
  exit 3' || status=$?
((status == 3)) || fail "the command's exit status 3 came back as $status"
[[ $(snapshot) == "$before" ]] || fail "the given home folder changed: $(diff <(echo "$before") <(snapshot))"

mapfile -t seen <"$t/seen"
[[ ${seen[0]} == "$TMPDIR"/* ]] || fail "the command's HOME was ${seen[0]}, not a folder under TMPDIR"
[[ ${seen[1]} == "${seen[0]}"/* ]] || fail "the command's XDG_CONFIG_HOME ${seen[1]} is not inside its HOME ${seen[0]}"
[[ ${seen[2]} == "$t/home/.Xauthority" ]] || fail "the display's authority file was not passed on: '${seen[2]}'"
[[ -z $(ls -A "$TMPDIR") ]] || fail "the throwaway folder was left behind: $(ls -A "$TMPDIR")"

status=0
"$wrapper" >/dev/null 2>&1 || status=$?
((status == 2)) || fail "without a command the status is 2, not $status"
echo "the given home and settings folders are unchanged"
