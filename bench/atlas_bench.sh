#!/usr/bin/env bash
# Times `zelkov atlas` as a whole command: SPECIES species of 100 records
# each (third-order codes over Honshu, two periods) on A5 sheets to PNG, once
# for each job count given.
#   bench/atlas_bench.sh build/src/zelkov [SPECIES] [JOBS...]
set -euo pipefail
zelkov=$(realpath "$1")
species=${2:-1000}
shift $(( $# >= 2 ? 2 : 1 ))
jobs=("$@")
((${#jobs[@]})) || jobs=(1 2 4 8 "$(nproc)")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/records.csv" "$species" <<'PY'
import random, sys
path, species = sys.argv[1], int(sys.argv[2])
random.seed(7)
with open(path, "w", encoding="utf-8") as out:
    out.write("species,period,code\n")
    for s in range(species):
        for r in range(100):
            code = f"{random.randint(52, 57)}{random.randint(36, 40)}{random.randint(0, 7)}{random.randint(0, 7)}{random.randint(0, 9)}{random.randint(0, 9)}"
            out.write(f"sp{s:04d},{'1990年以前' if r % 2 else '1990年以後'},{code}\n")
PY
cd "$work"
for n in "${jobs[@]}"; do
  rm -rf out
  start=$(date +%s.%N)
  "$zelkov" atlas --data records.csv --by species --group-column period --sheet A5 \
    --jobs "$n" -o 'out/{key}.png' 2>/dev/null || true
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v n="$n" -v k="$species" -v d="$(ls out/*.png | wc -l)" \
    'BEGIN { printf "%d species, --jobs %s: %.2f s (%d sheets)\n", k, n, e - s, d }'
done
