#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the placement check on an Xvfb display with openbox (skipped, 77,
# without them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run openbox xprop; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 77; }
done
# umockdev's preload, if any, is not for the display server.
unset LD_PRELOAD
exec xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb \
  "$here/../../tools/with-window-manager.sh" "$1"
