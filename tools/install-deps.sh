#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that Plotfeed needs, if any is missing. Works
# as root or through sudo.
# Usage: install-deps.sh [--package] [--test] [--bench]
#   (none)     building and running Plotfeed
#   --package  also building the Debian package (make package)
#   --test     also the tests and the screenshot scripts (make test, make demo)
#   --bench    also the benchmarks (make bench)
set -euo pipefail

run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-wayland fonts-dejavu-core
  libqt6svg6 # draws the window's icon, an SVG
  qt6-translations-l10n # Qt's own texts (file chooser, key names) in the session's language
  qt6-l10n-tools # lrelease, which compiles the program's catalogues (translations/), and lupdate
  libusb-1.0-0-dev libudev-dev
  libavahi-client-dev # network cutters that announce themselves over DNS-SD
  libpappl-dev libpam0g-dev # plotfeed-printer, the cutters as IPP Everywhere printers, and its logins
)
package=(
  file     # CPack finds the binary's library dependencies with it
  dpkg-dev # dpkg-shlibdeps, which turns those into the package's Depends
)
test=(
  googletest libgtest-dev libgmock-dev
  umockdev libumockdev-dev
  xvfb xauth xdotool imagemagick x11-utils openbox # xvfb-run needs xauth
  desktop-file-utils appstream lintian groff-base
  cups-daemon cups-client # a private print server for the backend's tests
  locales # the German locale the tests build for themselves with localedef
  sway wtype grim         # a headless Wayland session, its keys and pictures
  clang-14 libclang-rt-14-dev # libFuzzer, for the cutter languages reader's fuzz target
  cups-ipp-utils chromium curl # ipptool, a real browser and HTTP forms for plotfeed-printer's tests
)
bench=(libbenchmark-dev)

packages=("${run[@]}")
for group in "$@"; do
  case $group in
    --package) packages+=("${package[@]}") ;;
    # The packaging checks build the package, so the tests need its tools too.
    --test) packages+=("${package[@]}" "${test[@]}") ;;
    --bench) packages+=("${bench[@]}") ;;
    *) echo "install-deps.sh: unknown option $group" >&2; exit 2 ;;
  esac
done

missing=()
for name in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$name")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
