#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A picture of Plotfeed started by the launcher of simulated devices, under
# Xvfb: the USB Device menu open (both simulated cutters), then the Serial
# Port menu open (the simulated port), one above the other.
# Usage: tools/demo-screenshot.sh [build-dir] [picture]
#        (defaults: build, build/demo-menus.png)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/demo-menus.png}
cmake --build "$build" --target plotfeed plotfeed-demo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/inside-xvfb.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
build=$1 work=$2
"$build/bin/plotfeed-demo" --output "$work/received" -- "$build/bin/plotfeed" >"$work/launcher.log" 2>&1 &
launcher=$!
for _ in $(seq 100); do
  xdotool search --name '^Plotfeed$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1
# Each menu opens through its title's Alt key (USB Device: Alt+U, Serial Port: Alt+R).
xdotool key alt+u
sleep 0.7
import -window root -crop 480x90+0+0 "$work/usb.png"
xdotool key Escape
sleep 0.4
xdotool key alt+r
sleep 0.7
import -window root -crop 480x90+0+0 "$work/serial.png"
xdotool key Escape
kill -TERM "$launcher"
wait "$launcher"
INNER
chmod +x "$work/inside-xvfb.sh"

# A home and settings folder of its own: the user's settings stay out of the picture and unchanged.
"$root/tools/private-settings.sh" env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=Fusion \
  timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" "$work/inside-xvfb.sh" "$build" "$work"
convert "$work/usb.png" "$work/serial.png" -append "$out"
cat "$work/launcher.log"
echo "wrote $out"
