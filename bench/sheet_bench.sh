#!/usr/bin/env bash
# Times whole zelkov commands on large sheets and inputs, for one or more
# builds of the program at once: the runs of the builds are interleaved and
# each case reports the median of RUNS runs per build, so that a machine
# shared with other work loads every build alike.
#   bench/sheet_bench.sh [-r RUNS] [-s] ZELKOV [ZELKOV...]
#     -s  also the 10-million-point file and the mesh conversion (slow)
# Cases: an A4 three-view sheet of 100,000 third-order points to PNG and
# EMF; the same points at marker sizes 32, 33 and 64; with -s, 10 million
# points streamed from a 1 GB-order file (lines a second, peak memory) and
# `zelkov mesh` over 10 million codes from standard input.
set -euo pipefail
runs=7
slow=0
while getopts "r:s" opt; do
  case $opt in
    r) runs=$OPTARG ;;
    s) slow=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
(($#)) || { echo "usage: $0 [-r RUNS] [-s] ZELKOV [ZELKOV...]" >&2; exit 2; }
builds=()
for z in "$@"; do builds+=("$(realpath "$z")"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Points as the plotting benchmark makes them: six groups of third-order
# codes over Japan with elevation bands.
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
def points(path, n, seed):
    random.seed(seed)
    per = n // 6
    with open(path, "w") as out:
        out.write("; benchmark data\n")
        for i in range(n):
            if i % per == 0 and i // per < 6:
                out.write(f"グループ {i // per + 1}\n")
            band = random.randint(0, 38)
            out.write(f"{random.randint(36, 68)}{random.randint(22, 49)}{random.randint(0, 7)}"
                      f"{random.randint(0, 7)}{random.randint(0, 9)}{random.randint(0, 9)}.{band:02d}\n")
points(f"{work}/p100k.grd", 100_000, 2024)
PY
if ((slow)); then
  python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
random.seed(99)
codes = [f"{random.randint(36, 68)}{random.randint(22, 49)}{random.randint(0, 7)}{random.randint(0, 7)}"
         f"{random.randint(0, 9)}{random.randint(0, 9)}.{random.randint(0, 38):02d}\n" for _ in range(100_000)]
block = "".join(codes)
with open(f"{work}/p10m.grd", "w") as out:
    out.write("グループ 1\n")
    for _ in range(100):
        out.write(block)
with open(f"{work}/codes10m.txt", "w") as out:
    plain = "".join(c.split(".")[0] + "\n" for c in codes)
    for _ in range(100):
        out.write(plain)
PY
fi

# Settings of the A4 three-view sheet with markers of size $1.
sizes_ini() {
  "${builds[0]}" render --sheet A4 --type 3 --lines 0 --data p100k.grd --save-ini "s$1.ini" \
    -o /dev/null.png >/dev/null 2>&1 || true
  python3 - "s$1.ini" "$1" <<'PY'
import re, sys
path, size = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8", errors="surrogateescape").read()
text = re.sub(r"(?m)^(\[PMark\d\]\r?\n(?:.*\n)*?Size=)\d+", lambda m: m.group(1) + size, text)
open(path, "w", encoding="utf-8", errors="surrogateescape").write(text)
PY
}
cd "$work"

# Runs "$@" with the program as {}; prints seconds and peak kilobytes.
run_once() {
  local zelkov=$1
  shift
  local args=("${@//\{\}/$zelkov}")
  /usr/bin/time -f "%e %M" -o t.txt "${args[@]}" >/dev/null 2>&1 || true
  cat t.txt
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# case NAME ITEMS COMMAND...: median seconds (and items a second) per build.
bench_case() {
  local name=$1 items=$2
  shift 2
  local -A times=() mems=()
  for ((r = 0; r < runs; r++)); do
    for b in "${!builds[@]}"; do
      read -r sec kb < <(run_once "${builds[$b]}" "$@")
      times[$b]+="$sec "
      mems[$b]+="$kb "
    done
  done
  for b in "${!builds[@]}"; do
    local t m
    t=$(tr ' ' '\n' <<<"${times[$b]}" | grep . | median)
    m=$(tr ' ' '\n' <<<"${mems[$b]}" | grep . | median)
    awk -v n="$name" -v b="$b" -v t="$t" -v m="$m" -v k="$items" 'BEGIN {
      printf "%-22s build %d: %7.3f s", n, b, t
      if (k > 0) printf "  %6.2f M/s", k / t / 1e6
      printf "  peak %4.0f MB\n", m / 1024 }'
  done
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) threads"
common=(render --sheet A4 --type 3 --lines 0 --data p100k.grd)
bench_case "100k points to PNG" 0 {} "${common[@]}" -o out.png
bench_case "100k points to EMF" 0 {} "${common[@]}" -o out.emf
for size in 32 33 64; do
  sizes_ini "$size"
  bench_case "100k, marker size $size" 0 {} render --ini "s$size.ini" -o out.png
done
if ((slow)); then
  bench_case "10M points streamed" 10000001 {} render --sheet A4 --type 3 --lines 0 --data p10m.grd -o out.png
  bench_case "mesh, 10M codes" 10000000 sh -c '{} mesh -p 1 < codes10m.txt'
fi
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
