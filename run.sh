#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to
# the program: ./run.sh --simulate runs it against the simulated instrument.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build="${VRC_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target vrc-panel
exec "$build/src/app/vrc-panel" "$@"
