#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo site (once) and shows
# what it holds, read the way the component reads it.
#   scripts/run.sh [mdg demo options]
# The build's progress and errors go to the error stream, so the standard
# output holds only what the program prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh
scripts/build.sh build mdg >&2
exec build/host/cli/mdg demo --dir "$root/build/demo" "$@"
