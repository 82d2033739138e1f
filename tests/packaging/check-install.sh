#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch folder (DESTDIR, so that even an absolute
# udev rules directory stays inside it) and checks what a desktop, AppStream
# and udev will read there.
# Usage: check-install.sh <build dir> <1 if the plotfeed binary is built, else 0>
source "$(dirname "$0")/common.sh"
build=$1
has_binary=$2
need desktop-file-validate desktop-file-utils
need appstreamcli appstream

root=$scratch/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  fail "cmake --install failed"
  finish
fi
share=$root/usr/share

# The binary, when this tree builds it.
if [[ $has_binary == 1 && ! -x $root/usr/bin/plotfeed ]]; then
  fail "usr/bin/plotfeed is not installed"
fi

# Desktop entry: valid, and naming the installed binary and icon.
desktop=$share/applications/plotfeed.desktop
if [[ ! -f $desktop ]]; then
  fail "usr/share/applications/plotfeed.desktop is not installed"
else
  desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate rejects plotfeed.desktop"
  grep -qx 'Exec=plotfeed' "$desktop" || fail "the desktop entry does not run plotfeed"
  grep -qx 'Icon=plotfeed' "$desktop" || fail "the desktop entry does not name the plotfeed icon"
fi

icon=$share/icons/hicolor/scalable/apps/plotfeed.svg
if [[ ! -f $icon ]]; then
  fail "the scalable icon is not installed"
elif ! grep -q '<svg' "$icon"; then
  fail "the icon is not an SVG file"
fi

# AppStream: --strict fails on every issue above pedantic severity, so only
# pedantic hints (such as the upper-case letter in the reverse-DNS id) pass;
# --no-net keeps the check off the network.
metainfo=$(find "$share/metainfo" -name '*.metainfo.xml' 2>/dev/null | head -n 1)
if [[ -z $metainfo ]]; then
  fail "no AppStream metainfo is installed in usr/share/metainfo"
