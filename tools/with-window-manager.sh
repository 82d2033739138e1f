#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on the current X display with a small window manager
# (openbox) running, so that windows get title bars as on a desktop, and ends
# the window manager after it. For the screenshot scripts, inside xvfb-run.
# Usage: tools/with-window-manager.sh command [arguments...]
set -euo pipefail

command -v openbox >/dev/null || { echo "openbox is not installed (Debian package openbox)" >&2; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; wait $wm 2>/dev/null || true' EXIT
# The window manager is ready once it has named itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$@"
