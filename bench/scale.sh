#!/usr/bin/env bash
# Runs the ten-year scale benchmark on SQLite and on PostgreSQL.
#
#   bench/scale.sh [sqlite|postgresql|both] [bench_scale options...]
#
# The filled departments are kept in $TALVIR_BENCH_CACHE (default
# ~/.cache/talvir-bench): the SQLite files, and a PostgreSQL cluster of the
# benchmark's own with durable commits (fsync and synchronous commit on), so
# a second run starts in seconds. Run as root, the cluster lives in
# /var/tmp/talvir-bench-pg instead, where its `postgres` owner can reach it
# (TALVIR_BENCH_PGROOT names another folder).
# Remove the folders to fill again. Run by hand for the figures; ./test runs
# every operation once on a tiny fill instead (tests/bench/scale_check.sh).
set -euo pipefail
TALVIR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$TALVIR_ROOT/tools/pgcluster.sh"
which="${1:-both}"
shift || true
BIN="${TALVIR_BENCH_BIN:-$TALVIR_ROOT/build/bin/bench_scale}"
CACHE="${TALVIR_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/talvir-bench}"
mkdir -p "$CACHE"

if [ "$which" = sqlite ] || [ "$which" = both ]; then
  "$BIN" --backend sqlite --cache "$CACHE" "$@"
fi
[ "$which" = postgresql ] || [ "$which" = both ] || exit 0

bindir="$(talvir_pg_bindir)"
if [ "$(id -u)" -eq 0 ]; then
  PGROOT="${TALVIR_BENCH_PGROOT:-/var/tmp/talvir-bench-pg}"
  owner=postgres
else
  PGROOT="${TALVIR_BENCH_PGROOT:-$CACHE/pg}"
  owner="$(id -un)"
fi
mkdir -p "$PGROOT"
[ "$(id -u)" -eq 0 ] && chown postgres: "$PGROOT"
if [ ! -f "$PGROOT/data/PG_VERSION" ]; then
  talvir_pg_as_owner "$bindir/initdb" -D "$PGROOT/data" -U "$owner" --auth-local=trust --auth-host=reject \
    --encoding=UTF8 --locale=C.UTF-8 >"$PGROOT/initdb.log" 2>&1 || { cat "$PGROOT/initdb.log" >&2; exit 1; }
fi
# A department server's settings where they matter to the figures: durable
# commits; room for the fill's write-ahead log.
# Runs at the same time share the server: each holds a shared lock while it
# runs, one starts the server at a time, and the last to finish stops it (a
# run that stopped it on leaving cut off the others' connections).
exec 9>>"$PGROOT/runs.lock"
flock -s 9
(
  flock -x 8
  if ! talvir_pg_as_owner "$bindir/pg_ctl" -D "$PGROOT/data" status >/dev/null 2>&1; then
    talvir_pg_as_owner "$bindir/pg_ctl" -D "$PGROOT/data" -l "$PGROOT/server.log" -w -t 120 \
      -o "-c listen_addresses='' -c unix_socket_directories='$PGROOT' -c port=5432" \
      -o "-c fsync=on -c synchronous_commit=on -c max_connections=200 -c max_wal_size=4GB -c shared_buffers=512MB" \
      start >/dev/null 8>&- 9>&- # the server keeps no lock of a run
  fi
) 8>>"$PGROOT/start.lock"
stop() {
  flock -n -x 9 || return 0
  talvir_pg_as_owner "$bindir/pg_ctl" -D "$PGROOT/data" -m fast -w stop >/dev/null 2>&1 || true
}
trap stop EXIT
TALVIR_BENCH_PG_HOST="$PGROOT" TALVIR_BENCH_PG_PORT=5432 TALVIR_BENCH_PG_USER="$owner" \
  "$BIN" --backend postgresql --cache "$CACHE" "$@"
