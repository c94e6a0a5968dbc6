#!/usr/bin/env bash
# Installs what is missing, builds the program and its toolbar library only
# (not the tests and benchmarks), and starts Quolvex.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build="${BUILD_DIR:-build}"
# Configured once; the build itself configures again when a CMake file changes.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
# Nothing newer than the program and its library: it is up to date, and the
# build tool's own checks (a few seconds) are skipped.
program="$build/bin/Quolvex" library="$build/lib/libZolToolbar.so"
if [ ! -x "$program" ] || [ ! -f "$library" ] \
   || [ -n "$(find src CMakeLists.txt "$build/CMakeCache.txt" -newer "$program" -print -quit)" ] \
   || [ -n "$(find src/toolbar/zolframework src/toolbar -maxdepth 1 \( -name '*.h' -o -path '*/zolframework*' \) \
              -newer "$library" -print -quit)" ]; then
  cmake --build "$build" -j"$(nproc)" --target Quolvex ZolToolbar
fi
exec "$program" "$@"
