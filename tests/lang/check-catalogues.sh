#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every catalogue has an entry for each text of the program, and none for a
# text the program no longer has: lupdate, run over the sources and the
# resources' texts as the build's plotfeed_translations target runs it, must
# find nothing new and nothing gone. It runs on a copy; the catalogue is not
# touched.
# Usage: check-catalogues.sh <catalogue.ts>... -- <lupdate> <lupdate arguments>...
set -euo pipefail
catalogues=()
while [[ $# -gt 0 && $1 != -- ]]; do catalogues+=("$1"); shift; done
shift
lupdate=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for ts in "${catalogues[@]}"; do
  copy=$scratch/$(basename "$ts")
  cp "$ts" "$copy"
  "${lupdate[@]}" -ts "$copy" >/dev/null
  # An entry lupdate added (unfinished) or found no source for (vanished,
  # obsolete): print its context and source text.
  problems=$(awk '
    /<name>/ { sub(/.*<name>/, ""); sub(/<\/name>.*/, ""); context = $0 }
    /<source>/ { source = $0; sub(/.*<source>/, "", source); sub(/<\/source>.*/, "", source) }
    /<translation type="(unfinished|vanished|obsolete)"/ {
      match($0, /type="[a-z]+"/); print substr($0, RSTART + 6, RLENGTH - 7) ": " context ": " source }
  ' "$copy")
  if [[ -n $problems ]]; then
    echo "$(basename "$ts") is not up to date with the program's texts (cmake --build BUILD --target plotfeed_translations, then translate):"
    echo "$problems"
    status=1
  fi
done
exit $status
