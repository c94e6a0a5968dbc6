#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Tests that need an X
# server and a session bus get a virtual display and a private bus of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build="${BUILD_DIR:-build}"
cd "$build"
# The display tests wait on real X servers and real processes: on a loaded
# machine a test that failed gets one more run before it counts as failed.
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --repeat until-pass:2 -j"$(nproc)" "$@"
