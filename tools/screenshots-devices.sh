#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/usb-menu.png and docs/images/serial-menu.png: the real
# plotfeed binary, started by the launcher of simulated devices (two USB
# cutters, one serial port), with its USB Device and then its Serial Port
# menu open, under Xvfb with a window manager, so the window has its title bar.
# Usage: tools/screenshots-devices.sh [build-dir]   (default: build, after make test)
# Needs xvfb-run, openbox, xdotool and ImageMagick's import.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
images=$root/docs/images
cmake --build "$build" --target plotfeed plotfeed-demo
mkdir -p "$images"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/inside-xvfb.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
build=$1 work=$2 images=$3
"$build/bin/plotfeed-demo" --output "$work/received" -- "$build/bin/plotfeed" >"$work/launcher.log" 2>&1 &
launcher=$!
window=$(xdotool search --sync --onlyvisible --name '^Plotfeed$' | head -n 1)
xdotool windowmove "$window" 40 40
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1
# The window with its title bar and the menu that hangs below it.
shoot() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop 540x125+30+10 +repage "$images/$1"
}
# Each menu opens through its title's Alt key (USB Device: Alt+U, Serial Port: Alt+R).
xdotool key --window "$window" alt+u
sleep 0.7
shoot usb-menu.png
xdotool key Escape
sleep 0.4
xdotool key --window "$window" alt+r
sleep 0.7
shoot serial-menu.png
xdotool key Escape
kill -TERM "$launcher"
wait "$launcher"
INNER
chmod +x "$work/inside-xvfb.sh"

# A home and settings folder of its own: the user's settings stay out of the pictures and unchanged.
"$root/tools/private-settings.sh" env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=Fusion \
  XDG_RUNTIME_DIR="$work" timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" \
  "$root/tools/with-window-manager.sh" "$work/inside-xvfb.sh" "$build" "$work" "$images"
cat "$work/launcher.log"
echo "wrote $images/usb-menu.png and $images/serial-menu.png"
