#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the project needs.
# Safe to run again: it does nothing (and prints nothing) when all packages are present.
set -euo pipefail

# Each line says what uses it.
packages=(
  build-essential cmake ninja-build ccache pkg-config  # the build
  mold                                                 # the linker (links in a fraction of ld's time)
  clang-format                                         # CI's formatting check
  dpkg-dev file                                        # CPack's .deb and its dependencies
  qt6-base-dev libgl-dev                               # the Qt front end and admin window
  libsqlite3-dev                                       # the embedded database
  postgresql libpq-dev                                 # the server database and its tests
  libsodium-dev                                        # password hashes, enciphered passwords
  libicu-dev                                           # how names compare (case folding)
  libgtest-dev libgmock-dev libbenchmark-dev           # tests and benchmarks
  libcli11-dev nlohmann-json3-dev                      # the command-line tool
  xvfb xauth                                           # scripts/screenshots.sh's virtual display
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "bootstrap: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
