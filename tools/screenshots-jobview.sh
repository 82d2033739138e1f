#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/progress-drawing.png (a job part-way, its drawing with
# the part taken marked), docs/images/no-cutter-job.png (the alert before a
# PDF) and docs/images/chooser-preview.png (the file chooser's preview of a
# job): Plotfeed on the Qt screen under Xvfb, with the cutter emulated in the
# same process under umockdev's preload.
# Usage: tools/screenshots-jobview.sh [build-dir]   (default: build, after make test)
# Needs xvfb-run and openbox.
set -euo pipefail
source "$(dirname "$0")/screenshots-common.sh"

run_picture_program jobview_pictures "$images/progress-drawing.png" "$images/no-cutter-job.png" \
  "$images/chooser-preview.png"
echo "wrote $images/progress-drawing.png, $images/no-cutter-job.png and $images/chooser-preview.png"
