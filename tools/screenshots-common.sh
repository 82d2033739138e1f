# SPDX-License-Identifier: GPL-3.0-or-later
# The set-up that the tools/screenshots-*.sh scripts share, sourced by them
# with their own arguments: the build folder ($1, default: build), the
# images folder, a work folder removed at the end, and how a picture run is
# started. Needs xvfb-run and openbox; the launcher's pictures also xdotool
# and ImageMagick's import and convert.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
images=$root/docs/images
mkdir -p "$images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_in_xvfb SECONDS COMMAND...: COMMAND on an X server (1024x768) with a
# window manager (title bars, so a dialog shows its file's name), no desktop
# theme and the Fusion style, at most SECONDS long. It runs with a home of
# its own (tools/private-settings.sh): the user's settings and history stay
# out of the pictures, and unchanged.
run_in_xvfb() {
  local seconds=$1
  shift
  "$root/tools/private-settings.sh" env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= \
    QT_STYLE_OVERRIDE=Fusion XDG_RUNTIME_DIR="$work" timeout "$seconds" xvfb-run -a -s "-screen 0 1024x768x24" \
    "$root/tools/with-window-manager.sh" "$@"
}

# run_picture_program TARGET IMAGE...: builds the picture program TARGET
# (tests/send), which emulates its devices in its own process, and runs it
# with the images' paths. Only it runs under umockdev's preload, not the X
# server or the window manager.
run_picture_program() {
  local target=$1
  shift
  cmake --build "$build" --target "$target"
  local preload
  preload=$(ldconfig -p | awk '/libumockdev-preload\.so\.0 /{found = $NF} END {print found}')
  if [[ -z $preload ]]; then
    echo "libumockdev-preload.so.0 not found (Debian package umockdev)" >&2
    exit 1
  fi
  run_in_xvfb 150 env LD_PRELOAD="$preload" "$build/bin/$target" "$@"
}

# run_with_launcher SECONDS SCRIPT: builds plotfeed and the launcher of
# simulated devices and runs SCRIPT inside the X server with the arguments
# build, work and images folder and the path of tools/screenshots-inside.sh,
# which SCRIPT sources for shoot and place.
run_with_launcher() {
  cmake --build "$build" --target plotfeed plotfeed-demo
  chmod +x "$2"
  run_in_xvfb "$1" "$2" "$build" "$work" "$images" "$root/tools/screenshots-inside.sh"
}
