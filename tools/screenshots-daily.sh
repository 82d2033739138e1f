#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/status.png (the window's status lines with the simulated
# devices of the launcher: two USB cutters, one serial port) and
# docs/images/usb-menu-empty.png (the real plotfeed with no cutter attached,
# its USB Device menu open), under Xvfb with a window manager.
# Usage: tools/screenshots-daily.sh [build-dir]   (default: build)
# Needs xvfb-run, openbox, xdotool and ImageMagick's import.
set -euo pipefail
source "$(dirname "$0")/screenshots-common.sh"

cat >"$work/inside-xvfb.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
build=$1 work=$2 images=$3
source "$4"

"$build/bin/plotfeed-demo" --output "$work/received" -- "$build/bin/plotfeed" >"$work/launcher.log" 2>&1 &
launcher=$!
place
shoot 540x150+30+10 status.png
kill -TERM "$launcher"
wait "$launcher" || true

# No launcher: the machine's own devices, and no cutter among them.
"$build/bin/plotfeed" &
program=$!
place
xdotool key --window "$window" alt+u
sleep 0.7
shoot 540x150+30+10 usb-menu-empty.png
xdotool key Escape
kill -TERM "$program"
wait "$program" || true
INNER

run_with_launcher 90 "$work/inside-xvfb.sh"
echo "wrote $images/status.png and $images/usb-menu-empty.png"
