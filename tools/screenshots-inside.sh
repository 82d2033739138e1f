# SPDX-License-Identifier: GPL-3.0-or-later
# What the launcher's screenshot scripts do inside the X server, sourced
# there by the script that tools/screenshots-common.sh's run_with_launcher
# runs, with $work and $images set.

# shoot GEOMETRY FILE: the screen cropped to GEOMETRY (WxH+X+Y) as
# $images/FILE.
shoot() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$1" +repage "$images/$2"
}

# place: the newest Plotfeed window at a known place, in front, as $window.
place() {
  window=$(xdotool search --sync --onlyvisible --name '^Plotfeed$' | head -n 1)
  xdotool windowmove "$window" 40 40
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 1
}