else
  # AppStream before 1.0 (Debian 12 has 0.16) knows no <developer> and
  # AppStream 1.0 calls <developer_name> deprecated: the metainfo has both,
  # for the software centres of either, and those two reports are let through.
  if ! appstreamcli validate --no-net --strict --explain "$metainfo" >"$scratch/appstream.log" 2>&1; then
    issues=$(grep -E '^[EWI]: ' "$scratch/appstream.log" |
      grep -vE ': unknown-tag developer$|: developer-name-tag-deprecated( |$)')
    if [[ -n $issues ]]; then
      cat "$scratch/appstream.log" >&2
      fail "appstreamcli rejects $(basename "$metainfo"): $issues"
    fi
  fi
  # The homepage is the address the README clones from, and each screenshot
  # is a picture of docs/images at that address.
  source_dir=$(cd "$(dirname "$0")/../.." && pwd)
  clone=$(sed -n 's:^git clone \(https\://github.com/[^ ]*\)\.git$:\1:p' "$source_dir/README.md" | head -n 1)
  homepage=$(sed -n 's:.*<url type="homepage">\(.*\)</url>.*:\1:p' "$metainfo")
  [[ -n $clone && $homepage == "$clone" ]] ||
    fail "the metainfo's homepage '$homepage' is not the README's clone address '$clone'"
  grep -qE '<developer id="[^"]+">' "$metainfo" && grep -qE '^ *<name>[^<]+</name>' <(sed -n '/<developer /,/<\/developer>/p' "$metainfo") ||
    fail "the metainfo names no developer with an id and a name"
  mapfile -t images < <(sed -n 's:.*<image[^>]*>\(.*\)</image>.*:\1:p' "$metainfo")
  ((${#images[@]} > 0)) || fail "the metainfo has no screenshot"
  raw=${clone/https:\/\/github.com/https://raw.githubusercontent.com}/main/
  for image in "${images[@]}"; do
    [[ $image == "$raw"docs/images/* && -f $source_dir/${image#"$raw"} ]] ||
      fail "the screenshot $image is not a picture of docs/images at $raw"
  done
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [[ -f $share/applications/$launchable ]] ||
    fail "the metainfo launches '$launchable', which is not installed"
  grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "the metainfo does not give the licence GPL-3.0-or-later"
  # Software centres search the metainfo's keywords, desktops the entry's:
  # the same words in both.
  if [[ -f $desktop ]]; then
    entry_words=$(sed -n 's/^Keywords=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
    meta_words=$(sed -n 's:.*<keyword>\(.*\)</keyword>.*:\1:p' "$metainfo" | sort)
    [[ $entry_words == "$meta_words" ]] ||
      fail "the metainfo's keywords [$(echo $meta_words)] differ from the desktop entry's [$(echo $entry_words)]"
  fi
  expected=$(for c in "${cutters[@]}"; do
    id=${c^^}
    echo "usb:v${id%:*}p${id#*:}d*"
  done | sort)
  declared=$(sed -n 's:.*<modalias>\(.*\)</modalias>.*:\1:p' "$metainfo" | sort)
  [[ $declared == "$expected" ]] ||
    fail "the metainfo provides modaliases [$declared], expected [$expected]"
fi

# udev rules: in a rules.d folder of udev, numbered before 73-seat-late.rules
# (which acts on the uaccess tag), and giving both cutters to the seat user.
mapfile -t rules < <(find "$root" -path '*/udev/rules.d/*' -name '*plotfeed*.rules')
if ((${#rules[@]} != 1)); then
  fail "expected one udev rules file for Plotfeed, found: ${rules[*]:-none}"
else
  name=$(basename "${rules[0]}")
  number=${name%%-*}
  [[ $number =~ ^[0-9]+$ ]] && ((10#$number < 73)) ||
    fail "the udev rules file $name is not numbered below 73, so uaccess would not apply"
  for cutter in "${cutters[@]}"; do
    vendor=${cutter%:*} product=${cutter#*:}
    grep -v '^[[:space:]]*#' "${rules[0]}" |
      grep -F 'SUBSYSTEM=="usb"' | grep -F "ATTR{idVendor}==\"$vendor\"" |
      grep -F "ATTR{idProduct}==\"$product\"" | grep -qF 'TAG+="uaccess"' ||
      fail "no udev rule gives the cutter $cutter to the seat user"
  done
fi

# Man page: in section 1, compressed, with its version filled in, clean for
# groff, and with the PERMISSIONS section that the alert's hint points to.
man=$share/man/man1/plotfeed.1.gz
if [[ ! -f $man ]]; then
  fail "usr/share/man/man1/plotfeed.1.gz is not installed"
elif ! gzip -dc "$man" >"$scratch/plotfeed.1" 2>/dev/null; then
  fail "the man page is not gzip data"
else
  page=$scratch/plotfeed.1
  grep -q '@[A-Z_]*@' "$page" && fail "the man page has an unfilled placeholder"
  grep -qx '\.SH PERMISSIONS' "$page" || fail "the man page has no PERMISSIONS section"
  if command -v groff >/dev/null 2>&1; then
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff warns about the man page: $warnings"
  fi
fi

# apropos finds both pages by the words a user searches with, "cutter" and
# "plotter", which must be on their NAME lines: asked of an index of the
# installed pages alone, made by mandb as man-db's package does.
for name in plotfeed plotfeed-send; do
  [[ -f $share/man/man1/$name.1.gz ]] || fail "usr/share/man/man1/$name.1.gz is not installed"
done
if command -v mandb >/dev/null 2>&1 && command -v apropos >/dev/null 2>&1; then
  index=(env HOME="$scratch" MANPATH="$share/man")
  if ! "${index[@]}" mandb --user-db --quiet >"$scratch/mandb.log" 2>&1; then
    cat "$scratch/mandb.log" >&2
    fail "mandb cannot index the installed man pages"
  fi
  for word in cutter plotter; do
    found=$("${index[@]}" apropos "$word" 2>&1)
    for name in plotfeed plotfeed-send; do
      grep -q "^$name (1)" <<<"$found" || fail "apropos $word does not find $name(1): $found"
    done
  done
else
  echo "note: mandb or apropos is not installed (man-db): apropos is not tried" >&2
fi

# CUPS's USB backend is told to leave both cutters alone.
quirks=$share/cups/usb/plotfeed.usb-quirks
if [[ ! -f $quirks ]]; then
  fail "usr/share/cups/usb/plotfeed.usb-quirks is not installed"
else
  for cutter in "${cutters[@]}"; do
    grep -v '^[[:space:]]*#' "$quirks" | grep -qxE "0x${cutter%:*}[[:space:]]+0x${cutter#*:}[[:space:]]+blacklist" ||
      fail "the usb-quirks file does not keep CUPS off the cutter $cutter"
  done
fi

# An installation without the package (`sudo cmake --install build`, under
# /usr/local) puts the usb-quirks where CUPS reads them, which is
# /usr/share/cups/usb at any prefix, and no lintian overrides, which only a
# package's are read.
local_root=$scratch/local
if ! DESTDIR=$local_root cmake --install "$build" --prefix /usr/local >"$scratch/install-local.log" 2>&1; then
  cat "$scratch/install-local.log" >&2
  fail "cmake --install --prefix /usr/local failed"
else
  [[ -f $local_root/usr/share/cups/usb/plotfeed.usb-quirks ]] ||
    fail "an installation under /usr/local does not put the usb-quirks in /usr/share/cups/usb, where CUPS reads them"
  stray=$(find "$local_root" -path '*/lintian/*' -o -path '*/usr/local/share/cups/*' | sed "s:^$local_root::")
  [[ -z $stray ]] || fail "an installation under /usr/local puts files where nothing reads them: $stray"
fi

finish
