#!/usr/bin/env bash
# Lists the project's source files whose first lines do not carry the licence
# identifier (SPDX-License-Identifier: GPL-3.0-or-later); exits 1 if any. The
# packaging tests run it.
# Usage: tools/check-spdx.sh   (from anywhere in the checkout)
set -euo pipefail
cd "$(dirname "$0")/.."

missing=0
while IFS= read -r -d '' file; do
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "$file"
    missing=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.sh' 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' 'Makefile' '.ci/run')
exit $missing
