#!/usr/bin/env bash
# Formats every C++ file of the project with clang-format (.clang-format), or
# with --check only says which files are not formatted and exits 1 (CI).
#   scripts/format.sh [--check]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# New files count before they are added, so that they are formatted when
# they are first committed.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  if ! clang-format --dry-run -Werror "${files[@]}"; then
    echo "format: the files above are not formatted; scripts/format.sh formats them" >&2
    exit 1
  fi
else
  clang-format -i "${files[@]}"
fi
