#!/usr/bin/env bash
# Configures (once) and builds a build folder, one build at a time on this
# machine: concurrent callers wait for each other.
#   scripts/build.sh [build-dir] [ninja targets...]
# Environment: MDG_CMAKE_ARGS adds configure options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}; shift || true
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac
exec 9>/tmp/mdg-build.lock
flock 9
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${MDG_BUILD_TYPE:-RelWithDebInfo} ${MDG_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$dir" -- -j2 "$@"
