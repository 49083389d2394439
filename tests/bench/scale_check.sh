#!/usr/bin/env bash
# Runs every operation of the scale benchmark once on a tiny fill made anew
# in a folder of its own (TALVIR_BENCH_SIZE=tiny, --runs 1), then a short
# concurrency run of its default saves: an operation that throws or a save
# that fails fails the test. No figure is judged. Then it makes an operation
# fail (the start-up topic with no program to start) and a concurrency run
# fail (a save of no such name): the benchmark must exit 1 for each.
#
#   scale_check.sh BENCH_SCALE   (TALVIR_TEST_BACKEND=postgresql: on the test
#                                 server, TALVIR_TEST_PG_HOST/_PORT/_USER)
set -euo pipefail
bench="$1"
cache="$(mktemp -d "${TMPDIR:-/tmp}/talvir-bench-check.XXXXXX")"
cleanup() { rm -rf "$cache"; }
trap cleanup EXIT
export TALVIR_BENCH_SIZE=tiny
export QT_QPA_PLATFORM=offscreen
backend=sqlite
if [ "${TALVIR_TEST_BACKEND:-sqlite}" = postgresql ]; then
  : "${TALVIR_TEST_PG_HOST:?the PostgreSQL test server is not running (see tools/pgcluster.sh)}"
  backend=postgresql
  export TALVIR_BENCH_PG_HOST="$TALVIR_TEST_PG_HOST" TALVIR_BENCH_PG_PORT="${TALVIR_TEST_PG_PORT:-5432}"
  export TALVIR_BENCH_PG_USER="${TALVIR_TEST_PG_USER:-postgres}"
  # A database of this run's own, removed after it.
  export TALVIR_BENCH_PG_DATABASE="talvir_bench_check_$$"
  psql="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)/psql"
  cleanup() {
    rm -rf "$cache"
    "$psql" -q -h "$TALVIR_BENCH_PG_HOST" -p "$TALVIR_BENCH_PG_PORT" -U "$TALVIR_BENCH_PG_USER" -d postgres \
      -c "DROP DATABASE IF EXISTS $TALVIR_BENCH_PG_DATABASE WITH (FORCE)" >/dev/null 2>&1 || true
  }
fi
"$bench" --backend "$backend" --cache "$cache" --runs 1
"$bench" --backend "$backend" --cache "$cache" --workstations 2 --seconds 1

# Runs the benchmark with the arguments given; fails unless it exits 1 and
# says what failed.
expect_failure() {
  local said="$1" out status=0
  shift
  out="$("$bench" --backend "$backend" --cache "$cache" "$@" 2>&1)" || status=$?
  if [ "$status" -ne 1 ] || ! grep -qF "$said" <<<"$out"; then
    printf '%s\n' "$out"
    echo "bench_scale $* exited with $status, not 1 saying \"$said\"" >&2
    exit 1
  fi
}
TALVIR_BENCH_PROGRAM="$cache/no-such-program" expect_failure "1 operations failed" --runs 1 --topics startup
expect_failure "No save is named no such save" --workstations 1 --seconds 1 --saves "no such save"
