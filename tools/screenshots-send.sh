#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/images/progress.png (a transfer under way to an emulated Roland
# cutter), docs/images/progress-paused.png (the same job paused) and
# docs/images/failure.png (the alert after a transfer whose third
# write stalled): Plotfeed's own Send command on the Qt screen under Xvfb,
# with the cutter emulated in the same process under umockdev's preload.
# Usage: tools/screenshots-send.sh [build-dir]   (default: build, after make test)
# Needs xvfb-run and openbox.
set -euo pipefail
source "$(dirname "$0")/screenshots-common.sh"

run_picture_program send_pictures "$images/progress.png" "$images/progress-paused.png" "$images/failure.png"
echo "wrote $images/progress.png, $images/progress-paused.png and $images/failure.png"
