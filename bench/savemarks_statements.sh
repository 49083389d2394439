#!/usr/bin/env bash
# The saves' marks at statement level, before and after the server counts the
# removals itself (the trigger of schema step RADIOLOGY 196): a save's mark, a
# log-in's removal of 10,000 marks past the horizon among 10,000 younger, and
# a log-in's removal with nothing to remove. Two databases of one throwaway
# cluster, filled alike: "before" runs the removal that counts itself in its
# own statement (step 195), "after" the removal alone with the trigger.
#
#   bench/savemarks_statements.sh [PAIRS]
#
# Prints, per pair, the removal's execution time (EXPLAIN ANALYZE, triggers
# included) on each side, then pgbench's latency of the other two.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs="${1:-8}"
source tools/pgcluster.sh
talvir_pg_start >/dev/null
trap talvir_pg_stop EXIT
psql() { command psql -X -q -h "$TALVIR_TEST_PG_HOST" -p "$TALVIR_TEST_PG_PORT" -U "$TALVIR_TEST_PG_USER" "$@"; }
pgbench() { command pgbench -h "$TALVIR_TEST_PG_HOST" -p "$TALVIR_TEST_PG_PORT" -U "$TALVIR_TEST_PG_USER" "$@"; }

cut="(date_trunc('day', date_trunc('second', LOCALTIMESTAMP)) - 30 * INTERVAL '1 day')"
key="'latest cut-off of the marks'"
removal_before="WITH latest AS (SELECT Generation, CutOff FROM radiology.tbSaveMarkCutOffs ORDER BY Generation DESC LIMIT 1),
 removed AS (DELETE FROM radiology.tbSaveMarks WHERE SavedAt < $cut AND Station <> $key RETURNING 1),
 counted AS (INSERT INTO radiology.tbSaveMarkCutOffs AS c (Generation, CutOff)
   SELECT COALESCE((SELECT Generation FROM latest), 0) + 1, $cut
   WHERE NOT EXISTS (SELECT 1 FROM latest WHERE CutOff = $cut) OR EXISTS (SELECT 1 FROM removed)
   ON CONFLICT (Generation) DO UPDATE SET CutOff = GREATEST(c.CutOff, EXCLUDED.CutOff))
 INSERT INTO radiology.tbSaveMarks AS m (Station, Mark, SavedAt, Told)
 SELECT $key, $key, GREATEST($cut, (SELECT MAX(CutOff) FROM radiology.tbSaveMarkCutOffs)), $key
 WHERE NOT EXISTS (SELECT 1 FROM radiology.tbSaveMarks WHERE Station = $key AND SavedAt >= $cut)
 ON CONFLICT (Station) DO UPDATE SET SavedAt = EXCLUDED.SavedAt WHERE m.SavedAt < EXCLUDED.SavedAt"
removal_after="WITH removed AS (DELETE FROM radiology.tbSaveMarks WHERE SavedAt < $cut AND Station <> $key)
 INSERT INTO radiology.tbSaveMarks AS m (Station, Mark, SavedAt, Told)
 SELECT $key, $key, GREATEST($cut, (SELECT MAX(CutOff) FROM radiology.tbSaveMarkCutOffs)), $key
 WHERE NOT EXISTS (SELECT 1 FROM radiology.tbSaveMarks WHERE Station = $key AND SavedAt >= $cut)
 ON CONFLICT (Station) DO UPDATE SET SavedAt = EXCLUDED.SavedAt WHERE m.SavedAt < EXCLUDED.SavedAt"
# A save's lock and mark, as the program writes it (its own station each
# client, the writer lock shared), in a transaction of its own.
mark="BEGIN;
WITH marked AS (INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted)
 VALUES ('station-' || :client_id, md5(random()::text), date_trunc('day', LOCALTIMESTAMP), 'bench@machine', pg_backend_pid(), 1)
 ON CONFLICT (Station) DO UPDATE SET Mark = EXCLUDED.Mark, SavedAt = EXCLUDED.SavedAt, Workstation = EXCLUDED.Workstation,
 ServerPid = EXCLUDED.ServerPid, ServerStarted = EXCLUDED.ServerStarted RETURNING 1)
 SELECT pg_advisory_xact_lock_shared(92639430330706), LOCALTIMESTAMP, (SELECT MAX(Generation) FROM radiology.tbSaveMarkCutOffs) FROM marked;
COMMIT;"

trigger="CREATE FUNCTION radiology.fnCountSaveMarkRemovals() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
 SET search_path = pg_catalog, pg_temp AS \$body\$ DECLARE reached timestamp; BEGIN
 SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached FROM removed
 WHERE SavedAt < date_trunc('day', LOCALTIMESTAMP) - INTERVAL '29 days' AND Station <> $key;
 IF reached IS NOT NULL THEN INSERT INTO radiology.tbSaveMarkCutOffs AS c (Generation, CutOff)
 SELECT COALESCE(MAX(Generation), 0) + 1, reached FROM radiology.tbSaveMarkCutOffs
 ON CONFLICT (Generation) DO UPDATE SET CutOff = GREATEST(c.CutOff, EXCLUDED.CutOff); END IF;
 RETURN NULL; END \$body\$;
CREATE TRIGGER tr_tbsavemarks_removals AFTER DELETE ON radiology.tbSaveMarks REFERENCING OLD TABLE AS removed
 FOR EACH STATEMENT EXECUTE FUNCTION radiology.fnCountSaveMarkRemovals();"

for side in before after; do
  psql -d postgres -c "CREATE DATABASE $side"
  psql -d "$side" <<SQL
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
$( [ "$side" = after ] && echo "$trigger" )
VACUUM ANALYZE radiology.tbSaveMarks;
SQL
done

old="INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted)
  SELECT 'old-' || g, 'mark', LOCALTIMESTAMP(0) - (31 + g % 60) * INTERVAL '1 day', 'a workstation', 900000 + g, 1
  FROM generate_series(1, 10000) g"
echo "removing 10,000 marks past the horizon (ms): before | after"
for i in $(seq 1 "$pairs"); do
  line=""
  for side in before after; do
    psql -d "$side" -c "$old" -c "VACUUM ANALYZE radiology.tbSaveMarks"
    stmt=removal_$side
    t=$(psql -d "$side" -At -c "EXPLAIN (ANALYZE, TIMING OFF) ${!stmt}" | sed -n 's/^Execution Time: \([0-9.]*\) ms/\1/p')
    line="$line $t"
  done
  echo "pair $i:$line"
done
for side in before after; do
  stmt=removal_$side
  printf '%s\n' "${!stmt};" >/tmp/savemarks_removal_$side.sql
  printf '%s\n' "$mark" >/tmp/savemarks_mark.sql
  psql -d "$side" -c "VACUUM ANALYZE radiology.tbSaveMarks"
  for round in 1 2 3; do
    echo "$side, round $round, nothing to remove: $(pgbench -n -M prepared -t 1000 -f /tmp/savemarks_removal_$side.sql "$side" 2>/dev/null | sed -n 's/^latency average = //p')"
    echo "$side, round $round, a save's mark (4 clients): $(pgbench -n -M prepared -c 4 -t 1000 -f /tmp/savemarks_mark.sql "$side" 2>/dev/null | sed -n 's/^latency average = //p')"
  done
done
