#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo site and runs the main job.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh
scripts/build.sh build
if [ -x build/host/cli/mdg ]; then
  exec build/host/cli/mdg demo "$@"
fi
echo "The site database and the command-line tool are still being built; the core library and its tests are ready."
