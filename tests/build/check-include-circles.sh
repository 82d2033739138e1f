#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that no file of a library of src/ (each folder under it: app,
# send, platform, ...) reaches itself again through its #include "..." of
# the library's own files: a header that needs another one that needs it
# builds only in the one order someone happened to include them, and its
# types stand half-declared. Each circle is named by its files (the files
# that reach each other, relative to src/, sorted, on one line). A circle
# listed in KNOWN (lines in that form; # starts a comment) is let through;
# any other fails, and so does a listed one that is no longer there, so
# that the list stays true.
# An include is looked for beside the including file, then from the
# library's folder, then from its include/ folder, then by its name alone
# when one file of the library has that name; the rest (system headers,
# other libraries') are not the library's.
# Usage: check-include-circles.sh <source folder> [KNOWN]
source "$(dirname "$0")/../packaging/common.sh"
src=$1/src
known_file=${2:-}

declare -A known=()
if [[ -n $known_file ]]; then
  while IFS= read -r line; do
    line=${line%%#*}
    read -r -a names <<<"$line"
    ((${#names[@]} > 0)) && known["${names[*]}"]=1
  done <"$known_file"
fi

# One library at a time: its files, the includes between them, then its
# circles (Tarjan's strongly connected components).
declare -A edges=() by_name=() index=() low=() on_stack=()
declare -a files=() stack=()
counter=0
found=()

resolve() {  # <including file> <included name>: the library's file, or nothing
  local from=$1 name=$2 library=$3 candidate
  for candidate in "$(dirname "$from")/$name" "$library/$name" "$library/include/$name"; do
    if [[ -f $candidate ]]; then
      realpath -m --relative-to="$src" "$candidate"
      return
    fi
  done
  local base
  base=$(basename "$name")
  [[ -n ${by_name[$base]:-} && ${by_name[$base]} != "-" ]] && echo "${by_name[$base]}"
}

strongconnect() {
  local v=$1 w
  index[$v]=$counter
  low[$v]=$counter
  counter=$((counter + 1))
  stack+=("$v")
  on_stack[$v]=1
  for w in ${edges[$v]:-}; do
    if [[ -z ${index[$w]:-} ]]; then
      strongconnect "$w"
      ((low[$w] < low[$v])) && low[$v]=${low[$w]}
    elif [[ -n ${on_stack[$w]:-} ]]; then
      ((index[$w] < low[$v])) && low[$v]=${index[$w]}
    fi
  done
  if ((low[$v] == index[$v])); then
    local component=()
    while :; do
      w=${stack[-1]}
      unset 'stack[-1]'
      unset "on_stack[$w]"
      component+=("$w")
      [[ $w == "$v" ]] && break
    done
    # A circle: more than one file, or one that includes itself.
    if ((${#component[@]} > 1)) || [[ " ${edges[$v]:-} " == *" $v "* ]]; then
      found+=("$(printf '%s\n' "${component[@]}" | sort | tr '\n' ' ' | sed 's/ $//')")
    fi
  fi
}

for library in "$src"/*/; do
  library=${library%/}
  edges=() by_name=() index=() low=() on_stack=() files=() stack=()
  while IFS= read -r -d '' file; do
    relative=$(realpath -m --relative-to="$src" "$file")
    files+=("$relative")
    base=$(basename "$file")
    # A name two files share is found by its path only.
    if [[ -n ${by_name[$base]:-} ]]; then by_name[$base]=-; else by_name[$base]=$relative; fi
  done < <(find "$library" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.def' \) -print0 | sort -z)
  for relative in "${files[@]}"; do
    targets=""
    while IFS= read -r included; do
      target=$(resolve "$src/$relative" "$included" "$library")
      [[ -n $target ]] && targets+=" $target"
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$src/$relative")
    edges[$relative]=$targets
  done
  for relative in "${files[@]}"; do
    [[ -z ${index[$relative]:-} ]] && strongconnect "$relative"
  done
done

declare -A seen=()
for circle in "${found[@]}"; do
  seen[$circle]=1
  [[ -n ${known[$circle]:-} ]] && continue
  fail "an include circle: $circle"
done
for circle in "${!known[@]}"; do
  [[ -n ${seen[$circle]:-} ]] || fail "no longer an include circle (take it off the list): $circle"
done
finish
