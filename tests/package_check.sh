#!/usr/bin/env bash
# Makes the release package of the win32 build and checks it: the archive
# named after the project's version holds exactly linarr.dll (the very file
# the build made and the checks tested), sort.hlp and INSTALL.txt, whose
# first line names the version and whose text names the host library that
# linarr.dll imports (the build's LINARR_HOST_LIBRARY), with the setting
# that builds for another.
#
# Usage: tests/package_check.sh [BUILD_DIR]   (default build/win32, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win32}
version=$(sed -n 's/^project(Linarr VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt's project()" >&2; exit 1; }
host_library=$(sed -n 's/^LINARR_HOST_LIBRARY:STRING=//p' "$build/CMakeCache.txt")
[ -n "$host_library" ] || { echo "package: $build/CMakeCache.txt names no LINARR_HOST_LIBRARY" >&2; exit 1; }
zip="$build/linarr-$version-win32.zip"
rm -f "$zip"
cmake --build "$build" --target package >"$build/package.log" 2>&1 || {
  tail -n 20 "$build/package.log" >&2
  echo "package: the package target failed (see $build/package.log)" >&2
  exit 1
}
python3 - "$zip" "$build" "$version" "$host_library" <<'PYTHON'
import sys, zipfile
path, build, version, host_library = sys.argv[1:]
with zipfile.ZipFile(path) as archive:
    names = sorted(archive.namelist())
    wanted = ["INSTALL.txt", "linarr.dll", "sort.hlp"]
    if names != wanted:
        sys.exit(f"package: {path} holds {names}, not {wanted}")
    for name in ("linarr.dll", "sort.hlp"):
        if archive.read(name) != open(f"{build}/{name}", "rb").read():
            sys.exit(f"package: {name} in {path} is not the one the build made")
    text = archive.read("INSTALL.txt").decode("ascii")
    first = text.splitlines()[0]
    if f"Linarr {version}," not in first:
        sys.exit(f"package: INSTALL.txt does not name version {version}: {first!r}")
    words = " ".join(text.split())
    for wanted in (f"API library {host_library}, by number", "-DLINARR_HOST_LIBRARY=NAME.dll"):
        if wanted not in words:
            sys.exit(f"package: INSTALL.txt does not say {wanted!r}")
print(f"package: {path} holds linarr.dll, sort.hlp and INSTALL.txt (version {version}, host library {host_library})")
PYTHON
