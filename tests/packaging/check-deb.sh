#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package into a scratch folder, as `make package` does, and
# checks its control data and its files.
# Usage: check-deb.sh <build dir> <1 if the plotfeed binary is built, else 0> [hardening]
#   hardening: 1 (the default) to check all of it, nofortify for all but
#   _FORTIFY_SOURCE (a build without optimisation), 0 for none
source "$(dirname "$0")/common.sh"
build=$1
has_binary=$2
hardening=${3:-1}
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need lintian lintian

out=$scratch/out
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
  finish
fi
mapfile -t debs < <(find "$out" -maxdepth 1 -name '*.deb')
if ((${#debs[@]} != 1)); then
  fail "expected one .deb, found: ${debs[*]:-none}"
  finish
fi
deb=${debs[0]}
dpkg-deb -I "$deb" >&2

for field in Package Version Architecture Maintainer Section Description; do
  [[ -n $(dpkg-deb -f "$deb" "$field") ]] || fail "the control data has no $field"
done
[[ $(dpkg-deb -f "$deb" Package) == plotfeed ]] || fail "the package is not called plotfeed"

# The package that holds a file. With merged /usr, dpkg knows a library by the
# path its package ships, which may be /lib/... or /usr/lib/...
package_of() {
  local real
  real=$(readlink -f "$1")
  for candidate in "$1" "$real" "${real#/usr}" "/usr${real}"; do
    dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1 | grep . && return
  done
}

# Depends: Qt's platform plugins (X11 and Wayland) and its SVG plugins, which are
# loaded at run time, and the package of every shared library the binary needs, as
# dpkg-shlibdeps finds them.
depends=$(dpkg-deb -f "$deb" Depends)
expected=(qt6-qpa-plugins qt6-wayland libqt6svg6)
if [[ $has_binary == 1 ]]; then
  need readelf binutils
  # An ordinary user's PATH has no sbin folders, where ldconfig lives.
  PATH=$PATH:/usr/sbin:/sbin need ldconfig libc-bin
  ldconfig=$(PATH=$PATH:/usr/sbin:/sbin command -v ldconfig)
  dpkg-deb -x "$deb" "$scratch/files"
  mapfile -t needed < <(readelf -d "$scratch/files/usr/bin/plotfeed" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  ((${#needed[@]} > 0)) || fail "readelf finds no shared library in the binary"
  for soname in "${needed[@]}"; do
    path=$("$ldconfig" -p | awk -v so="$soname" '$1 == so { print $NF; exit }')
    owner=
    [[ -n $path ]] && owner=$(package_of "$path")
    if [[ -z $path ]]; then
      fail "ldconfig -p does not find $soname, which the binary needs"
    elif [[ -z $owner ]]; then
      fail "no installed package holds $soname, which the binary needs"
    else
      expected+=("$owner")
    fi
  done
fi
depends_names=$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | awk '{ print $1 }')
for package in "${expected[@]}"; do
  grep -qxF "$package" <<<"$depends_names" || fail "Depends does not list $package: '$depends'"
done

# postinst and postrm reload the udev rules and apply them to the two cutters.
control=$scratch/control
dpkg-deb -e "$deb" "$control"
for script in postinst postrm; do
  if [[ ! -x $control/$script ]]; then
    fail "the package has no executable $script"
  else
    grep -qF 'udevadm control --reload-rules' "$control/$script" ||
      fail "$script does not reload the udev rules"
    grep -qF -- '--attr-match=idVendor=' "$control/$script" ||
      fail "$script triggers udev for more than the cutters"
  fi
done

# The files, at the paths of the final system: nothing from the build tree or
# CPack's staging folder, nothing under /usr/local.
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
wanted=(
  ./usr/share/applications/plotfeed.desktop
  ./usr/share/icons/hicolor/scalable/apps/plotfeed.svg
  ./usr/share/metainfo/io.github.plotfeed.Plotfeed.metainfo.xml
  ./usr/share/man/man1/plotfeed.1.gz
  ./usr/share/doc/plotfeed/copyright
  ./usr/share/doc/plotfeed/changelog.gz
  ./usr/share/doc/plotfeed/README.md
  ./usr/share/cups/usb/plotfeed.usb-quirks
  ./usr/share/lintian/overrides/plotfeed
  ./usr/share/man/man8/plotfeed-printer.8.gz
  ./usr/share/cups/mime/plotfeed.types
  ./usr/lib/systemd/system/plotfeed-printer.service
)
[[ $has_binary == 1 ]] && wanted+=(./usr/bin/plotfeed)
for path in "${wanted[@]}"; do
  grep -qxF "$path" <<<"$listing" || fail "the package does not hold $path"
done
grep -qE '^\./(usr/)?lib/udev/rules\.d/70-plotfeed-cutters\.rules$' <<<"$listing" ||
  fail "the package does not hold the udev rules in udev's rules directory"
stray=$(grep -vE '^\./(usr/(bin|share|lib)|lib)(/|$)|^\./(usr/?)?$' <<<"$listing")
[[ -z $stray ]] || fail "the package holds files outside the usual places: $stray"

files=$scratch/files
[[ -d $files ]] || dpkg-deb -x "$deb" "$files"
doc=$files/usr/share/doc/plotfeed

# The copyright file is machine-readable (DEP-5) and names the licence.
if [[ -f $doc/copyright ]]; then
  head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file does not start with the DEP-5 Format line"
  grep -qx 'License: GPL-3+' "$doc/copyright" || fail "the copyright file does not give GPL-3+"
fi

# The compressed files carry no name and no time stamp (gzip -n): bytes 4-7
# of a gzip header are its time, bit 3 of byte 3 says a name follows.
for gz in "$doc/changelog.gz" "$files/usr/share/man/man1/plotfeed.1.gz"; do
  [[ -f $gz ]] || continue
  header=$(od -An -tu1 -N8 "$gz" | tr -s ' ')
  read -r id1 id2 _ flags t0 t1 t2 t3 <<<"$header"
  if [[ "$id1 $id2" != "31 139" ]]; then
    fail "$(basename "$gz") is not gzip data"
  elif ((flags & 8 || t0 + t1 + t2 + t3 > 0)); then
    fail "$(basename "$gz") keeps a file name or time stamp (not made with gzip -n)"
  fi
done

# The changelog's latest entry is this version.
if [[ -f $doc/changelog.gz ]]; then
  top=$(gzip -dc "$doc/changelog.gz" | head -n 1)
  [[ $top =~ ^plotfeed\ \(([^\)]*)\) ]] || fail "the changelog does not start with a plotfeed entry: $top"
  [[ ${BASH_REMATCH[1]:-} == "$(dpkg-deb -f "$deb" Version)" ]] ||
    fail "the changelog's latest entry is ${BASH_REMATCH[1]:-none}, the package is $(dpkg-deb -f "$deb" Version)"
fi

# The binary is hardened: PIE, full RELRO (read-only after start, bound at
# once), a stack protector and fortified libc calls.
if [[ $has_binary == 1 && $hardening != 0 ]]; then
  binary=$files/usr/bin/plotfeed
  readelf -h "$binary" | grep -qE 'Type:[[:space:]]+DYN' || fail "the binary is not position-independent (PIE)"
  readelf -lW "$binary" | grep -q 'GNU_RELRO' || fail "the binary has no RELRO segment"
  readelf -dW "$binary" | grep -qE '\(FLAGS(_1)?\).*\bNOW\b|\(BIND_NOW\)' || fail "the binary is not linked with -z now"
  symbols=$(readelf --dyn-syms -W "$binary")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "the binary has no stack protector"
  if [[ $hardening != nofortify ]]; then
    grep -qE '__[a-z]+_chk\b' <<<"$symbols" || fail "the binary calls no fortified libc function"
  fi
fi

# lintian, as a distribution would run it, and with its informational,
# pedantic and experimental tags too: no tag at all. An override in the
# package must say why, on a comment line above it.
lintian_log=$scratch/lintian.log
if ! lintian --info --display-experimental --pedantic --fail-on error,warning,info,pedantic,experimental \
  --tag-display-limit 0 "$deb" >"$lintian_log" 2>&1; then
  grep -v 'running with root privileges' "$lintian_log" >&2
  fail "lintian finds something in the package"
fi
overrides=$files/usr/share/lintian/overrides/plotfeed
if [[ -f $overrides ]]; then
  previous=""
  while IFS= read -r line; do
    [[ -z $line || $line == \#* ]] || [[ $previous == \#* ]] || fail "the lintian override '$line' has no comment saying why"
    previous=$line
  done <"$overrides"
fi

finish
