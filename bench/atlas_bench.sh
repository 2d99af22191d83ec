#!/usr/bin/env bash
# Times `zelkov atlas` as a whole command against `zelkov render` run once
# per sheet by `xargs -P N`, the way one would draw the sheets without the
# atlas: SPECIES species of 100 records each (third-order codes over Honshu,
# two periods) on A5 sheets to PNG, the atlas with its small pictures and
# index, the renders without; once for each job count given.
#   bench/atlas_bench.sh build/src/zelkov [SPECIES] [JOBS...]
# With --prepare it only writes the table, one table per species and two
# scripts into DIR, for timing by other means:
#   bench/atlas_bench.sh --prepare DIR build/src/zelkov [SPECIES]
#   DIR/atlas.sh N [ZELKOV]     the atlas, N sheets at once, into DIR/atlas
#   DIR/renders.sh N [ZELKOV]   the renders, N at once, into DIR/renders
# (ZELKOV: another build than the one prepared with, to compare two)
set -euo pipefail

prepare() {  # DIR ZELKOV SPECIES
  local dir=$1 zelkov=$2 species=$3
  mkdir -p "$dir/rows"
  python3 - "$dir" "$species" <<'PY'
import random, sys
folder, species = sys.argv[1], int(sys.argv[2])
random.seed(7)
head = "species,period,code\n"
with open(f"{folder}/records.csv", "w", encoding="utf-8") as out:
    out.write(head)
    for s in range(species):
        rows = []
        for r in range(100):
            code = f"{random.randint(52, 57)}{random.randint(36, 40)}{random.randint(0, 7)}{random.randint(0, 7)}{random.randint(0, 9)}{random.randint(0, 9)}"
            rows.append(f"sp{s:04d},{'1990年以前' if r % 2 else '1990年以後'},{code}\n")
        out.writelines(rows)
        with open(f"{folder}/rows/sp{s:04d}.csv", "w", encoding="utf-8") as one:
            one.write(head)
            one.writelines(rows)
PY
  cat >"$dir/atlas.sh" <<EOF
#!/bin/sh
cd '$dir' && rm -rf atlas && exec "\${2:-$zelkov}" atlas --data records.csv --by species \\
  --group-column period --sheet A5 --jobs "\$1" -o 'atlas/{key}.png' 2>/dev/null
EOF
  cat >"$dir/renders.sh" <<EOF
#!/bin/sh
cd '$dir' && rm -rf renders && mkdir renders && ls rows | sed 's/\\.csv\$//' |
  exec xargs -P "\$1" -I{} "\${2:-$zelkov}" render --data rows/{}.csv --group-column period \\
    --sheet A5 -o renders/{}.png 2>/dev/null
EOF
  chmod +x "$dir/atlas.sh" "$dir/renders.sh"
}

if [[ ${1:-} == --prepare ]]; then
  prepare "$(realpath -m "$2")" "$(realpath "$3")" "${4:-1000}"
  exit 0
fi

zelkov=$(realpath "$1")
species=${2:-1000}
shift $(($# >= 2 ? 2 : 1))
jobs=("$@")
((${#jobs[@]})) || jobs=(2 "$(nproc)")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prepare "$work" "$zelkov" "$species"
seconds() {  # COMMAND...: the wall time of the command
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null || true
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}
for n in "${jobs[@]}"; do
  a=$(seconds "$work/atlas.sh" "$n")
  r=$(seconds "$work/renders.sh" "$n")
  awk -v a="$a" -v r="$r" -v n="$n" -v k="$species" \
    -v d="$(find "$work/atlas" -maxdepth 1 -name '*.png' | wc -l)" \
    'BEGIN { printf "%d species, %s at once: atlas %.2f s (%d sheets), renders %.2f s, ratio %.2f\n", k, n, a, d, r, a / r }'
done
