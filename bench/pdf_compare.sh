#!/usr/bin/env bash
# Renders the PDF of each golden sheet with two builds of the program, turns
# both into pixels with pdftoppm at 300 dpi and compares them with
# pdf_compare (dark pixels within 1 px both ways, marker colours at their
# centres). Exits 1 when a sheet differs.
#   bench/pdf_compare.sh BEFORE_ZELKOV AFTER_ZELKOV [PDF_COMPARE]
set -euo pipefail
before=$(realpath "$1")
after=$(realpath "$2")
compare=$(realpath "${3:-$(dirname "$after")/../bench/pdf_compare}")
golden=$(realpath "$(dirname "$0")/../tests/golden")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The sheets of tests/golden/golden_output_test.cpp.
sheets=(
  "default|"
  "kanto_a6|--sheet A6 --lat 34,37 --lon 137,141 --ticks 30,30,500 --no-legend"
  "boso_plan|--type 1 --sheet 800 --lat 35,36 --lon 139.5,140.5"
  "kanto_a4_admin_mesh3|--sheet A4 --admin --lines 3 --lat 35,37 --lon 138,141"
  "boso_a5_admin_detail_auto|--sheet A5 --admin --lat 34.9,35.8 --lon 139.7,140.9"
  "profiles_a6|--type 2 --sheet A6"
  "japan_600_graticule|--sheet 600 --lines 4 --precision 10 --legend-at 40,40 --no-legend-frame --line-colors #204080,#808000,#FF00FF --no-frame"
  "japan_a6_mesh1_corner|--sheet A6 --lines 1 --precision 0 --hmax 4000 --no-title"
  "tohoku_800_mesh2_admin|--sheet 800 --lines 2 --admin --lat 37,41.5 --lon 139,142.2"
  "from_ini|--ini $golden/sheet.ini"
)
status=0
for entry in "${sheets[@]}"; do
  name=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  "$before" render "${args[@]}" -o before.pdf 2>/dev/null
  "$after" render "${args[@]}" -o after.pdf 2>/dev/null
  "$after" render "${args[@]}" -o sheet.png 2>/dev/null
  read -r w h < <(python3 -c 'import struct, sys; print(*struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]))' sheet.png)
  for side in before after; do
    pdftoppm -r 300 -x 0 -y 0 -W "$w" -H "$h" -png -singlefile "$side.pdf" "$side"
  done
  printf '%-24s ' "$name"
  "$compare" before.png after.png "${args[@]}" || status=1
done
exit $status
