#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Tests that need an X
# server and a session bus get a virtual display and a private bus of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build="${BUILD_DIR:-build}"
cd "$build"
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j"$(nproc)" "$@"
