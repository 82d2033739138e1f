#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line sender and the CUPS backend in the Debian package: where
# they are, the backend's permission (CUPS runs a backend as root only when
# others may not execute it), the man page, CUPS suggested, not needed, and
# neither program linking a screen or Qt beyond QtCore (its translations).
# Usage: check-send-programs.sh <build dir>
source "$(dirname "$0")/common.sh"
build=$1
need cpack cmake
need dpkg-deb dpkg
need objdump binutils

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
  finish
fi
deb=$(find "$scratch/out" -maxdepth 1 -name '*.deb' | head -n 1)
listing=$(dpkg-deb -c "$deb")

mode_of() { awk -v path="$1" '$NF == path { print $1 }' <<<"$listing"; }

[[ $(mode_of ./usr/bin/plotfeed-send) == -rwxr-xr-x ]] || fail "no executable /usr/bin/plotfeed-send"
backend=$(mode_of ./usr/lib/cups/backend/plotfeed)
case $backend in
  -rwx------ | -rwxr--r--) ;;
  "") fail "the package has no /usr/lib/cups/backend/plotfeed" ;;
  *) fail "the backend's mode is $backend: others may execute it, so CUPS would run it as lp" ;;
esac
grep -qE '\./usr/share/man/man1/plotfeed-send\.1(\.gz)?$' <<<"$listing" || fail "no man page for plotfeed-send"
[[ $(mode_of ./usr/lib/systemd/user/plotfeed-watch@.service) == -rw-r--r-- ]] ||
  fail "no systemd user unit /usr/lib/systemd/user/plotfeed-watch@.service"

grep -qw cups <<<"$(dpkg-deb -f "$deb" Depends)" && fail "the package depends on CUPS; it should only suggest it"
grep -q 'cups' <<<"$(dpkg-deb -f "$deb" Suggests)" || fail "the package does not suggest CUPS"

# Neither program has a window system: of Qt only QtCore (the program's
# texts in the user's language), and of the screens' code only the null
# screen.
dpkg-deb -x "$deb" "$scratch/files"
for program in usr/bin/plotfeed-send usr/lib/cups/backend/plotfeed; do
  objdump -p "$scratch/files/$program" | grep -E 'NEEDED +libQt' | grep -v 'libQt6Core' && fail "/$program needs a window system's Qt library"
done
for program in "$build/bin/plotfeed-send" "$build/bin/cups/plotfeed"; do
  nm -C "$program" | grep -E 'HeadlessScreen|QtScreen|platform::screen::qt::' && fail "$program holds a window system's screen"
  grep -q 'platform::screen::null::NullScreen::Wait' <<<"$(nm -C "$program")" || fail "$program has not the null screen"
done

# The unit starts the packaged sender on the instance's config file.
unit=$scratch/files/usr/lib/systemd/user/plotfeed-watch@.service
# %E is XDG_CONFIG_HOME for a user manager (~/.config unless it is set).
grep -qx 'ExecStart=plotfeed-send --watch-config %E/plotfeed/watch-%i.conf' "$unit" ||
  fail "the unit does not start plotfeed-send on \$XDG_CONFIG_HOME/plotfeed/watch-%i.conf"

# The backend lists devices without arguments and exits 0, with or without any.
"$scratch/files/usr/lib/cups/backend/plotfeed" >"$scratch/discovery" 2>&1 || fail "the backend's discovery failed"
finish
