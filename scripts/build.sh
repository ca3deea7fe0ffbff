#!/usr/bin/env bash
# Configures and builds a build folder with Ninja, showing the build's
# progress and any compile error.
#   scripts/build.sh [build-dir] [ninja targets...]
#
# Environment:
#   MDG_BUILD_TYPE   CMake build type (default RelWithDebInfo)
#   MDG_CMAKE_ARGS   further configure options, e.g. "-DMDG_WERROR=ON"
#     Either one given reconfigures an existing build folder with it; an
#     option left out later keeps the value the folder already has.
#   MDG_BUILD_LOCK   a lock file shared by every build on the machine: builds
#     that name the same file run one at a time. Set it on a small machine
#     where several work trees build, so their compilers do not compete for
#     the same cores; each build folder has its own lock in any case.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
shift || true
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac
mkdir -p "$dir"

# wait_for FD WHAT: takes the lock open on FD, saying so when it has to wait.
wait_for() {
  if ! flock -n "$1"; then
    local start=$SECONDS
    echo "build: waiting for $2" >&2
    flock "$1"
    echo "build: waited $((SECONDS - start)) s" >&2
  fi
}

# The folder's own lock first, then the machine-wide one: a build waiting for
# its folder holds nothing that another folder's build needs.
exec 8>>"$dir/.build.lock"
wait_for 8 "another build of $dir"
if [ -n "${MDG_BUILD_LOCK:-}" ]; then
  exec 9>>"$MDG_BUILD_LOCK"
  wait_for 9 "another build on this machine (MDG_BUILD_LOCK=$MDG_BUILD_LOCK)"
fi

args=${MDG_CMAKE_ARGS:-}
if [ ! -f "$dir/build.ninja" ]; then
  echo "build: configuring $dir; the first build takes a few minutes, later ones only rebuild what changed" >&2
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${MDG_BUILD_TYPE:-RelWithDebInfo}" $args
elif [ -n "${MDG_BUILD_TYPE:-}" ] || [ -n "${args// /}" ]; then
  cmake -S "$root" -B "$dir" ${MDG_BUILD_TYPE:+-DCMAKE_BUILD_TYPE="$MDG_BUILD_TYPE"} $args
fi
cmake --build "$dir" -- -j2 "$@"
