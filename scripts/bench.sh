#!/usr/bin/env bash
# Builds the benchmarks and runs them: each operation next to its floor, at
# every size, as docs/PERFORMANCE.md shows them. Arguments go to the
# benchmark program (e.g. --benchmark_filter=Lock to run some of them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh
scripts/build.sh build mdg_bench
exec build/bench/mdg_bench --benchmark_min_time=0.05 "$@"
