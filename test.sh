#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# Extra arguments go to ctest (for example -R tst_device).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build="${VRC_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
