#!/usr/bin/env bash
# Builds the Debian package into a scratch folder, as `make package` does, and
# checks its control data and its files.
# Usage: check-deb.sh <build dir> <1 if the plotfeed binary is built, else 0>
source "$(dirname "$0")/common.sh"
build=$1
has_binary=$2
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev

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

# Depends: Qt's platform plugins, which are loaded at run time, and the package
# of every shared library the binary needs, as dpkg-shlibdeps finds them.
depends=$(dpkg-deb -f "$deb" Depends)
expected=(qt6-qpa-plugins)
if [[ $has_binary == 1 ]]; then
  need readelf binutils
  dpkg-deb -x "$deb" "$scratch/files"
  mapfile -t needed < <(readelf -d "$scratch/files/usr/bin/plotfeed" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  ((${#needed[@]} > 0)) || fail "readelf finds no shared library in the binary"
  for soname in "${needed[@]}"; do
    path=$(ldconfig -p | awk -v so="$soname" '$1 == so { print $NF; exit }')
    owner=$(package_of "$path")
    if [[ -z $owner ]]; then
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

# postinst and postrm reload the udev rules.
control=$scratch/control
dpkg-deb -e "$deb" "$control"
for script in postinst postrm; do
  if [[ ! -x $control/$script ]]; then
    fail "the package has no executable $script"
  else
    grep -qF 'udevadm control --reload-rules' "$control/$script" ||
      fail "$script does not reload the udev rules"
  fi
done

# The files, at the paths of the final system: nothing from the build tree or
# CPack's staging folder, nothing under /usr/local.
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
wanted=(
  ./usr/share/applications/plotfeed.desktop
  ./usr/share/icons/hicolor/scalable/apps/plotfeed.svg
  ./usr/share/metainfo/io.github.plotfeed.Plotfeed.metainfo.xml
  ./usr/share/man/man1/plotfeed.1
)
[[ $has_binary == 1 ]] && wanted+=(./usr/bin/plotfeed)
for path in "${wanted[@]}"; do
  grep -qxF "$path" <<<"$listing" || fail "the package does not hold $path"
done
grep -qE '^\./(usr/)?lib/udev/rules\.d/70-plotfeed-cutters\.rules$' <<<"$listing" ||
  fail "the package does not hold the udev rules in udev's rules directory"
stray=$(grep -vE '^\./(usr/(bin|share|lib)|lib)(/|$)|^\./(usr/?)?$' <<<"$listing")
[[ -z $stray ]] || fail "the package holds files outside the usual places: $stray"

finish
