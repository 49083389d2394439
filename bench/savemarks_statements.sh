#!/usr/bin/env bash
# The saves' marks at statement level, with and without the server's count of
# the removals: "none" without a trigger; "196" with the trigger of schema step
# RADIOLOGY 196 (a DELETE's rows past the horizon counted); "197" with the
# triggers of step 197 (every DELETE's rows but a closing connection's own
# young row, and a TRUNCATE, counted, in every session). Three databases of
# one throwaway cluster, filled alike: 10,000 marks younger than the horizon
# and the cut-off's rows.
#
#   bench/savemarks_statements.sh [PAIRS] [SIZES]
#
# Prints, per round and per size of the removal (10,000 and 100,000 marks past
# the horizon by default), the removal's execution time on each side (EXPLAIN
# ANALYZE, triggers included); a log-in's work on the marks with nothing to
# remove on a fresh connection each time (as at a workstation's log-in: the
# trigger's function loaded and compiled at its first call), its execution
# time; then pgbench's latency of the same on one connection, and of a save's
# mark. A log-in of step 197 first asks whether anything is to be done and
# runs no removal where nothing is; the others run the removal.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs="${1:-8}"
sizes="${2:-10000 100000}"
source tools/pgcluster.sh
talvir_pg_start >/dev/null
trap talvir_pg_stop EXIT
psql() { command psql -X -q -h "$TALVIR_TEST_PG_HOST" -p "$TALVIR_TEST_PG_PORT" -U "$TALVIR_TEST_PG_USER" "$@"; }
pgbench() { command pgbench -h "$TALVIR_TEST_PG_HOST" -p "$TALVIR_TEST_PG_PORT" -U "$TALVIR_TEST_PG_USER" "$@"; }
sides="none 196 197"

cut="(date_trunc('day', date_trunc('second', LOCALTIMESTAMP)) - 30 * INTERVAL '1 day')"
key="'latest cut-off of the marks'"
removal="WITH removed AS (DELETE FROM radiology.tbSaveMarks WHERE SavedAt < $cut AND Station <> $key)
 INSERT INTO radiology.tbSaveMarks AS m (Station, Mark, SavedAt, Told)
 SELECT $key, $key, GREATEST($cut, (SELECT MAX(CutOff) FROM radiology.tbSaveMarkCutOffs)), $key
 WHERE NOT EXISTS (SELECT 1 FROM radiology.tbSaveMarks WHERE Station = $key AND SavedAt >= $cut)
 ON CONFLICT (Station) DO UPDATE SET SavedAt = EXCLUDED.SavedAt WHERE m.SavedAt < EXCLUDED.SavedAt"
needed="SELECT EXISTS (SELECT 1 FROM radiology.tbSaveMarks WHERE SavedAt < $cut AND Station <> $key)
 OR NOT EXISTS (SELECT 1 FROM radiology.tbSaveMarks WHERE Station = $key AND SavedAt >= $cut)"
# A save's lock and mark, as the program writes it (its own station each
# client, the writer lock shared), in a transaction of its own.
mark="BEGIN;
WITH marked AS (INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted)
 VALUES ('station-' || :client_id, md5(random()::text), date_trunc('day', LOCALTIMESTAMP), 'bench@machine', pg_backend_pid(), 1)
 ON CONFLICT (Station) DO UPDATE SET Mark = EXCLUDED.Mark, SavedAt = EXCLUDED.SavedAt, Workstation = EXCLUDED.Workstation,
 ServerPid = EXCLUDED.ServerPid, ServerStarted = EXCLUDED.ServerStarted RETURNING 1)
 SELECT pg_advisory_xact_lock_shared(92639430330706), LOCALTIMESTAMP, (SELECT MAX(Generation) FROM radiology.tbSaveMarkCutOffs) FROM marked;
COMMIT;"

count_insert="IF reached IS NOT NULL THEN INSERT INTO radiology.tbSaveMarkCutOffs AS c (Generation, CutOff)
 SELECT COALESCE(MAX(Generation), 0) + 1, reached FROM radiology.tbSaveMarkCutOffs
 ON CONFLICT (Generation) DO UPDATE SET CutOff = GREATEST(c.CutOff, EXCLUDED.CutOff); END IF;
 RETURN NULL; END \$body\$;"
trigger_196="CREATE FUNCTION radiology.fnCountSaveMarkRemovals() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
 SET search_path = pg_catalog, pg_temp AS \$body\$ DECLARE reached timestamp; BEGIN
 SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached FROM removed
 WHERE SavedAt < date_trunc('day', LOCALTIMESTAMP) - INTERVAL '29 days' AND Station <> $key;
 $count_insert
CREATE TRIGGER tr_tbsavemarks_removals AFTER DELETE ON radiology.tbSaveMarks REFERENCING OLD TABLE AS removed
 FOR EACH STATEMENT EXECUTE FUNCTION radiology.fnCountSaveMarkRemovals();"
