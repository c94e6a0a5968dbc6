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
cmake --build "$build" -j"$(nproc)" --target Quolvex ZolToolbar
exec "$build/bin/Quolvex" "$@"
