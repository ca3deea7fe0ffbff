#!/usr/bin/env bash
# Takes the README's pictures (docs/screenshots/*.png) from the real admin
# window on the demo site, under a virtual X server. Run it again after the
# window changes: it rewrites the same files and changes nothing on the site.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
MDG_BUILD_LOCK=${MDG_BUILD_LOCK:-/tmp/mdg-build.lock} \
  "$root/scripts/build.sh" build mdg mdg-admin-screenshots >/dev/null
demo="$root/build/demo"
"$root/build/host/cli/mdg" demo --dir "$demo" >/dev/null
out="$root/docs/screenshots"
mkdir -p "$out"
# A screen of its own, so the pictures look the same wherever they are made.
xvfb-run -a -s "-screen 0 1280x960x24" \
  "$root/build/host/admin/mdg-admin-screenshots" --db "$demo/site.db" --out "$out"
