#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check-include-circles.sh against small trees planted for it: each circle
# of includes within a library fails with its files named, includes that
# only look alike (a diamond, a name of another library's) pass, and the
# list of known circles lets through exactly what it names.
# Usage: check-include-circle-check.sh <check-include-circles.sh>
source "$(dirname "$0")/../packaging/common.sh"
check=$1

# name | files (path>included,included ...) | known circles (;-separated) | status | what it says
cases=(
  "TwoHeaders|app/A.h>B.h app/B.h>A.h||1|an include circle: app/A.h app/B.h"
  "ThreeHeadersAndACppOutside|app/A.h>B.h app/B.h>C.h app/C.h>A.h app/A.cpp>A.h||1|an include circle: app/A.h app/B.h app/C.h"
  "AHeaderThatIncludesItself|send/Loop.h>Loop.h||1|an include circle: send/Loop.h"
  "ThroughSubfolderPaths|platform/include/P.h>toolbox/t.h platform/toolbox/t.h>P.h||1|an include circle: platform/include/P.h platform/toolbox/t.h"
  "FromASubfolderToTheLibrarysFolder|send/sender/W.h>Catalog.h send/Catalog.h>sender/W.h||1|an include circle: send/Catalog.h send/sender/W.h"
  "ADiamond|app/A.h>B.h,C.h app/B.h>D.h app/C.h>D.h app/D.h>||0|all checks passed"
  "ANameOfAnotherLibrary|app/X.h>Y.h send/Y.h>X.h||0|all checks passed"
  "AKnownCircle|app/A.h>B.h app/B.h>A.h|app/A.h app/B.h|0|all checks passed"
  "AKnownCircleGrown|app/A.h>B.h app/B.h>C.h app/C.h>A.h|app/A.h app/B.h|1|an include circle: app/A.h app/B.h app/C.h"
  "AKnownCircleGone|app/A.h>B.h app/B.h>|app/A.h app/B.h|1|no longer an include circle (take it off the list): app/A.h app/B.h"
  "ANewCircleBesideAKnownOne|app/A.h>B.h app/B.h>A.h usb/U.h>V.h usb/V.h>U.h|app/A.h app/B.h|1|an include circle: usb/U.h usb/V.h"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name files known status says <<<"$row"
  tree=$scratch/$name
  mkdir -p "$tree/src"
  for entry in $files; do
    path=${entry%%>*}
    mkdir -p "$(dirname "$tree/src/$path")"
    {
      echo "// $path"
      IFS=',' read -r -a includes <<<"${entry#*>}"
      for included in "${includes[@]}"; do echo "#include \"$included\""; done
      echo "#include <vector>"
    } >"$tree/src/$path"
  done
  args=("$tree")
  if [[ -n $known ]]; then
    printf '# circles known when the check came\n' >"$tree/known"
    IFS=';' read -r -a circles <<<"$known"
    printf '%s\n' "${circles[@]}" >>"$tree/known"
    args+=("$tree/known")
  fi
  output=$(bash "$check" "${args[@]}" 2>&1)
  got=$?
  ((got == status)) || fail "$name: exit status $got, not $status: $output"
  [[ $output == *"$says"* ]] || fail "$name: does not say \"$says\": $output"
done
finish
