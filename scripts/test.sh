#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# With CI=true warnings are errors and the tests run twice: in a normal build
# and in an AddressSanitizer + UndefinedBehaviorSanitizer build.
# MDG_CMAKE_ARGS and MDG_BUILD_TYPE reach the builds (see scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh

run_suite() {
  local dir=$1
  shift
  MDG_CMAKE_ARGS="${MDG_CMAKE_ARGS:-} $*" scripts/build.sh "$dir"
  ctest --test-dir "$dir" --output-on-failure -j2 --timeout 600
}

if [ "${CI:-}" = "true" ]; then
  run_suite build-ci -DMDG_WERROR=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan -DMDG_WERROR=ON -DMDG_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
  run_suite build
fi
