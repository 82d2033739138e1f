#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/menu.png: the program's menus on the Qt screen under Xvfb,
# the Settings menu and its Baud Rate submenu open, a check mark on the rate.
# Usage: tools/screenshot.sh [build-dir]   (default: build, after make test)
# Needs xvfb-run and openbox.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/docs/images/menu.png

cmake --build "$build" --target qt_menu_picture
mkdir -p "$(dirname "$out")"

# An X server with a window manager (title bars), no desktop theme, the Fusion style,
# and a home and settings folder of its own.
"$root/tools/private-settings.sh" env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=Fusion \
  xvfb-run -a -s "-screen 0 1024x768x24" "$root/tools/with-window-manager.sh" "$build/bin/qt_menu_picture" "$out"
echo "wrote $out"
