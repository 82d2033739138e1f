#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The maintainer scripts run the udev reload when udevadm is there and then
# trigger udev for each of the two cutters only, and never fail the package
# operation, whatever udevadm answers or when it is missing.
# Usage: check-maintainer-scripts.sh <udev-reload.sh>
source "$(dirname "$0")/common.sh"
script=$1

# A stand-in udevadm that logs its arguments and answers each subcommand with
# a chosen exit code.
stub=$scratch/bin
mkdir -p "$stub"
cat >"$stub/udevadm" <<'STUB'
#!/bin/sh
echo "$*" >>"$UDEVADM_LOG"
case $1 in
  control) exit "$CONTROL_EXIT" ;;
  trigger) exit "$TRIGGER_EXIT" ;;
esac
exit 64
STUB
chmod +x "$stub/udevadm"
empty=$scratch/empty
mkdir -p "$empty"

roland="trigger --subsystem-match=usb --attr-match=idVendor=0b75 --attr-match=idProduct=0302"
summa="trigger --subsystem-match=usb --attr-match=idVendor=099f --attr-match=idProduct=0100"
# case: udevadm there? | exit of control | exit of trigger | calls expected, ";"-separated
cases=(
  "stub|0|0|control --reload-rules;$roland;$summa"
  # Rules that could not be reloaded are not applied.
  "stub|1|0|control --reload-rules"
  # A failed trigger for one cutter does not keep the other from its turn.
  "stub|0|1|control --reload-rules;$roland;$summa"
  "none|0|0|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r where control_exit trigger_exit expected <<<"$case"
  log=$scratch/udevadm.log
  if [[ $where == stub ]]; then path=$stub:/usr/bin:/bin; else path=$empty; fi
  for action in configure remove purge; do
    : >"$log"
    if ! env -i PATH="$path" UDEVADM_LOG="$log" CONTROL_EXIT="$control_exit" TRIGGER_EXIT="$trigger_exit" /bin/sh "$script" "$action"; then
      fail "[$case] the script fails '$action'"
    fi
    calls=$(paste -sd ';' "$log")
    [[ $calls == "$expected" ]] || fail "[$case] '$action' called udevadm as [$calls], expected [$expected]"
  done
done

finish
