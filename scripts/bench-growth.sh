#!/usr/bin/env bash
# Whether figures grow linearly with the company: reads two outputs of hz-bench
# (the smaller company's first) and prints, for every figure both printed, its
# ratio and cost per row in each and how much the cost per row grew.
#   bash scripts/bench-growth.sh large.txt x5.txt
# A growth near 1.00 means the figure grows as its rows do.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: bench-growth.sh <hz-bench output, smaller company> <the same, larger company>" >&2
  exit 2
fi
awk '
  # A figure line: ratio, name (may hold spaces), rows, cpu ms, us/row, wall ms.
  function parse(line,   f, n, i, name) {
    n = split(line, f, " ")
    if (n < 6 || f[1] !~ /^([0-9.]+x|-)$/ || f[n - 1] == "-" || f[n - 1] !~ /^[0-9.]+$/) return 0
    name = f[2]
    for (i = 3; i <= n - 4; ++i) name = name " " f[i]
    figure = name; ratio = f[1]; rows = f[n - 3]; perRow = f[n - 1]
    return 1
  }
  FNR == NR { if (parse($0)) { seen[figure] = 1; r1[figure] = ratio; n1[figure] = rows; u1[figure] = perRow } next }
  parse($0) && (figure in seen) && !(figure in done) {
    done[figure] = 1
    growth = (u1[figure] + 0 == 0) ? 0 : perRow / u1[figure]
    printf "%-46s %8s %7s %8s | %8s %7s %8s | %6.2f\n", figure, n1[figure], r1[figure], u1[figure],
           rows, ratio, perRow, growth
  }
  BEGIN { printf "%-46s %8s %7s %8s | %8s %7s %8s | %6s\n", "figure", "rows", "ratio", "us/row", "rows", "ratio", "us/row", "growth" }
' "$1" "$2"
