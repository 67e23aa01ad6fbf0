#!/usr/bin/env bash
# Installs what is missing, builds Marlix and starts it. The program
# directory is the working directory: start it where the device lists,
# BLib* folders and settings files are (by default the current folder; a
# working folder outside the clone keeps them out of the source tree).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/scripts/install-deps.sh"
# Configured once; the build itself configures again when a CMakeLists.txt
# or the set of sources changed, and otherwise finds nothing to do.
if [ ! -f "$src/build/build.ninja" ]; then
  cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIX_TESTS=OFF -DMARLIX_BENCH=OFF >/dev/null
fi
# MARLIX_JOBS limits the compile jobs (ninja runs one per core and two more).
cmake --build "$src/build" --target marlix ${MARLIX_JOBS:+-j"$MARLIX_JOBS"}
exec "$src/build/marlix" "$@"
