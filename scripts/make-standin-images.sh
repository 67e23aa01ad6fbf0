#!/usr/bin/env bash
# Writes stand-in FPGA images for running Marlix on the simulated
# programmer (MARLIX_PROGRAMMER=sim:<Model>). The real images belong to the
# FPGA's vendor and are not part of Marlix; a stand-in has the outer shape
# the loader expects (a short header without FFh, then data starting with
# FFh) and carries the tag "SIMIMG:<name>" by which the simulator knows
# which image it was sent. Usage: make-standin-images.sh [program dir] [names...]
# (default: the current folder and the base images vudorur testpin chkpin).
set -euo pipefail
dir="${1:-.}"
shift || true
names=("$@")
[ ${#names[@]} -eq 0 ] && names=(vudorur testpin chkpin)
for folder in BLib BLib2 BLib3; do
  mkdir -p "$dir/$folder"
  for name in "${names[@]}"; do
    file="$dir/$folder/$name.bit"
    [ -e "$file" ] && continue
    {
      printf 'Marlix stand-in image header.....'   # 32 bytes, no FFh
      printf '\377SIMIMG:%s\000' "$name"
      head -c 960 /dev/zero | tr '\000' '\021'       # padding, no FFh
    } > "$file"
  done
done
echo "stand-in images written under $dir/BLib, BLib2 and BLib3"
