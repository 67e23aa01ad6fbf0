#!/usr/bin/env bash
# Installs what is missing, builds Marlix and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, runs every test
# headless and prints CTest's summary, the time each stage took, the
# ten slowest tests and the total of CTest's cost data.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/scripts/install-deps.sh"
build="$src/build-test"
t0=$(date +%s)
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARLIX_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DMARLIX_UNITY=ON -DMARLIX_QUICK_BUILD=ON -DMARLIX_WERROR=ON >/dev/null
t1=$(date +%s)
cmake --build "$build" -j"${MARLIX_JOBS:-$(nproc)}"
t2=$(date +%s)
export QT_QPA_PLATFORM=offscreen
cd "$build"
status=0
ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
t3=$(date +%s)
echo
echo "Time: configure $((t1 - t0)) s, build $((t2 - t1)) s, tests $((t3 - t2)) s, in all $((t3 - t0)) s"
# CTest keeps each test's last time in its cost data: "<name> <runs> <seconds>".
if [ -f Testing/Temporary/CTestCostData.txt ]; then
  echo "The ten slowest tests (seconds):"
  # sed reads the whole list: head would close the pipe early, and sort's
  # SIGPIPE would end the script under pipefail with the tests passed.
  awk 'NF == 3 && $2 ~ /^[0-9]+$/ { printf "%10.2f  %s\n", $3, $1 }' Testing/Temporary/CTestCostData.txt |
    sort -rn | sed -n 1,10p
  # The suite's cost: every test's last time added up (process-seconds; CI
  # runs on 2 cores within 60 CPU-minutes).
  awk 'NF == 3 && $2 ~ /^[0-9]+$/ { n++; s += $3 }
       END { printf "Test cost: %.0f process-seconds over %d tests (%.1f process-minutes)\n", s, n, s / 60 }' \
    Testing/Temporary/CTestCostData.txt
fi
exit "$status"
