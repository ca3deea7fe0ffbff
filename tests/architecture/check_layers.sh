#!/usr/bin/env bash
# Each layer includes only itself and the layers below it, and nothing
# outside src/qt includes Qt. Prints every offending include.
set -u
root=${1:?usage: check_layers.sh <source root>}
cd "$root" || exit 2
order=(platform services engine dialogs component qt)
status=0
for i in "${!order[@]}"; do
  layer=${order[$i]}
  [ -d "src/$layer" ] || continue
  above=("${order[@]:$((i + 1))}")
  for upper in "${above[@]}"; do
    hits=$(grep -rnE "#include \"(src/)?$upper/" "src/$layer" 2>/dev/null)
    if [ -n "$hits" ]; then
      echo "src/$layer must not include src/$upper:"
      echo "$hits"
      status=1
    fi
  done
  for outside in host database tests; do
    hits=$(grep -rnE "#include \"$outside/" "src/$layer" 2>/dev/null)
    if [ -n "$hits" ]; then
      echo "src/$layer must not include $outside/:"
      echo "$hits"
      status=1
    fi
  done
done
hits=$(grep -rnE '#include <Q[A-Za-z]+|#include <Qt' src --include='*.h' --include='*.cpp' | grep -v '^src/qt/')
if [ -n "$hits" ]; then
  echo "Qt is included outside src/qt:"
  echo "$hits"
  status=1
fi
hits=$(grep -rnE '#include "(src/)?(services|engine|dialogs|component|qt)/|#include "host/' database 2>/dev/null)
if [ -n "$hits" ]; then
  echo "database/ may use only src/platform:"
  echo "$hits"
  status=1
fi
exit $status
