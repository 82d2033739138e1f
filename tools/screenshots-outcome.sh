#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/busy-wait.png (the progress dialog while the emulated
# Roland cutter is held by another program), docs/images/progress-time.png
# (a transfer with where it goes, its speed and the time left),
# docs/images/progress-serial.png (a serial job, its time known from the line
# before the first byte) and
# docs/images/outcome.png (the main window after the job, with its outcome):
# Plotfeed's own Send command on the Qt screen under Xvfb, with the cutter
# and the port emulated in the same process under umockdev's preload.
# Usage: tools/screenshots-outcome.sh [build-dir]   (default: build, after make test)
# Needs xvfb-run and openbox.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
images=$root/docs/images

cmake --build "$build" --target outcome_pictures
mkdir -p "$images"

preload=$(ldconfig -p | awk '/libumockdev-preload\.so\.0 /{found = $NF} END {print found}')
if [[ -z $preload ]]; then
  echo "libumockdev-preload.so.0 not found (Debian package umockdev)" >&2
  exit 1
fi

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

"$root/tools/private-settings.sh" env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
  QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=Fusion xvfb-run -a -s "-screen 0 1024x768x24" "$root/tools/with-window-manager.sh" \
  env LD_PRELOAD="$preload" "$build/bin/outcome_pictures" "$images/busy-wait.png" "$images/progress-time.png" \
  "$images/progress-serial.png" "$images/outcome.png"
echo "wrote $images/busy-wait.png, $images/progress-time.png, $images/progress-serial.png and $images/outcome.png"
