#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every header of the platform's own (all of src/platform but include/)
# includes private_header.h, so that a program file that reaches it by any
# path stops there: a new header that forgot it would be open to the program.
# Usage: check-private-guards.sh <src/platform>
source "$(dirname "$0")/../packaging/common.sh"
platform=$1
while IFS= read -r -d '' header; do
  [[ $header == */private_header.h ]] && continue
  grep -qE '^#include "(\.\./)+private_header\.h"$' "$header" || fail "${header#"$platform"/} does not include private_header.h"
done < <(find "$platform" -name '*.h' -not -path "$platform/include/*" -print0)
finish
