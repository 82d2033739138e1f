#!/bin/sh
# The Debian package's postinst and postrm: make udev read the rules for the
# USB cutters now, so that a cutter already plugged in gets (or loses) the seat
# user's access without a replug. This never fails the package operation: in a
# chroot, a container or an image build udev is not running, and the reload
# simply has nobody to ask.
set -e

if command -v udevadm >/dev/null 2>&1; then
  { udevadm control --reload-rules && udevadm trigger --subsystem-match=usb; } >/dev/null 2>&1 || true
fi

exit 0
