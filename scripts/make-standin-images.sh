#!/usr/bin/env bash
# Prepares a working folder for running Marlix on the simulated programmer
# (MARLIX_PROGRAMMER=sim:<Model>[,chip=<Part>]):
# - a stand-in FPGA image for every image a window loads, in BLib, BLib2 and
#   BLib3. The real images belong to the FPGA's vendor and are not part of
#   Marlix; a stand-in has the outer shape the loader expects (a short
#   header without FFh, then data starting with FFh) and carries the tag
#   "SIMIMG:<name>" by which the simulator knows which image it was sent.
#   The list of images is the simulator's own (`marlix-sim images`);
# - small logic-IC test libraries of our own (TTL74.LIB, CMOS40.LIB,
#   CMOS45.LIB) for the IC tester;
# - the 5 V XC9500 windows' address table (AddrTab/ADDR9536.tab, with the
#   AddrTab/9536.svf of our own it is built from), made from the simulated
#   XC9536's geometry; where the folder has its own 9536.svf but no table,
#   the table is built from that file.
# Nothing is written over a file that is there: every image, each library,
# the table and the SVF the folder has (the names in any case) are left as
# they are, however the folder is named on the command line.
#
# Usage: make-standin-images.sh [program dir] [image names...]
# (default: the current folder and every image the simulator knows; with
# names, only those images, no libraries and no address table).
#
# The list and the libraries come from the small program marlix-sim, built
# here like scripts/run.sh builds Marlix (in the clone's build folder, or
# in $MARLIX_BUILD); MARLIX_SIM_TOOL names an already built one instead.
set -euo pipefail
set -o noclobber  # a redirection never writes over a file
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-.}"
shift || true
names=("$@")

tool="${MARLIX_SIM_TOOL:-}"
if [ ${#names[@]} -eq 0 ] && [ -z "$tool" ]; then
  build="${MARLIX_BUILD:-$src/build}"
  if [ ! -f "$build/build.ninja" ]; then
    "$src/scripts/install-deps.sh"
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIX_TESTS=OFF -DMARLIX_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" --target marlix-sim ${MARLIX_JOBS:+-j"$MARLIX_JOBS"} >/dev/null
  tool="$build/marlix-sim"
fi

libraries=0
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <("$tool" images)
  names=("${names[@]%.bit}")
  libraries=1
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "make-standin-images.sh: no image names" >&2
  exit 1
fi

padding="$(head -c 960 /dev/zero | tr '\000' '\021')"  # no FFh
written=0
kept=0
for folder in BLib BLib2 BLib3; do
  mkdir -p "$dir/$folder"
  for name in "${names[@]}"; do
    file="$dir/$folder/$name.bit"
    if [ -e "$file" ] || [ -L "$file" ]; then
      kept=$((kept + 1))
      continue
    fi
    written=$((written + 1))
    {
      printf 'Marlix stand-in image header.....'   # 32 bytes, no FFh
      printf '\377SIMIMG:%s\000' "$name"
      printf '%s' "$padding"
    } > "$file"
  done
done
echo "$written stand-in images written under $dir/BLib, BLib2 and BLib3 ($kept there already, left as they are)"

if [ "$libraries" -eq 1 ]; then
  # marlix-sim looks each file up itself and writes only the missing ones.
  "$tool" ic-libraries "$dir"
  if ! "$tool" address-table "$dir"; then
    echo "make-standin-images.sh: the 5 V XC9500 window will ask for its address table" >&2
  fi
fi
