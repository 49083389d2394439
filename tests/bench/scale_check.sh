#!/usr/bin/env bash
# Runs the scale benchmark on a tiny fill (TALVIR_BENCH_SIZE=tiny) in pieces,
# one CTest test each, so that no piece's length grows with the whole
# benchmark's: every operation once (--runs 1), a part of the topics at a
# time, then a short concurrency run of its default saves: an operation that
# throws or a save that fails fails its piece. No figure is judged. The last
# piece makes an operation fail (the start-up topic with no program to start)
# and a concurrency run fail (a save of no such name): the benchmark must exit
# 1 for each.
#
#   scale_check.sh BENCH_SCALE DIR fill|part K/N|concurrency|failures|cleanup
#
# DIR holds the fill (the SQLite files) the pieces share; on PostgreSQL
# (TALVIR_TEST_BACKEND=postgresql, on the test server named by
# TALVIR_TEST_PG_HOST/_PORT/_USER) the fill is a database named after DIR.
# `fill` makes it anew, `cleanup` removes it.
set -euo pipefail
bench="$1"
cache="$2"
step="$3"
export TALVIR_BENCH_SIZE=tiny
export QT_QPA_PLATFORM=offscreen
backend=sqlite
if [ "${TALVIR_TEST_BACKEND:-sqlite}" = postgresql ]; then
  : "${TALVIR_TEST_PG_HOST:?the PostgreSQL test server is not running (see tools/pgcluster.sh)}"
  backend=postgresql
  export TALVIR_BENCH_PG_HOST="$TALVIR_TEST_PG_HOST" TALVIR_BENCH_PG_PORT="${TALVIR_TEST_PG_PORT:-5432}"
  export TALVIR_BENCH_PG_USER="${TALVIR_TEST_PG_USER:-postgres}"
  export TALVIR_BENCH_PG_DATABASE="talvir_bench_check_$(printf '%s' "$cache" | cksum | cut -d' ' -f1)"
  psql="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)/psql"
fi
remove() {
  rm -rf "$cache"
  if [ "$backend" = postgresql ]; then
    "$psql" -q -h "$TALVIR_BENCH_PG_HOST" -p "$TALVIR_BENCH_PG_PORT" -U "$TALVIR_BENCH_PG_USER" -d postgres \
      -c "DROP DATABASE IF EXISTS $TALVIR_BENCH_PG_DATABASE WITH (FORCE)" >/dev/null
  fi
}
run() { "$bench" --backend "$backend" --cache "$cache" "$@"; }

# Runs the benchmark with the arguments given; fails unless it exits 1 and
# says what failed.
expect_failure() {
  local said="$1" out status=0
  shift
  out="$(run "$@" 2>&1)" || status=$?
  if [ "$status" -ne 1 ] || ! grep -qF "$said" <<<"$out"; then
    printf '%s\n' "$out"
    echo "bench_scale $* exited with $status, not 1 saying \"$said\"" >&2
    exit 1
  fi
}

case "$step" in
  fill)
    remove
    mkdir -p "$cache"
    run --fill-only ;;
  part) run --runs 1 --part "$4" ;;
  concurrency) run --workstations 2 --seconds 1 ;;
  failures)
    TALVIR_BENCH_PROGRAM="$cache/no-such-program" expect_failure "1 operations failed" --runs 1 --topics startup
    expect_failure "No save is named no such save" --workstations 1 --seconds 1 --saves "no such save" ;;
  cleanup) remove ;;
  *) echo "scale_check.sh: no step named $step" >&2; exit 2 ;;
esac
