#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots of the menus and the About box in docs/images from the
# real plotfeed binary on an X server (Xvfb) with a window manager, so that
# windows have their title bars.
#
#   tools/screenshots-app.sh [build-dir]      (default: build)
#
# Needs xvfb-run, openbox, xdotool and ImageMagick's import and convert.
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$top/$build ;; esac
binary=$build/bin/plotfeed
out=$top/docs/images
[ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 1; }
mkdir -p "$out"

if [ -z "${PLOTFEED_IN_XVFB:-}" ]; then
  # A home and settings folder of its own: the user's settings stay out of
  # the pictures and unchanged.
  PLOTFEED_IN_XVFB=1 exec "$top/tools/private-settings.sh" xvfb-run -a -s "-screen 0 800x640x24" "$top/tools/with-window-manager.sh" "$0" "$build"
fi

# Inside the X server from here on.
export QT_QPA_PLATFORM=xcb
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
"$binary" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$runtime"' EXIT

window=$(xdotool search --sync --onlyvisible --name '^Plotfeed$' | head -n 1)
xdotool windowmove "$window" 40 40
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1

# Crops the screen to the window and whatever hangs below it.
shoot() {
  import -window root "$runtime/screen.png"
  convert "$runtime/screen.png" -crop "$1" +repage "$out/$2"
}

# Settings (Alt+E), then the second item, Baud Rate, and its submenu.
xdotool key --window "$window" alt+e
sleep 0.7
xdotool key Down
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Right
sleep 0.7
shoot 560x530+30+18 settings-menu.png
xdotool key Escape Escape Escape
sleep 0.5

# Plotfeed (Alt+P), then a click on its first item, About Plotfeed (the
# window's content starts at 40,40; the item lies under the bar).
xdotool key --window "$window" alt+p
sleep 0.7
xdotool mousemove 110 70
sleep 0.3
xdotool click 1
sleep 2
shoot 520x170+30+0 about.png
xdotool key Return
sleep 0.3
