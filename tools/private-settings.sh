#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with a throwaway home folder (HOME, and XDG_CONFIG_HOME,
# XDG_STATE_HOME, XDG_CACHE_HOME and XDG_DATA_HOME inside it), removed when
# the command ends, so that a Plotfeed it starts (a benchmark, a screenshot,
# a check by hand) neither reads nor rewrites the user's own settings
# (~/.config/plotfeed/settings) or state. The X display's authority file
# stays the user's, so a program can still open the current display.
# Usage: tools/private-settings.sh command [arguments...]
# Exit status: the command's; 2 without a command, 1 when no folder could be
# made.
set -u
if (($# == 0)); then
  echo "usage: $0 command [arguments...]" >&2
  exit 2
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/plotfeed-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
if [[ -z ${XAUTHORITY:-} && -n ${HOME:-} && -e $HOME/.Xauthority ]]; then
  export XAUTHORITY=$HOME/.Xauthority
fi
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_STATE_HOME=$home/.local/state XDG_CACHE_HOME=$home/.cache \
  XDG_DATA_HOME=$home/.local/share
"$@"
exit $?
