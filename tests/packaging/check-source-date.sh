#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The time the package is dated with, as cpack finds it for sources of each
# kind: a git checkout, a tree without git history (a release tarball), such a
# tree unpacked inside another repository, and a SOURCE_DATE_EPOCH given.
# Usage: check-source-date.sh <packaging dir of the source>
source "$(dirname "$0")/common.sh"
script=$1/cpack-source-date.cmake
need cmake cmake
need git git

commit_time=1700000000    # 2023-11-14 22:13:20 UTC
changelog_time=1797595200 # the changelog's date below
given_time=1600000000

# make_tree <dir>: the one file the script reads besides git.
make_tree() {
  mkdir -p "$1/packaging"
  cat >"$1/packaging/changelog" <<'LOG'
plotfeed (0.1.0) unstable; urgency=medium

  * A release.

 -- Plotfeed developers <plotfeed@example.org>  Fri, 18 Dec 2026 12:00:00 +0000

plotfeed (0.0.1) unstable; urgency=medium

  * An older one.

 -- Plotfeed developers <plotfeed@example.org>  Mon, 01 Jun 2026 12:00:00 +0000
LOG
}

# commit_all <dir>: a repository whose last commit is at commit_time.
commit_all() {
  git -C "$1" init -q &&
    git -C "$1" add -A &&
    GIT_COMMITTER_DATE="@$commit_time +0000" GIT_AUTHOR_DATE="@$commit_time +0000" \
      git -C "$1" -c user.name=test -c user.email=test@example.org commit -q -m tree
}

checkout=$scratch/checkout
make_tree "$checkout" && commit_all "$checkout" || { fail "cannot make the git fixture"; finish; }
tarball=$scratch/tarball
make_tree "$tarball"
outer=$scratch/outer
mkdir -p "$outer" && echo x >"$outer/file" && commit_all "$outer"
make_tree "$outer/plotfeed-0.1.0"

# case: source tree | SOURCE_DATE_EPOCH | the time wanted
cases=(
  "$checkout||$commit_time"
  "$tarball||$changelog_time"
  "$outer/plotfeed-0.1.0||$changelog_time"
  "$checkout|$given_time|$given_time"
)
for case in "${cases[@]}"; do
  IFS='|' read -r tree given wanted <<<"$case"
  environment=(--unset=SOURCE_DATE_EPOCH)
  [[ -n $given ]] && environment=("SOURCE_DATE_EPOCH=$given")
  output=$(env "${environment[@]}" cmake -DCPACK_PLOTFEED_SOURCE_DIR="$tree" -P "$script" 2>&1)
  got=$(sed -n 's/^-- Package dated \([0-9]*\),.*/\1/p' <<<"$output")
  [[ $got == "$wanted" ]] ||
    fail "${tree#"$scratch/"} with SOURCE_DATE_EPOCH '${given}': dated '${got}', wanted $wanted: $output"
done

finish
