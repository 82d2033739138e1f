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
source "$(dirname "$0")/screenshots-common.sh"

run_picture_program outcome_pictures "$images/busy-wait.png" "$images/progress-time.png" \
  "$images/progress-serial.png" "$images/outcome.png"
echo "wrote $images/busy-wait.png, $images/progress-time.png, $images/progress-serial.png and $images/outcome.png"
