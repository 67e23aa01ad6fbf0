#!/usr/bin/env bash
# Builds the fuzz harnesses of the file readers with clang (libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer) in build-fuzz and runs
# each for SECONDS (default 20) from its seeds, several at a time. Fails
# when a harness finds a crash, a leak, undefined behaviour or an input
# slower than 2 s; the input is kept in build-fuzz/run/artifacts.
#   bash scripts/fuzz.sh [SECONDS] [HARNESS...]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
shift || true
all=(hex bin jedec jedec_large svf device_list settings ic_library fpga_image pic_side side_file)
harnesses=("${@:-${all[@]}}")
[ $# -gt 0 ] || harnesses=("${all[@]}")
jobs="${FUZZ_JOBS:-$(nproc)}"

build="$src/build-fuzz"
cmake -S "$src" -B "$build" -G Ninja -DMARLIX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

work="$build/run"
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts" "$work/logs" "$work/tmp"
"$build/fuzz/fuzz_make_seeds" "$work/seeds"

# Seeds written by independent tools: srec_cat's Intel HEX (with segment
# and start-address records) and jedutil's JEDEC (default fuse state, rows
# left out).
if command -v srec_cat >/dev/null; then
  srec_cat -generate 0 0x123 -repeat-data 1 2 3 4 -o "$work/tmp/a.hex" -intel
  srec_cat -generate 0x10000 0x10050 -constant 0x5A -execution-start-address 0x10000 \
    -o "$work/tmp/b.hex" -intel -address-length=4
  srec_cat -generate 0xFFF0 0x10020 -repeat-data 7 8 -execution-start-address 0x1234 \
    -o "$work/tmp/c.hex" -intel -address-length=3
  for f in a b c; do
    { printf '\0\0'; cat "$work/tmp/$f.hex"; } > "$work/seeds/hex/srec_$f"
    { printf '\x7e'; cat "$work/tmp/$f.hex"; } > "$work/seeds/pic_side/srec_$f"
  done
fi
if command -v jedutil >/dev/null; then
  tail -c +5 "$work/seeds/jedec/fields" > "$work/tmp/f.jed"
  if jedutil -convert "$work/tmp/f.jed" "$work/tmp/f.bin" >/dev/null &&
     jedutil -convert "$work/tmp/f.bin" "$work/tmp/g.jed" >/dev/null; then
    { printf '\x01\x00\x00\x08'; cat "$work/tmp/g.jed"; } > "$work/seeds/jedec/jedutil"
  fi
fi

run() {
  local h="$1"
  mkdir -p "$work/corpus/$h"
  TMPDIR="$work/tmp" "$build/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$h-" "$work/corpus/$h" "$work/seeds/$h" \
    > "$work/logs/$h.log" 2>&1
}

declare -A pid
for h in "${harnesses[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run "$h" &
  pid[$h]=$!
done

failed=0
printf '%-12s %12s %8s %8s\n' harness executions cov ft
for h in "${harnesses[@]}"; do
  status=0
  wait "${pid[$h]}" || status=$?
  log="$work/logs/$h.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-12s %12s %8s %8s\n' "$h" "${execs:-?}" "${cov:-?}" "${ft:-?}"
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "--- $h failed (exit $status); the end of its log:"
    tail -40 "$log"
  fi
done
exit "$failed"
