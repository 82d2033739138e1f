#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks by hand what make demo offers a person: the real Qt program, started
# by plotfeed-demo under Xvfb and driven with xdotool, sends one file to the
# Roland-style cutter, the Summa-style cutter and the serial port, and quits;
# then the launcher's files are compared with the file (the USB ones with
# their zero fill). The waits are fixed pauses, generous for a small file:
# this is a manual check, not a test (tests/demo holds the test).
# Usage: tools/demo-send-check.sh [build-dir]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target plotfeed plotfeed-demo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'IN;SP1;PU0,0;PD1000,0,1000,1000,0,1000,0,0;PU;SP0;\n' >"$work/job.plt"

cat >"$work/inside-xvfb.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
build=$1 work=$2
"$build/bin/plotfeed-demo" --output "$work/received" -- "$build/bin/plotfeed" >"$work/launcher.log" 2>&1 &
launcher=$!
for _ in $(seq 100); do
  xdotool search --name '^Plotfeed$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1
send() {  # $1: the Send item's Ctrl key (u: USB, s: serial)
  xdotool key "ctrl+$1"
  sleep 1.5
  xdotool type --delay 30 "$work/job.plt"
  xdotool key Return
  sleep 5  # a serial send ends with a 3-second pause
}
send u                              # the first cutter is chosen at start-up
xdotool key alt+u; sleep 0.5
xdotool key Down Down Return; sleep 0.5  # the second cutter
send u
send s
xdotool key ctrl+q
wait "$launcher"
INNER
chmod +x "$work/inside-xvfb.sh"

# A home and settings folder of its own: the user's settings are neither read nor changed.
"$root/tools/private-settings.sh" env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=Fusion \
  timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$work/inside-xvfb.sh" "$build" "$work"
cat "$work/launcher.log"

size=$(stat -c %s "$work/job.plt")
padded=$(( (size + 31) / 32 * 32 ))
cp "$work/job.plt" "$work/padded"
truncate -s "$padded" "$work/padded"  # zero bytes up to the next multiple of 32
status=0
for device in roland summa; do
  if cmp -s "$work/padded" "$work/received/$device.bin"; then
    echo "$device.bin: the file and $((padded - size)) zero bytes, as expected"
  else
    echo "$device.bin: NOT the file with its zero fill"; status=1
  fi
done
if cmp -s "$work/job.plt" "$work/received/serial.bin"; then
  echo "serial.bin: the file unchanged, as expected"
else
  echo "serial.bin: NOT the file"; status=1
fi
exit $status
