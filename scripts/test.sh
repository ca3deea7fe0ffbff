#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# With CI=true the formatting is checked first, warnings are errors and the
# tests run twice: in a normal build and in an AddressSanitizer +
# UndefinedBehaviorSanitizer build (all but the server runs that repeat the
# SQLite ones' C++, see below).
# MDG_CMAKE_ARGS and MDG_BUILD_TYPE reach the builds (see scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh

# run_suite <build folder> [ctest arguments --] [cmake arguments...]
run_suite() {
  local dir=$1 start=$SECONDS
  shift
  local select=()
  if [[ " $* " == *" -- "* ]]; then
    while [ "$1" != "--" ]; do
      select+=("$1")
      shift
    done
    shift
  fi
  MDG_CMAKE_ARGS="${MDG_CMAKE_ARGS:-} $*" scripts/build.sh "$dir"
  echo "test: $dir built in $((SECONDS - start)) s" >&2
  start=$SECONDS
  ctest --test-dir "$dir" --output-on-failure -j2 --timeout 600 "${select[@]}"
  echo "test: $dir tests ran in $((SECONDS - start)) s" >&2
}

if [ "${CI:-}" = "true" ]; then
  bash scripts/format.sh --check
  # Every CI run on this machine shares one compiler cache outside the clone
  # (the build folders' paths are hashed relative to the clone).
  export CCACHE_DIR=${MDG_CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/mdg-ccache}
  # The size is kept in the cache's own settings, so that a developer's build
  # into the same cache does not trim it to ccache's default of 5 GB and
  # evict the precompiled headers that CI runs reuse.
  ccache --max-size "${CCACHE_MAXSIZE:-8G}" >/dev/null 2>&1 || true
  ccache --zero-stats >/dev/null 2>&1 || true
  # Line tables are enough for failures' backtraces and halve the debug
  # information's cost. Each test program runs as two processes rather than
  # one per test: five hundred starts cost a third of the SQLite tests' time.
  run_suite build-ci -DMDG_WERROR=ON -DMDG_DEBUG_INFO=1 -DMDG_TEST_PER_PROGRAM=ON
  # The sanitizer build leaves out what no test runs (benchmarks, the admin
  # window). Its pass runs every test of the SQLite site and, on the server,
  # the driver's and the site database's own tests: the engine, component,
  # fault and command-line tests on a server run the same C++ as on SQLite
  # through the same driver, and the two-process race only meets its time
  # limit there, so those run in the first pass alone.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan \
    -E '^((engine|component|faults|cli)_tests_on_postgresql.*|WorkstationRace.*)$' -- \
    -DMDG_WERROR=ON -DMDG_SANITIZE=ON -DMDG_DEBUG_INFO=1 -DCMAKE_BUILD_TYPE=Debug
  ccache --show-stats 2>/dev/null | grep -E 'Hits|Misses' >&2 || true
else
  run_suite build
fi
