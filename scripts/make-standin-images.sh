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
#   CMOS45.LIB) for the IC tester, unless the folder has libraries already;
# - the 5 V XC9500 windows' address table (AddrTab/ADDR9536.tab, with the
#   AddrTab/9536.svf of our own it is built from), made from the simulated
#   XC9536's geometry, unless the folder has a table already.
#
# Usage: make-standin-images.sh [program dir] [image names...]
# (default: the current folder and every image the simulator knows; with
# names, only those images, no libraries and no address table).
#
# The list and the libraries come from the small program marlix-sim, built
# here like scripts/run.sh builds Marlix (in the clone's build folder, or
# in $MARLIX_BUILD); MARLIX_SIM_TOOL names an already built one instead.
set -euo pipefail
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
for folder in BLib BLib2 BLib3; do
  mkdir -p "$dir/$folder"
  for name in "${names[@]}"; do
    file="$dir/$folder/$name.bit"
    [ -e "$file" ] && continue
    {
      printf 'Marlix stand-in image header.....'   # 32 bytes, no FFh
      printf '\377SIMIMG:%s\000' "$name"
      printf '%s' "$padding"
    } > "$file"
  done
done
echo "${#names[@]} stand-in images written under $dir/BLib, BLib2 and BLib3"

if [ "$libraries" -eq 1 ]; then
  if ls "$dir" | grep -qi '^ttl74\.lib$'; then
    echo "IC test libraries: $dir has its own, left as they are"
  else
    "$tool" ic-libraries "$dir"
    echo "IC test libraries of our own (TTL74.LIB, CMOS40.LIB, CMOS45.LIB) written into $dir"
  fi
  table="$(find "$dir" -maxdepth 2 -ipath "$dir/addrtab/addr9536.tab" 2>/dev/null | head -n 1)"
  if [ -n "$table" ]; then
    echo "XC9500 5 V address table: $table is there, left as it is"
  else
    "$tool" address-table "$dir"
    echo "XC9500 5 V address table of the simulated XC9536 (AddrTab/ADDR9536.tab, AddrTab/9536.svf) written into $dir"
  fi
fi
