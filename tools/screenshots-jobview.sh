#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/progress-drawing.png (a job part-way, its drawing with
# the part taken marked), docs/images/no-cutter-job.png (the alert before a
# PDF) and docs/images/chooser-preview.png (the file chooser's preview of a
# job): Plotfeed on the Qt screen under Xvfb, with the cutter emulated in the
# same process under umockdev's preload.
# Usage: tools/screenshots-send.sh [build-dir]   (default: build, after make test)
# Needs xvfb-run and openbox.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
images=$root/docs/images

cmake --build "$build" --target jobview_pictures
mkdir -p "$images"

preload=$(ldconfig -p | awk '/libumockdev-preload\.so\.0 /{found = $NF} END {print found}')
if [[ -z $preload ]]; then
  echo "libumockdev-preload.so.0 not found (Debian package umockdev)" >&2
  exit 1
fi

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

# An X server with a window manager (title bars, so the progress dialog shows
# the file's name), no desktop theme, the Fusion style. Only the picture
# program runs under the preload, not the X server or the window manager.
env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=Fusion \
  xvfb-run -a -s "-screen 0 1024x768x24" "$root/tools/with-window-manager.sh" \
  env LD_PRELOAD="$preload" "$build/bin/jobview_pictures" "$images/progress-drawing.png" "$images/no-cutter-job.png" \
  "$images/chooser-preview.png"
echo "wrote $images/progress-drawing.png, $images/no-cutter-job.png and $images/chooser-preview.png"
