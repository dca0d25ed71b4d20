#!/usr/bin/env bash
# Builds the Windows host tree with mingw-w64 and runs its tests under wine, with no display of
# the user's: a virtual X server, and a wine prefix of its own in the build folder. Ends with an
# error (never waits forever) when wine cannot start or a test hangs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRUMELO_WINDOWS_BUILD_DIR:-${BRUMELO_BUILD_DIR:-$root/build}-windows}"
jobs="${BRUMELO_JOBS:-$(nproc)}"

cmake -S "$root/windows" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$root/windows/cmake/mingw_w64_toolchain.cmake" >/dev/null
cmake --build "$build" -j "$jobs"

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
stop_wine() { timeout 30 wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT

if ! timeout 180 wineboot --init >/dev/null 2>&1; then
  echo "windows tests: wineboot failed or took over 180 s preparing the prefix $WINEPREFIX" >&2
  exit 1
fi

cd "$build"
status=0
timeout 900 xvfb-run -a -s "-screen 0 2560x1600x24" ctest --output-on-failure -j 2 || status=$?
if [ "$status" -eq 124 ]; then
  echo "windows tests: stopped after 900 s; wine or a test hung" >&2
fi
exit "$status"
