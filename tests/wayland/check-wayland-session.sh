#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plotfeed's Qt window in a real Wayland session, driven with real key
# presses: sway runs headless, wtype types through the virtual-keyboard
# protocol, grim takes pictures, and plotfeed-demo gives the program its
# simulated cutters and serial port. The keys open the menus (the About box,
# the second cutter, 19200 baud, the port: checked in the settings Plotfeed
# saves), send one job over USB and one over serial through the file chooser
# (typing the path), send the serial job again with Ctrl+R, open the History
# window with F10, cancel a choice and a transfer with Escape, and quit; then
# what each device received is compared with the files, and the job history
# with the jobs.
#
# sway refuses to run as root: run as root (as CI does), the session runs as
# nobody, in a folder of its own; as an ordinary user it runs as that user.
# Either way HOME and the XDG folders are private, so no saved settings of
# the user's are read or changed. Exit code 77 marks the test skipped.
# Usage: check-wayland-session.sh <plotfeed> <plotfeed-demo> <pictures folder>
#   [<LSan suppressions>]
set -uo pipefail

if [[ ${1:-} == --session ]]; then
  session=1
  shift
else
  session=0
fi

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

need() {
  command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed ($2)"
}

# --- Outside the session: a private folder, and the user to run it as ---

if ((session == 0)); then
  plotfeed=$1 demo=$2 pictures=$3 suppressions=${4:-}
  need sway sway
  need swaymsg sway
  need wtype wtype
  need grim grim
  need setpriv util-linux

  work=$(mktemp -d "${TMPDIR:-/tmp}/plotfeed-wayland.XXXXXX") || exit 1
  trap 'rm -rf "$work"' EXIT
  chmod 755 "$work"
  # The programs and this script, copied where the session's user can reach
  # them (a build folder under /root is closed to nobody).
  mkdir -p "$work/bin"
  cp "$plotfeed" "$work/bin/plotfeed" && cp "$demo" "$work/bin/plotfeed-demo" && cp "$0" "$work/bin/session.sh" ||
    exit 1
  if [[ -n $suppressions ]]; then
    cp "$suppressions" "$work/bin/lsan.supp" || exit 1
    export LSAN_OPTIONS="suppressions=$work/bin/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  fi
  mkdir -p "$work/session"
  if ((EUID == 0)); then
    uid=$(id -u nobody 2>/dev/null) && gid=$(id -g nobody) || skip "there is no user nobody to run sway as"
    chown "$uid:$gid" "$work/session"
    as_nobody=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
    if "${as_nobody[@]}" test -w /dev/shm; then
      "${as_nobody[@]}" bash "$work/bin/session.sh" --session "$work"
    else
      # sway keeps the screen's buffers in /dev/shm (a tmpfs open to all on a
      # normal system, not always in a container or chroot): give the
      # session a private one, in a mount namespace of its own and with /dev
      # made private first, so that nothing of it reaches the system's.
      unshare --mount --propagation unchanged -- sh -c \
        'mount --make-rprivate /dev && mount -t tmpfs -o mode=1777,size=256m plotfeed-shm /dev/shm; exec "$@"' sh \
        "${as_nobody[@]}" bash "$work/bin/session.sh" --session "$work"
    fi
  else
    bash "$work/bin/session.sh" --session "$work"
  fi
  status=$?
  rm -rf "$pictures"
  mkdir -p "$pictures"
  cp "$work"/session/*.png "$work"/session/*.log "$pictures"/ 2>/dev/null
  ((status == 0 || status == 77)) && echo "pictures and logs: $pictures"
  ((status == 0 || status == 77)) || echo "pictures and logs of the session: $pictures" >&2
  exit $status
fi

# --- The session, as the user who runs it ---

work=$1
bin=$work/bin
s=$work/session
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

export HOME=$s/home XDG_CONFIG_HOME=$s/home/.config XDG_CACHE_HOME=$s/home/.cache XDG_DATA_HOME=$s/home/.local/share
export XDG_RUNTIME_DIR=$s/runtime TMPDIR=$s/tmp
mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for _ in $(seq 50); do
    local alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    ((alive)) || return
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
}
trap cleanup EXIT

# The compositor: headless, drawn in memory, no input devices, one screen.
# It keeps the screen's buffers in shared memory, in /dev/shm.
[[ -d /dev/shm && -w /dev/shm ]] ||
  skip "sway cannot keep its screen in /dev/shm, which $(id -un) may not write here (a tmpfs open to all on a normal system; run as root, the test mounts a private one)"
printf 'output HEADLESS-1 resolution 1024x768\nxwayland disable\n' >"$s/sway.config"
WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 timeout 280 sway -c "$s/sway.config" >"$s/sway.log" 2>&1 &
sway_pid=$!
pids+=("$sway_pid")
socket=
for _ in $(seq 200); do
  kill -0 "$sway_pid" 2>/dev/null || break
  socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n 1)
  ipc=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n 1)
  [[ -n $socket && -n $ipc ]] && break
  sleep 0.1
done
if [[ -z $socket || -z $ipc ]]; then
  tail -n 20 "$s/sway.log" >&2
  skip "sway, the Wayland compositor, did not start within 20 s (its log above)"
fi
export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc

# Every window's changes (new, title, focus, close), one JSON line each, from
# before the program starts: the waits below read them from this log, so a
# window that comes and goes quickly is not missed.
timeout 280 swaymsg -r -t subscribe -m '["window"]' >"$s/windows.log" 2>"$s/swaymsg.log" &
pids+=("$!")

# Lines of the window log from line $1 on whose change is $2 and whose title
# starts with $3.
window_events() {
  tail -n "+$1" "$s/windows.log" | grep -F "\"change\": \"$2\"" | grep -F "\"name\": \"$3"
}
log_mark() { echo $(($(wc -l <"$s/windows.log") + 1)); }
# Waits up to $4 seconds for such a line; says what it waited for if none came.
wait_window() {
  local from=$1 change=$2 title=$3 limit=$4
  for _ in $(seq $((limit * 10))); do
    window_events "$from" "$change" "$title" >/dev/null && return 0
    sleep 0.1
  done
  fail "no window \"$title…\" had the change '$change' within $limit s"
  return 1
}

# A virtual keyboard is new to the program each time: wtype waits 1.5 s
# before the first key, so that the program has bound it, and stays a while
# after the last, since an open menu closes when its keyboard goes away.
keys() { timeout 30 wtype -s 1500 "$@" -s 500; }
picture() { timeout 10 grim "$s/$1.png" || fail "grim could not take $1.png"; }

# The jobs: random bytes, so that every byte value occurs (XON, XOFF, CR,
# LF and NUL among them); sizes that are not a multiple of the USB fill.
jobs=$s/jobs
mkdir -p "$jobs"
head -c 200003 /dev/urandom >"$jobs/usb-job.plt"
head -c 100001 /dev/urandom >"$jobs/serial-job.plt"
head -c $((32 * 1024 * 1024)) /dev/urandom >"$jobs/long-job.plt" # far longer than the keys take to cancel it

# The program as a desktop starts it in a Wayland session: Qt picks its
# platform from the session type.
XDG_SESSION_TYPE=wayland QT_STYLE_OVERRIDE=Fusion \
  timeout 240 "$bin/plotfeed-demo" --output "$s/received" --settings "$s/demo-settings" -- "$bin/plotfeed" \
  >"$s/launcher.log" 2>&1 &
launcher=$!
pids+=("$launcher")

window_up=0
for _ in $(seq 600); do
  kill -0 "$launcher" 2>/dev/null || break
  if swaymsg -t get_tree 2>/dev/null | grep -q '"app_id": "plotfeed"'; then
    window_up=1
    break
  fi
  sleep 0.1
done
if ((!window_up)); then
  cat "$s/launcher.log" >&2
  if kill -0 "$launcher" 2>/dev/null; then
    fail "Plotfeed's window did not appear on the Wayland screen within 60 s"
  else
    fail "Plotfeed ended before its window appeared on the Wayland screen (its output above)"
  fi
  exit 1
fi
grep -q '"shell": "xdg_shell"' "$s/windows.log" || fail "the window is not a Wayland (xdg-shell) window"
picture start

# The Plotfeed menu, as a real popup; its first item opens the About box,
# and Escape closes it.
keys -M alt -k p -m alt -s 2500 &
keys_pid=$!
sleep 3
picture plotfeed-menu
wait "$keys_pid"
keys -k Escape
mark=$(log_mark)
keys -M alt -k p -m alt -s 700 -k Down -s 300 -k Return
if wait_window "$mark" focus "About Plotfeed" 15; then
  picture about
  mark=$(log_mark)
  keys -k Escape
  wait_window "$mark" close "About Plotfeed" 15
fi

# A long job to the first cutter (the one chosen at start-up), cancelled
# with Escape in its progress dialog.
mark=$(log_mark)
keys -M ctrl -k u -m ctrl
if wait_window "$mark" focus "Open" 15; then
  mark=$(log_mark)
  keys "$jobs/long-job.plt" -s 300 -k Return
  if wait_window "$mark" focus "long-job.plt" 15; then
    picture progress
    mark=$(log_mark)
    keys -k Escape
    wait_window "$mark" close "long-job.plt" 15
  fi
fi

# The second cutter, chosen in the USB Device menu; the Send menu's USB item
# opens the chooser, and Escape leaves it without sending anything; then the
# job goes through the chooser opened with Ctrl+U.
keys -M alt -k u -m alt -s 700 -k Down -s 300 -k Down -s 300 -k Return
mark=$(log_mark)
keys -M alt -k s -m alt -s 700 -k Down -s 300 -k Down -s 300 -k Return
if wait_window "$mark" focus "Open" 15; then
  picture chooser
  keys -k Escape
  wait_window "$mark" close "Open" 15
fi
mark=$(log_mark)
keys -M ctrl -k u -m ctrl
if wait_window "$mark" focus "Open" 15; then
  mark=$(log_mark)
  keys "$jobs/usb-job.plt" -s 300 -k Return
  wait_window "$mark" close "usb-job.plt" 60
fi

# The serial line: 19200 baud in the Settings menu's Baud Rate submenu (its
# 15th item; the submenu opens with the first one marked), and the port
# (the only one) in the Serial Port menu; then the job through Ctrl+S.
down14=()
for _ in $(seq 14); do down14+=(-k Down -s 100); done
keys -M alt -k e -m alt -s 700 -k Down -s 300 -k Down -s 300 -k Right -s 500 "${down14[@]}" -k Return
keys -M alt -k r -m alt -s 700 -k Down -s 300 -k Return
mark=$(log_mark)
keys -M ctrl -k s -m ctrl
if wait_window "$mark" focus "Open" 15; then
  mark=$(log_mark)
  keys "$jobs/serial-job.plt" -s 300 -k Return
  wait_window "$mark" close "serial-job.plt" 60
fi

# Send Again (Ctrl+R): the serial job a second time, with no chooser.
mark=$(log_mark)
keys -M ctrl -k r -m ctrl
wait_window "$mark" close "serial-job.plt" 60
window_events "$mark" new "Open" >/dev/null && fail "Send Again opened the file chooser"
picture end

# F10 opens the first menu; its second item is the History window, which
# lists the jobs; Escape closes it.
mark=$(log_mark)
keys -k F10 -s 700 -k Down -s 300 -k Down -s 300 -k Return
if wait_window "$mark" focus "History" 15; then
  picture history
  mark=$(log_mark)
  keys -k Escape
  wait_window "$mark" close "History" 15
fi

keys -M ctrl -k q -m ctrl
for _ in $(seq 300); do
  kill -0 "$launcher" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$launcher" 2>/dev/null; then
  fail "Plotfeed did not quit within 30 s of Ctrl+Q"
else
  wait "$launcher"
  status=$?
  ((status == 0)) || fail "plotfeed-demo ended with status $status"
fi
cat "$s/launcher.log"
settings=$s/demo-settings/config/plotfeed/settings
cp "$settings" "$s/settings.log" 2>/dev/null
# What the menus chose, as Plotfeed saved it: 19200 baud, the port, and the
# second cutter (0x099F:0x0100).
for line in 'baud = 19200' 'serialPort = "/dev/ttyUSB0"' 'usbCutter = "099f:0100"'; do
  grep -qxF "$line" "$settings" 2>/dev/null || fail "the saved settings do not hold '$line': $(cat "$settings" 2>/dev/null)"
done
if grep -E '^(qt\.|Warning:)|QT_QPA|platform plugin' "$s/launcher.log" >&2; then
  fail "Qt warned about its platform (above)"
fi

# What the devices received: the second cutter the USB job with its zero
# fill up to a multiple of 32 bytes, the serial port the serial job as it
# is, and the first cutter the start of the long job, and not all of it.
received=$s/received
cp "$jobs/usb-job.plt" "$s/usb-expected"
size=$(stat -c %s "$s/usb-expected")
truncate -s $(((size + 31) / 32 * 32)) "$s/usb-expected"
cmp -s "$s/usb-expected" "$received/summa.bin" ||
  fail "the second cutter did not receive the USB job and its zero fill ($(stat -c %s "$received/summa.bin" 2>/dev/null || echo no) bytes)"
cat "$jobs/serial-job.plt" "$jobs/serial-job.plt" >"$s/serial-expected"
cmp -s "$s/serial-expected" "$received/serial.bin" ||
  fail "the serial port did not receive the serial job unchanged, twice ($(stat -c %s "$received/serial.bin" 2>/dev/null || echo no) bytes)"
# The job history: the four jobs of the window, the cancelled one, the USB
# job, the serial job and its Send Again.
history=$s/demo-settings/state/plotfeed/history.jsonl
cp "$history" "$s/history.log" 2>/dev/null
jobs_recorded=$(grep -c '"program":"plotfeed"' "$history" 2>/dev/null)
[[ $jobs_recorded == 4 ]] || fail "the job history holds ${jobs_recorded:-no} jobs of the window, not 4"
grep -q '"file":"long-job.plt".*"outcome":"stopped"' "$history" 2>/dev/null ||
  fail "the job history does not hold the cancelled job as stopped"
if [[ -f $received/roland.bin ]]; then
  got=$(stat -c %s "$received/roland.bin")
  total=$(stat -c %s "$jobs/long-job.plt")
  ((got < total)) || fail "the cancelled job arrived whole at the first cutter"
  cmp -s -n "$got" "$jobs/long-job.plt" "$received/roland.bin" ||
    fail "the first cutter's $got bytes are not the start of the cancelled job"
else
  fail "plotfeed-demo saved nothing for the first cutter"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
