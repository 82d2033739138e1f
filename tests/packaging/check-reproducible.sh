#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package twice from the same source, as `make package`
# does, and checks that the two packages are the same byte for byte. The two
# builds differ in what must not matter: the folder of the source and of the
# build (one inside the source, one beside it), the time the files were
# checked out, and the umask. The package is dated with the source's time.
# On a difference it shows which archive member and which file differ.
# Usage: check-reproducible.sh <source dir>
source "$(dirname "$0")/common.sh"
source_dir=$(cd "$1" && pwd)
need cmake cmake
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need ar binutils

# A copy of the source as it is now, edits not yet committed included. In a
# git checkout: a clone of its commit, so that the package takes the commit's
# time as `make package` does, with the working tree's changes laid over it.
copy_source() {
  local to=$1
  if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
    [[ $(git -C "$source_dir" rev-parse --show-toplevel) == "$source_dir" ]]; then
    git clone -q --shared --no-checkout "$source_dir" "$to" &&
      git -C "$to" checkout -q --detach "$(git -C "$source_dir" rev-parse HEAD)" || return 1
    local changed=() deleted=() file
    while IFS= read -r -d '' file; do
      if [[ -e $source_dir/$file || -L $source_dir/$file ]]; then changed+=("$file"); else deleted+=("$file"); fi
    done < <(git -C "$source_dir" ls-files -z --modified --others --exclude-standard)
    if ((${#changed[@]})); then
      tar -C "$source_dir" -c --no-recursion -f - -- "${changed[@]}" | tar -x -C "$to" || return 1
    fi
    if ((${#deleted[@]})); then
      (cd "$to" && rm -f -- "${deleted[@]}")
    fi
  else
    mkdir -p "$to" &&
      tar -C "$source_dir" -c --exclude='./build*' --exclude=./out -f - . | tar -x -C "$to"
  fi
}

# The time a package's archive members must carry: the commit's, or else the
# changelog's latest entry.
source_time() {
  local src=$1
  if [[ -e $src/.git ]]; then
    git -C "$src" log -1 --format=%ct
  else
    date -u -d "$(sed -n 's/^ -- .*>  //p' "$src/packaging/changelog" | head -n 1)" +%s
  fi
}

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
jobs=$(nproc)
jobs=$(((jobs + 1) / 2))

# build <source copy> <build dir> <umask>: the release binaries and the package.
build() {
  local src=$1 out=$2 mask=$3
  (
    umask "$mask"
    cmake -S "$src" -B "$out" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
      cmake --build "$out" -j "$jobs" &&
      cd "$out" && cpack -G DEB
  ) >"$out.log" 2>&1
}

first=$scratch/one/plotfeed
second=$scratch/another-clone/src
copy_source "$first" || { fail "cannot copy the source to $first"; finish; }
copy_source "$second" || { fail "cannot copy the source to $second"; finish; }
# A checkout made at another time.
find "$second" -path "$second/.git" -prune -o -exec touch -h -d '2001-02-03 04:05:06' {} +

build "$first" "$first/build" 022 &
first_build=$!
build "$second" "$scratch/another-clone/out" 002 &
second_build=$!
built=1
wait "$first_build" || { tail -n 30 "$first/build.log" >&2; fail "the first build failed"; built=0; }
wait "$second_build" || { tail -n 30 "$scratch/another-clone/out.log" >&2; fail "the second build failed"; built=0; }
((built)) || finish

one=$(find "$first/build" -maxdepth 1 -name '*.deb')
two=$(find "$scratch/another-clone/out" -maxdepth 1 -name '*.deb')
if [[ -z $one || -z $two ]]; then
  fail "a build made no package: '${one}' '${two}'"
  finish
fi

# Every archive member, and the ar archive itself, is dated with the source's time.
expected=$(source_time "$first")
# The first member's header follows the 8-byte magic: a 16-byte name, then its time.
ar_time=$(head -c 36 "$one" | tail -c 12 | tr -d ' ')
[[ $ar_time == "$expected" ]] ||
  fail "the package's ar members are dated $ar_time, not the source's time $expected"
mkdir -p "$scratch/members"
(cd "$scratch/members" && ar x "$one")
data=$(find "$scratch/members" -name 'data.tar*')
stamp=$(TZ=UTC date -d "@$expected" '+%Y-%m-%d %H:%M:%S')
late=$(TZ=UTC tar -tvf "$data" --full-time | awk -v stamp="$stamp" '$4 " " $5 != stamp')
[[ -z $late ]] || fail "files in the package are not dated $stamp UTC: $late"

if cmp "$one" "$two"; then
  echo "the two packages are the same: $(sha256sum <"$one" | cut -c1-16)…, $(stat -c %s "$one") bytes"
  finish
  exit 0
fi

# What differs: the ar members, then in a differing tar member its listing
# (names, order, modes, owners, times) and the files themselves.
fail "two builds of one source give different packages"
diff <(ar tv "$one") <(ar tv "$two") >&2
for side in one two; do
  mkdir -p "$scratch/$side"
done
(cd "$scratch/one" && ar x "$one")
(cd "$scratch/two" && ar x "$two")
for member in $(ar t "$one"); do
  cmp -s "$scratch/one/$member" "$scratch/two/$member" && continue
  echo "member $member differs" >&2
  [[ $member == *.tar* ]] || continue
  diff <(tar -tvf "$scratch/one/$member" --full-time) <(tar -tvf "$scratch/two/$member" --full-time) >&2
  mkdir -p "$scratch/one/${member%%.*}" "$scratch/two/${member%%.*}"
  tar -xf "$scratch/one/$member" -C "$scratch/one/${member%%.*}"
  tar -xf "$scratch/two/$member" -C "$scratch/two/${member%%.*}"
  (cd "$scratch/one/${member%%.*}" && find . -type f | sort) | while read -r file; do
    a=$scratch/one/${member%%.*}/$file b=$scratch/two/${member%%.*}/$file
    cmp -s "$a" "$b" && continue
    echo "  $file: $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes differ" >&2
    if [[ $(head -c 4 "$a") == $'\x7fELF' ]]; then
      diff <(readelf -n "$a" | grep 'Build ID') <(readelf -n "$b" | grep 'Build ID') >&2
    elif [[ $file != *.gz ]]; then
      diff "$a" "$b" | head -n 20 >&2
    fi
  done
done
finish