trigger_197="CREATE FUNCTION radiology.fnCountSaveMarkRemovals() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
 SET search_path = pg_catalog, pg_temp AS \$body\$ DECLARE reached timestamp; BEGIN
 IF TG_OP = 'TRUNCATE' THEN
 SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached FROM radiology.tbSaveMarks WHERE Station <> $key;
 ELSE
 SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached FROM removed
 WHERE Station <> $key AND (SavedAt < date_trunc('day', LOCALTIMESTAMP) - INTERVAL '29 days'
 OR ServerPid IS DISTINCT FROM pg_backend_pid()
 OR CAST(ServerStarted AS TEXT) IS DISTINCT FROM current_setting('talvir.session_started', true));
 END IF;
 $count_insert
CREATE TRIGGER tr_tbsavemarks_removals AFTER DELETE ON radiology.tbSaveMarks REFERENCING OLD TABLE AS removed
 FOR EACH STATEMENT EXECUTE FUNCTION radiology.fnCountSaveMarkRemovals();
CREATE TRIGGER tr_tbsavemarks_truncated BEFORE TRUNCATE ON radiology.tbSaveMarks
 FOR EACH STATEMENT EXECUTE FUNCTION radiology.fnCountSaveMarkRemovals();
ALTER TABLE radiology.tbSaveMarks ENABLE ALWAYS TRIGGER tr_tbsavemarks_removals;
ALTER TABLE radiology.tbSaveMarks ENABLE ALWAYS TRIGGER tr_tbsavemarks_truncated;"

for side in $sides; do
  db="side_$side"
  psql -d postgres -c "CREATE DATABASE $db"
  triggers=""
  case "$side" in 196) triggers="$trigger_196" ;; 197) triggers="$trigger_197" ;; esac
  psql -d "$db" <<SQL
CREATE SCHEMA radiology;
CREATE TABLE radiology.tbSaveMarks (Station TEXT NOT NULL PRIMARY KEY, Mark TEXT NOT NULL, SavedAt timestamp(0),
  Workstation TEXT, ServerPid BIGINT, ServerStarted BIGINT, Told TEXT);
CREATE INDEX ix_tbSaveMarks_SavedAt ON radiology.tbSaveMarks (SavedAt);
CREATE TABLE radiology.tbSaveMarkCutOffs (Generation BIGINT NOT NULL PRIMARY KEY, CutOff timestamp(0) NOT NULL);
INSERT INTO radiology.tbSaveMarkCutOffs VALUES (1, $cut);
INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Told) VALUES ($key, $key, $cut, $key);
INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted)
  SELECT 'left-' || g, 'mark-' || g, date_trunc('day', LOCALTIMESTAMP) - (g % 25) * INTERVAL '1 day',
  'workstation-' || (g % 500), 900000 + g, 1 FROM generate_series(1, 10000) g;
$triggers
VACUUM ANALYZE radiology.tbSaveMarks;
SQL
done

for size in $sizes; do
  old="INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted)
    SELECT 'old-' || g, 'mark', LOCALTIMESTAMP(0) - (31 + g % 60) * INTERVAL '1 day', 'a workstation', 900000 + g, 1
    FROM generate_series(1, $size) g"
  echo "removing $size marks past the horizon (ms): $sides"
  for i in $(seq 1 "$pairs"); do
    line=""
    for side in $sides; do
      psql -d "side_$side" -c "$old" -c "VACUUM ANALYZE radiology.tbSaveMarks"
      t=$(psql -d "side_$side" -At -c "EXPLAIN (ANALYZE, TIMING OFF) $removal" | sed -n 's/^Execution Time: \([0-9.]*\) ms/\1/p')
      line="$line $t"
    done
    echo "round $i:$line"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "a log-in with nothing to remove, a fresh connection each (ms, EXPLAIN ANALYZE's execution time, median of 50): $sides"
for round in 1 2 3; do
  line=""
  for side in $sides; do
    stmt="$removal"
    [ "$side" = 197 ] && stmt="$needed"
    t=$(for i in $(seq 1 50); do
      psql -d "side_$side" -At -c "EXPLAIN (ANALYZE, TIMING OFF) $stmt" | sed -n 's/^Execution Time: \([0-9.]*\) ms/\1/p'
    done | median)
    line="$line $t"
  done
  echo "round $round:$line"
done

printf '%s\n' "$removal;" >/tmp/savemarks_removal.sql
printf '%s\n' "$needed;" >/tmp/savemarks_needed.sql
printf '%s\n' "$mark" >/tmp/savemarks_mark.sql
for side in $sides; do
  psql -d "side_$side" -c "VACUUM ANALYZE radiology.tbSaveMarks"
  login=/tmp/savemarks_removal.sql
  [ "$side" = 197 ] && login=/tmp/savemarks_needed.sql
  for round in 1 2 3; do
    echo "$side, round $round, a log-in with nothing to remove on one connection: $(pgbench -n -M prepared -t 1000 -f "$login" "side_$side" 2>/dev/null | sed -n 's/^latency average = //p')"
    echo "$side, round $round, a save's mark (4 clients): $(pgbench -n -M prepared -c 4 -t 1000 -f /tmp/savemarks_mark.sql "side_$side" 2>/dev/null | sed -n 's/^latency average = //p')"
  done
done
