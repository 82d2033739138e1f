#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/status.png (the window's status lines with the simulated
# devices of the launcher: two USB cutters, one serial port) and
# docs/images/usb-menu-empty.png (the real plotfeed with no cutter attached,
# its USB Device menu open), under Xvfb with a window manager.
# Usage: tools/screenshots-daily.sh [build-dir]   (default: build)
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
shoot() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$1" +repage "$images/$2"
}
# Brings the newest Plotfeed window to a known place.
place() {
  window=$(xdotool search --sync --onlyvisible --name '^Plotfeed$' | head -n 1)
  xdotool windowmove "$window" 40 40
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 1
}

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
chmod +x "$work/inside-xvfb.sh"

# Settings of the user's own stay out of the pictures, and unchanged.
"$root/tools/private-settings.sh" env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=Fusion \
  XDG_RUNTIME_DIR="$work" \
  timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" \
  "$root/tools/with-window-manager.sh" "$work/inside-xvfb.sh" "$build" "$work" "$images"
echo "wrote $images/status.png and $images/usb-menu-empty.png"
