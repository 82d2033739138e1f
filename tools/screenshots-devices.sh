#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/usb-menu.png and docs/images/serial-menu.png: the real
# plotfeed binary, started by the launcher of simulated devices (two USB
# cutters, one serial port), with its USB Device and then its Serial Port
# menu open, under Xvfb with a window manager, so the window has its title bar.
# Usage: tools/screenshots-devices.sh [build-dir]   (default: build, after make test)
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
# Each menu opens through its title's Alt key (USB Device: Alt+U, Serial
# Port: Alt+R); the picture is the window with its title bar and the menu
# that hangs below it.
xdotool key --window "$window" alt+u
sleep 0.7
shoot 540x125+30+10 usb-menu.png
xdotool key Escape
sleep 0.4
xdotool key --window "$window" alt+r
sleep 0.7
shoot 540x125+30+10 serial-menu.png
xdotool key Escape
kill -TERM "$launcher"
wait "$launcher"
INNER

run_with_launcher 90 "$work/inside-xvfb.sh"
cat "$work/launcher.log"
echo "wrote $images/usb-menu.png and $images/serial-menu.png"
