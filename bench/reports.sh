#!/usr/bin/env bash
# Times every report and list of the topics `reports` and `turnaround` on the
# ten-year fill, each group of operations with the machine's load before and
# after it (`uptime`): the months' reports, the lists (the in-patient census
# in both layouts, the SOPs), then the years' reports.
#
#   bench/reports.sh [sqlite|postgresql|both] [runs of a month's report] [runs of a year's]
#
# (40 and 6 by default; 0 runs of a year's leaves the years out.)
# The fill and the program are those bench/scale.sh takes: TALVIR_BENCH_CACHE,
# TALVIR_BENCH_BIN (another build's bench_scale for the figures before a
# change), TALVIR_BENCH_PG_DATABASE (a copy of the PostgreSQL fill). A build
# with schema steps of its own applies them to the fill it opens: run it on
# a copy (bench/README.md) to keep the kept fill as main makes it.
set -euo pipefail
TALVIR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
which="${1:-both}"
monthRuns="${2:-40}"
yearRuns="${3:-6}"
backends=()
[ "$which" = sqlite ] || [ "$which" = both ] && backends+=(sqlite)
[ "$which" = postgresql ] || [ "$which" = both ] && backends+=(postgresql)
for backend in "${backends[@]}"; do
  for group in "a month:$monthRuns" "census:200" "report of SOPs:200" "a year:$yearRuns"; do
    only="${group%%:*}"
    runs="${group##*:}"
    [ "$runs" -gt 0 ] || continue
    echo "load before ($backend, \"$only\", $runs runs): $(uptime)"
    "$TALVIR_ROOT/bench/scale.sh" "$backend" --topics reports,turnaround --only "$only" --runs "$runs"
    echo "load after: $(uptime)"
  done
done
