#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/send-again-menu.png (the Send menu after a job, with its
# Send Again item named after the file) and docs/images/history.png (the
# History window with the jobs of the window and of plotfeed-send) and
# docs/images/which-device.png (the question of a drop, or of the History's
# Send Again, with both a port and a cutter chosen), under
# Xvfb with a window manager, against the launcher's simulated devices.
# Usage: tools/screenshots-again.sh [build-dir]   (default: build)
# Needs xvfb-run, openbox, xdotool and ImageMagick's import.
set -euo pipefail
source "$(dirname "$0")/screenshots-common.sh"

cat >"$work/inside-xvfb.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
build=$1 work=$2 images=$3
source "$4"
head -c 42187 /dev/urandom >"$work/sign.plt"
head -c 9120 /dev/urandom >"$work/letters.plt"

"$build/bin/plotfeed-demo" --output "$work/received" -- "$build/bin/plotfeed" >"$work/launcher.log" 2>&1 &
launcher=$!
place
# Two jobs through the file chooser, the second again with Ctrl+R.
for job in letters sign; do
  xdotool key ctrl+u
  sleep 1.5
  xdotool type --delay 30 "$work/$job.plt"
  xdotool key Return
  sleep 3
done
xdotool key ctrl+r
sleep 3
place
xdotool key --window "$window" alt+s
sleep 0.7
shoot 560x230+30+10 send-again-menu.png
xdotool key Escape
sleep 0.5
xdotool key F10 Down Down Return
sleep 1.5
# The History window with its frame, wherever it was placed.
history=$(xdotool search --sync --onlyvisible --name '^History$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$history")"
shoot "$((WIDTH + 12))x$((HEIGHT + 40))+$((X - 6))+$((Y - 34))" history.png
# Send Again for the newest job: with a port and a cutter chosen, the
# program asks which, as for a dropped file; Escape cancels.
xdotool key Return
sleep 1.5
asked=$(xdotool getactivewindow)
eval "$(xdotool getwindowgeometry --shell "$asked")"
shoot "$((WIDTH + 16))x$((HEIGHT + 52))+$((X - 8))+$((Y - 44))" which-device.png
xdotool key Escape
sleep 0.5
kill -TERM "$launcher"
wait "$launcher" || true
INNER

run_with_launcher 120 "$work/inside-xvfb.sh"
