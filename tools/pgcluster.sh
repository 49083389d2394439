#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: initdb into a temporary
# folder, listening only on a unix socket in that folder, trust
# authentication on that socket and nothing else. Sourced by ./test:
#
#   source tools/pgcluster.sh
#   talvir_pg_start            # exports TALVIR_TEST_PG_HOST/PORT/USER
#   trap talvir_pg_stop EXIT
#
# or run by hand: tools/pgcluster.sh start|stop (start prints the exports).
# initdb refuses to run as root, so as root the cluster runs as the
# `postgres` user that Debian's package creates.

talvir_pg_bindir() {
  local dir
  dir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  if [ -z "$dir" ] || [ ! -x "$dir/initdb" ]; then
    echo "PostgreSQL's server programs (initdb, pg_ctl) are not installed." >&2
    return 1
  fi
  echo "$dir"
}

# Runs a server program as the cluster's owner.
talvir_pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

talvir_pg_start() {
  local bindir
  bindir="$(talvir_pg_bindir)" || return 1
  # Under /tmp whatever TMPDIR says: the `postgres` user must be able to reach
  # it, and a socket's path may not be longer than about a hundred characters.
  TALVIR_PG_DIR="$(mktemp -d /tmp/talvir-pg.XXXXXX)"
  export TALVIR_PG_DIR
  local owner
  if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    chown postgres: "$TALVIR_PG_DIR"
  else
    owner="$(id -un)"
  fi
  if ! talvir_pg_as_owner "$bindir/initdb" -D "$TALVIR_PG_DIR/data" -U "$owner" \
      --auth-local=trust --auth-host=reject --encoding=UTF8 --locale=C.UTF-8 --no-sync \
      >"$TALVIR_PG_DIR/initdb.log" 2>&1; then
    cat "$TALVIR_PG_DIR/initdb.log" >&2
    return 1
  fi
  # No TCP at all; durability is worthless for a cluster that is deleted
  # after the run, so it is switched off for speed.
  local port=5432
  if ! talvir_pg_as_owner "$bindir/pg_ctl" -D "$TALVIR_PG_DIR/data" -l "$TALVIR_PG_DIR/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$TALVIR_PG_DIR' -c port=$port" \
      -o "-c max_connections=300 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
      start >/dev/null; then
    cat "$TALVIR_PG_DIR/server.log" >&2 || true
    return 1
  fi
  export TALVIR_TEST_PG_HOST="$TALVIR_PG_DIR"
  export TALVIR_TEST_PG_PORT="$port"
  export TALVIR_TEST_PG_USER="$owner"
  echo "Test PostgreSQL cluster running on socket $TALVIR_PG_DIR (port $port, user $owner)"
}

talvir_pg_stop() {
  if [ -z "${TALVIR_PG_DIR:-}" ] || [ ! -d "$TALVIR_PG_DIR" ]; then
    return 0
  fi
  local bindir
  if bindir="$(talvir_pg_bindir)" && [ -f "$TALVIR_PG_DIR/data/postmaster.pid" ]; then
    talvir_pg_as_owner "$bindir/pg_ctl" -D "$TALVIR_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$TALVIR_PG_DIR"
  unset TALVIR_PG_DIR TALVIR_TEST_PG_HOST TALVIR_TEST_PG_PORT TALVIR_TEST_PG_USER
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    start)
      talvir_pg_start >&2
      echo "export TALVIR_PG_DIR='$TALVIR_PG_DIR' TALVIR_TEST_PG_HOST='$TALVIR_TEST_PG_HOST'" \
           "TALVIR_TEST_PG_PORT='$TALVIR_TEST_PG_PORT' TALVIR_TEST_PG_USER='$TALVIR_TEST_PG_USER'"
      ;;
    stop)
      TALVIR_PG_DIR="${2:-${TALVIR_PG_DIR:-}}"
      talvir_pg_stop
      ;;
    *)
      echo "usage: $0 start | stop [cluster folder]" >&2
      exit 2
      ;;
  esac
fi
