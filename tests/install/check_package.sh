#!/usr/bin/env bash
# The Debian package, unpacked into a throwaway root: its mdg runs and finds
# its texts there, and a host project outside the tree finds the component
# library with find_package, links it and runs.
#   check_package.sh BUILD_DIR VERSION
set -euo pipefail
build=${1:?usage: check_package.sh BUILD_DIR VERSION}
version=${2:?usage: check_package.sh BUILD_DIR VERSION}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mdg-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

step() { echo "--- $*"; }
fail() {
  echo "FAILED: $*"
  exit 1
}

step "cpack -G DEB"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  {
    cat "$work/cpack.log"
    fail "cpack"
  }
deb=$(ls "$work"/out/*.deb)
dpkg-deb --field "$deb" Package Version Depends | tee "$work/fields"
# The programs load libpq only for a server site: the package names it.
grep -q "^Depends:.*libpq5" "$work/fields" || fail "the package does not depend on libpq5"
dpkg-deb --contents "$deb" >"$work/contents"
for path in ./usr/bin/mdg ./usr/share/mdg/en.txt ./usr/include/mdg/component/TolvekMasterDoorGroup.h \
  ./usr/include/mdg/database/Catalog.h "./usr/lib/.*libmdg_component.a" "./usr/lib/.*/MdgConfig.cmake"; do
  grep -q " $path\$" "$work/contents" || fail "the package holds no $path"
done

step "unpacked into $work/root"
dpkg -x "$deb" "$work/root"
usr=$work/root/usr
"$usr/bin/mdg" --version | tee "$work/version"
grep -qx "mdg $version" "$work/version" || fail "mdg --version does not say $version"
if readelf -d "$usr/bin/mdg" | grep -q "NEEDED.*libpq"; then
  fail "mdg maps libpq at every start, not only for a server site"
fi

step "texts found beside the installed program"
export HOME=$work/home
unset MDG_RESOURCE_DIR MDG_LOG_DIR XDG_STATE_HOME XDG_CONFIG_HOME
"$usr/bin/mdg" demo --dir "$work/site" >"$work/demo.log" 2>&1 || {
  cat "$work/demo.log"
  fail "mdg demo"
}
"$usr/bin/mdg" delete --id 999999 --yes --db "$work/site/site.db" >"$work/delete.log" 2>&1 || true
cat "$work/delete.log"
grep -q "missing text" "$work/delete.log" && fail "a text is missing"
grep -q "999999" "$work/delete.log" || fail "mdg delete did not say the group does not exist"
# A site file is worked on without the server's client library.
LD_DEBUG=libs "$usr/bin/mdg" verify --db "$work/site/site.db" >"$work/verify.log" 2>&1 || {
  cat "$work/verify.log"
  fail "mdg verify"
}
grep -q "libpq" "$work/verify.log" && fail "mdg loaded libpq for a site file"

step "a host project finds the library"
cmake -S "$here/host" -B "$work/host" -G Ninja -DCMAKE_PREFIX_PATH="$usr" >"$work/host.log" 2>&1 &&
  cmake --build "$work/host" >>"$work/host.log" 2>&1 || {
  cat "$work/host.log"
  fail "the host project did not build"
}
"$work/host/mdg-host" | grep -qx "component 7" || fail "the host program did not run"
echo "package ok"
