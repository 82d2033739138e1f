#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Plotfeed
# need, if any is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-wayland fonts-dejavu-core
  libusb-1.0-0-dev libudev-dev
  file # CPack finds the binary's library dependencies with it (make package)
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    umockdev libumockdev-dev
    xvfb xdotool imagemagick x11-utils
    desktop-file-utils appstream dpkg-dev
    cups-daemon cups-client # a private print server for the backend's tests
  )
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
