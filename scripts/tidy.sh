#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over every C++ source of the
# project, or over the files given; exits 1 when it finds anything.
#   scripts/tidy.sh [files...]
# It needs Debian's clang-16 and clang-tidy-16 (apt-get install clang-16
# clang-tidy-16) and keeps clang's compile commands in build-tidy/ (never
# built). MDG_BUILD_LOCK is honoured as by scripts/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tidy=${MDG_CLANG_TIDY:-clang-tidy-16}
for tool in "$tidy" clang++-16; do
  command -v "$tool" >/dev/null || {
    echo "tidy: $tool is missing (apt-get install clang-16 clang-tidy-16)" >&2
    exit 2
  }
done
dir=$root/build-tidy
# Configured every time (seconds), so that new sources have their commands;
# each source its own (no batches).
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DMDG_TEST_PCH=OFF \
  -DMDG_UNITY_BUILD=OFF >/dev/null
if [ -n "${MDG_BUILD_LOCK:-}" ]; then
  exec 9>>"$MDG_BUILD_LOCK"
  flock -n 9 || {
    echo "tidy: waiting for another build on this machine" >&2
    flock 9
  }
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  # The host project in tests/install builds only against an installed tree.
  mapfile -t files < <(git ls-files '*.cpp' | grep -v '^tests/install/')
fi
echo "tidy: ${#files[@]} files" >&2
printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P 2 "$tidy" -p "$dir" --quiet 2>/dev/null | tee "$dir/tidy.log"
if grep -qE ': (warning|error):' "$dir/tidy.log"; then
  echo "tidy: findings above (also in $dir/tidy.log)" >&2
  exit 1
fi
echo "tidy: nothing found" >&2
