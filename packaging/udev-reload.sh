#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package's postinst and postrm: make udev read the rules for the
# USB cutters now, and ask it to apply them again to the two cutters only, not
# to every USB device (a trigger for all of them would replay events for
# keyboards, disks and hubs too). A cutter plugged in from now on gets the
# seat user's access; for one plugged in before, the README and the man page
# say to replug it. This never fails the package operation: in a chroot, a
# container or an image build udev is not running, and the reload simply has
# nobody to ask.
set -e

if command -v udevadm >/dev/null 2>&1 && udevadm control --reload-rules >/dev/null 2>&1; then
  # vendor:product of each cutter, as udev writes them
  for cutter in 0b75:0302 099f:0100; do
    udevadm trigger --subsystem-match=usb --attr-match=idVendor="${cutter%:*}" \
      --attr-match=idProduct="${cutter#*:}" >/dev/null 2>&1 || true
  done
fi

exit 0
