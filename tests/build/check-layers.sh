#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that includes point down the house: the programs (src/app, the
# window, with its dialog src/progress; src/send, the sender, the backend
# and the hot folder) side by side on the transfer core (src/transfer), the
# core on the media (src/serial, src/usb, src/net), the media on the
# platform alone. An include of a header of a folder that the including
# folder may not use fails, with the file and the header named.
# Usage: check-layers.sh <source folder>
source "$(dirname "$0")/../packaging/common.sh"
src=$1/src

declare -A allowed=(
  [app]="app progress transfer serial usb net"
  [send]="send transfer serial usb net"
  [progress]="progress"
  [transfer]="transfer serial usb net"
  [serial]="serial"
  [usb]="usb"
  [net]="net"
)

# Which folder each header of the program belongs to (its first part).
declare -A owner=()
for folder in "${!allowed[@]}"; do
  [[ -d $src/$folder ]] || continue
  while IFS= read -r header; do
    owner[$(basename "$header")]=$folder
  done < <(find "$src/$folder" -name '*.h' -o -name '*.def')
done

for folder in "${!allowed[@]}"; do
  [[ -d $src/$folder ]] || continue
  while IFS= read -r file; do
    while IFS= read -r included; do
      target=${owner[$(basename "$included")]:-}
      [[ -z $target ]] && continue  # the platform's, or a system header
      [[ " ${allowed[$folder]} " == *" $target "* ]] ||
        fail "${file#"$1"/} ($folder) includes $included of src/$target, a layer it may not use"
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$src/$folder" -name '*.cpp' -o -name '*.h' -o -name '*.def')
done
finish
