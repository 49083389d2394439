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
# runs no removal where nothing is; the others run the removal. "198" with the
# triggers of step 198 (a row's own session judged by the server's process and
# its start, an UPDATE moving another's mark counted; row triggers whose
# condition decides, so that a statement counting nothing calls no function).
# "199" with the triggers of step 199: a row carrying its session's number
# (drawn from a sequence as the connection opens, written on its marks) is
# judged by that number against the session's last draw (currval), so that
# no statement reads the server's table of processes.
# "200" with the triggers of step 200: a log-in's removal past the horizon is
# the server's own function (fnForgetSaveMarks), which counts what it removes
# once; the removals trigger leaves its rows to it by asking, for every row
# removed, the function's setting and the role the statement runs as. "202"
# with steps 201 and 202: the function refuses to run while a trigger not the
# program's own stands on the marks or the count (a catalogue look a call)
# and learns the latest row it removes from the index rather than from every
# row removed, and the trigger asks its exemption of a function the server
# works out once a statement (fnForgettingMarks, declared immutable).
# Last, a connection's close: a fresh connection writes its own young mark and
# removes it, as a workstation's program does at its exit or log-off (the
# removal's execution time, triggers included); and the plan of a log-in's
# look at the marks with nothing past the horizon on the sides "197", "200"
# and "202", right after their last removal.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs="${1:-8}"
sizes="${2:-10000 100000}"
source tools/pgcluster.sh
talvir_pg_start >/dev/null
trap talvir_pg_stop EXIT
psql() { command psql -X -q -h "$TALVIR_TEST_PG_HOST" -p "$TALVIR_TEST_PG_PORT" -U "$TALVIR_TEST_PG_USER" "$@"; }
pgbench() { command pgbench -h "$TALVIR_TEST_PG_HOST" -p "$TALVIR_TEST_PG_PORT" -U "$TALVIR_TEST_PG_USER" "$@"; }
sides="${SIDES:-none 196 197 198 199 200 202}"

cut="(date_trunc('day', date_trunc('second', LOCALTIMESTAMP)) - 30 * INTERVAL '1 day')"
key="'latest cut-off of the marks'"
removal="WITH removed AS (DELETE FROM radiology.tbSaveMarks WHERE SavedAt < $cut AND Station <> $key)
 INSERT INTO radiology.tbSaveMarks AS m (Station, Mark, SavedAt, Told)
 SELECT $key, $key, GREATEST($cut, (SELECT MAX(CutOff) FROM radiology.tbSaveMarkCutOffs)), $key
 WHERE NOT EXISTS (SELECT 1 FROM radiology.tbSaveMarks WHERE Station = $key AND SavedAt >= $cut)
 ON CONFLICT (Station) DO UPDATE SET SavedAt = EXCLUDED.SavedAt WHERE m.SavedAt < EXCLUDED.SavedAt"
needed="SELECT EXISTS (SELECT 1 FROM radiology.tbSaveMarks WHERE SavedAt < $cut AND Station <> $key)
 OR NOT EXISTS (SELECT 1 FROM radiology.tbSaveMarks WHERE Station = $key AND SavedAt >= $cut)"
own_start="(SELECT (extract(epoch FROM backend_start) * 1000000)::bigint FROM pg_catalog.pg_stat_get_activity(pg_backend_pid()))"
# A save's lock and mark, as the program writes it (a station of each
# connection's own, its session's process and start as the connection read
# them once as it opened, the writer lock shared), in a transaction of its
# own; "199" with the session's number, drawn once a connection as well
# (pgbench's client keeps both in variables of its own, 0 until read).
mark_head="\\if :started = 0
SELECT $own_start AS started \\gset
\\endif"
mark="$mark_head
BEGIN;
WITH marked AS (INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted)
 VALUES ('station-' || pg_backend_pid(), md5(random()::text), date_trunc('day', LOCALTIMESTAMP), 'bench@machine', pg_backend_pid(), :started)
 ON CONFLICT (Station) DO UPDATE SET Mark = EXCLUDED.Mark, SavedAt = EXCLUDED.SavedAt, Workstation = EXCLUDED.Workstation,
 ServerPid = EXCLUDED.ServerPid, ServerStarted = EXCLUDED.ServerStarted RETURNING 1)
 SELECT pg_advisory_xact_lock_shared(92639430330706), LOCALTIMESTAMP, (SELECT MAX(Generation) FROM radiology.tbSaveMarkCutOffs) FROM marked;
COMMIT;"
mark_199="$mark_head
\\if :drawn = 0
SELECT nextval('radiology.sqsavemarksessions') AS drawn \\gset
\\endif
BEGIN;
WITH marked AS (INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted, SessionKey)
 VALUES ('station-' || pg_backend_pid(), md5(random()::text), date_trunc('day', LOCALTIMESTAMP), 'bench@machine', pg_backend_pid(), :started, :drawn)
 ON CONFLICT (Station) DO UPDATE SET Mark = EXCLUDED.Mark, SavedAt = EXCLUDED.SavedAt, Workstation = EXCLUDED.Workstation,
 ServerPid = EXCLUDED.ServerPid, ServerStarted = EXCLUDED.ServerStarted, SessionKey = EXCLUDED.SessionKey RETURNING 1)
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

not_own="(OLD.ServerPid IS DISTINCT FROM pg_catalog.pg_backend_pid() OR OLD.ServerStarted IS DISTINCT FROM radiology.fnSaveMarkSession())"
trigger_198="CREATE FUNCTION radiology.fnSaveMarkSession() RETURNS bigint LANGUAGE sql STABLE
 SET search_path = pg_catalog, pg_temp AS \$body\$ SELECT (extract(epoch FROM backend_start) * 1000000)::bigint
 FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) \$body\$;
CREATE FUNCTION radiology.fnCountSaveMarkChange() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
 SET search_path = pg_catalog, pg_temp AS \$body\$ DECLARE reached timestamp; latest bigint; cut timestamp; ours boolean; BEGIN
 IF TG_OP = 'TRUNCATE' THEN
 SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached FROM radiology.tbSaveMarks WHERE Station <> $key;
 ELSE reached := date_trunc('day', OLD.SavedAt) + INTERVAL '1 day'; END IF;
 IF reached IS NULL THEN RETURN NULL; END IF;
 SELECT Generation, CutOff, xmin = CAST(pg_current_xact_id() AS xid) INTO latest, cut, ours
 FROM radiology.tbSaveMarkCutOffs ORDER BY Generation DESC LIMIT 1;
 IF ours THEN IF cut < reached THEN UPDATE radiology.tbSaveMarkCutOffs SET CutOff = reached WHERE Generation = latest; END IF;
 RETURN NULL; END IF;
 INSERT INTO radiology.tbSaveMarkCutOffs AS c (Generation, CutOff)
 SELECT COALESCE(MAX(Generation), 0) + 1, reached FROM radiology.tbSaveMarkCutOffs
 ON CONFLICT (Generation) DO UPDATE SET CutOff = GREATEST(c.CutOff, EXCLUDED.CutOff);
 RETURN NULL; END \$body\$;
CREATE TRIGGER tr_tbsavemarks_removals AFTER DELETE ON radiology.tbSaveMarks FOR EACH ROW
 WHEN (OLD.Station <> $key AND (OLD.Told IS NOT NULL OR OLD.SavedAt < date_trunc('day', LOCALTIMESTAMP) - INTERVAL '29 days'
 OR $not_own)) EXECUTE FUNCTION radiology.fnCountSaveMarkChange();
CREATE TRIGGER tr_tbsavemarks_changes AFTER UPDATE ON radiology.tbSaveMarks FOR EACH ROW
 WHEN (OLD.Station <> $key AND (NEW.Station IS DISTINCT FROM OLD.Station OR NEW.Mark IS DISTINCT FROM OLD.Mark
 OR NEW.SavedAt IS DISTINCT FROM OLD.SavedAt OR (OLD.Told IS NULL AND (NEW.Told IS NOT NULL
 OR NEW.ServerPid IS DISTINCT FROM OLD.ServerPid OR NEW.ServerStarted IS DISTINCT FROM OLD.ServerStarted)))
 AND $not_own) EXECUTE FUNCTION radiology.fnCountSaveMarkChange();
CREATE TRIGGER tr_tbsavemarks_truncated BEFORE TRUNCATE ON radiology.tbSaveMarks
 FOR EACH STATEMENT EXECUTE FUNCTION radiology.fnCountSaveMarkChange();
ALTER TABLE radiology.tbSaveMarks ENABLE ALWAYS TRIGGER tr_tbsavemarks_removals;
ALTER TABLE radiology.tbSaveMarks ENABLE ALWAYS TRIGGER tr_tbsavemarks_changes;
ALTER TABLE radiology.tbSaveMarks ENABLE ALWAYS TRIGGER tr_tbsavemarks_truncated;"

not_own_199="(OLD.ServerPid IS DISTINCT FROM pg_catalog.pg_backend_pid() OR CASE WHEN OLD.SessionKey IS NULL THEN
 OLD.ServerStarted IS DISTINCT FROM radiology.fnSaveMarkSession() ELSE OLD.SessionKey <>
 pg_catalog.currval(CAST('radiology.sqsavemarksessions' AS regclass)) END)"
trigger_199="CREATE SEQUENCE radiology.sqSaveMarkSessions;
$trigger_198"
trigger_199="${trigger_199//"$not_own"/"$not_own_199"}"
trigger_199="${trigger_199//"NEW.ServerStarted IS DISTINCT FROM OLD.ServerStarted)"/"NEW.ServerStarted IS DISTINCT FROM OLD.ServerStarted OR NEW.SessionKey IS DISTINCT FROM OLD.SessionKey)"}"

# Step 200: the server's removal, counting once what it removes.
count_reached="SELECT Generation, CutOff, xmin = CAST(pg_current_xact_id() AS xid) INTO latest, kept, ours
 FROM radiology.tbSaveMarkCutOffs ORDER BY Generation DESC LIMIT 1;
 IF ours THEN IF kept < reached THEN UPDATE radiology.tbSaveMarkCutOffs SET CutOff = reached WHERE Generation = latest; END IF;
 ELSE INSERT INTO radiology.tbSaveMarkCutOffs AS c (Generation, CutOff)
 SELECT COALESCE(MAX(Generation), 0) + 1, reached FROM radiology.tbSaveMarkCutOffs
 ON CONFLICT (Generation) DO UPDATE SET CutOff = GREATEST(c.CutOff, EXCLUDED.CutOff); END IF;"
removed_200="WITH removed AS (DELETE FROM radiology.tbSaveMarks WHERE SavedAt < cut AND Station <> $key RETURNING SavedAt)
 SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached FROM removed;"
# Step 201's: the latest row before the cut-off read on the index first, then
# everything up to it removed, then what came before the cut-off since.
removed_201="SELECT MAX(SavedAt) INTO seen FROM radiology.tbSaveMarks WHERE SavedAt < cut AND Station <> $key;
 IF seen IS NOT NULL THEN DELETE FROM radiology.tbSaveMarks WHERE SavedAt <= seen AND Station <> $key;
 IF FOUND THEN reached := date_trunc('day', seen) + INTERVAL '1 day'; END IF; END IF;
 WITH removed AS (DELETE FROM radiology.tbSaveMarks WHERE SavedAt < cut AND Station <> $key RETURNING SavedAt)
 SELECT GREATEST(reached, date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day') INTO reached FROM removed;"
removed_203="${removed_201//"WHERE SavedAt < cut AND Station <> $key RETURNING"/"WHERE SavedAt > COALESCE(seen, '-infinity') AND SavedAt < cut AND Station <> $key RETURNING"}"
forget() { # $1: what the function does first; $2: its removal
  printf '%s' "CREATE OR REPLACE FUNCTION radiology.fnForgetSaveMarks(cut timestamp) RETURNS void LANGUAGE plpgsql SECURITY DEFINER
 SET search_path = pg_catalog, pg_temp AS \$body\$
 DECLARE reached timestamp; latest bigint; kept timestamp; ours boolean; before text; strangers text; seen timestamp; BEGIN $1
 before := current_setting('talvir.forgetting_marks', true); PERFORM set_config('talvir.forgetting_marks', 'on', true);
 $2
 IF reached IS NOT NULL THEN $count_reached END IF;
 INSERT INTO radiology.tbSaveMarks AS m (Station, Mark, SavedAt, Told)
 SELECT $key, $key, GREATEST(cut, (SELECT MAX(CutOff) FROM radiology.tbSaveMarkCutOffs)), $key
 WHERE NOT EXISTS (SELECT 1 FROM radiology.tbSaveMarks WHERE Station = $key AND SavedAt >= cut)
 ON CONFLICT (Station) DO UPDATE SET SavedAt = EXCLUDED.SavedAt WHERE m.SavedAt < EXCLUDED.SavedAt;
 PERFORM set_config('talvir.forgetting_marks', COALESCE(before, ''), true); END \$body\$;"
}
by_the_server_200="NOT (pg_catalog.current_setting('talvir.forgetting_marks', true) IS NOT DISTINCT FROM 'on' AND CURRENT_USER = '$TALVIR_TEST_PG_USER') AND "
trigger_200="$trigger_199
$(forget "" "$removed_200")"
trigger_200="${trigger_200//"FOR EACH ROW
 WHEN (OLD.Station <> $key AND (OLD.Told"/"FOR EACH ROW
 WHEN (${by_the_server_200}OLD.Station <> $key AND (OLD.Told"}"
# Steps 201 and 202: the functions refuse a stranger's trigger; the exemption
# worked out once a statement.
strangers="LOCK TABLE radiology.tbsavemarks, radiology.tbsavemarkcutoffs IN ROW EXCLUSIVE MODE;
 SELECT string_agg(pg_catalog.format('%I on %s', t.tgname, CAST(t.tgrelid AS regclass)), ', ' ORDER BY t.tgname) INTO strangers
 FROM pg_catalog.pg_trigger t WHERE t.tgrelid IN (CAST('radiology.tbsavemarks' AS regclass), CAST('radiology.tbsavemarkcutoffs' AS regclass))
 AND NOT t.tgisinternal AND NOT (t.tgrelid = CAST('radiology.tbsavemarks' AS regclass) AND t.tgname IN
 ('tr_tbsavemarks_removals', 'tr_tbsavemarks_changes', 'tr_tbsavemarks_truncated') AND t.tgfoid = CAST('radiology.fncountsavemarkchange()' AS regprocedure));
 IF strangers IS NOT NULL THEN RAISE EXCEPTION 'a stranger''s trigger: %', strangers; END IF;"
trigger_202="CREATE FUNCTION radiology.fnForgettingMarks() RETURNS boolean LANGUAGE sql IMMUTABLE
 RETURN COALESCE(pg_catalog.current_setting('talvir.forgetting_marks', true) OPERATOR(pg_catalog.=)
 CAST('on' AS pg_catalog.text), false) AND CURRENT_USER OPERATOR(pg_catalog.=) CAST('$TALVIR_TEST_PG_USER' AS pg_catalog.name);
$trigger_199
$(forget "$strangers" "$removed_201")"
trigger_202="${trigger_202//"FOR EACH ROW
 WHEN (OLD.Station <> $key AND (OLD.Told"/"FOR EACH ROW
 WHEN (NOT radiology.fnForgettingMarks() AND OLD.Station <> $key AND (OLD.Told"}"
trigger_202="${trigger_202//"IF reached IS NULL THEN RETURN NULL; END IF;"/"IF reached IS NULL THEN RETURN NULL; END IF; $strangers"}"
trigger_202="${trigger_202//"DECLARE reached timestamp; latest bigint; cut timestamp; ours boolean; BEGIN"/"DECLARE reached timestamp; latest bigint; cut timestamp; ours boolean; strangers text; BEGIN"}"
trigger_203="${trigger_202//"$removed_201"/"$removed_203"}"

for side in $sides; do
  db="side_$side"
  psql -d postgres -c "CREATE DATABASE $db"
  triggers=""
  case "$side" in
  196) triggers="$trigger_196" ;; 197) triggers="$trigger_197" ;; 198) triggers="$trigger_198" ;; 199) triggers="$trigger_199" ;;
  200) triggers="$trigger_200" ;; 202) triggers="$trigger_202" ;; 203) triggers="$trigger_203" ;;
  esac
  psql -d "$db" <<SQL
CREATE SCHEMA radiology;
CREATE TABLE radiology.tbSaveMarks (Station TEXT NOT NULL PRIMARY KEY, Mark TEXT NOT NULL, SavedAt timestamp(0),
  Workstation TEXT, ServerPid BIGINT, ServerStarted BIGINT, Told TEXT, SessionKey BIGINT);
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

# A log-in's removal on a side: the server's function where the side has it.
removal_of() {
  case "$1" in
  200|202|203) echo "SELECT radiology.fnForgetSaveMarks(CAST($cut AS TIMESTAMP))" ;;
  *) echo "$removal" ;;
  esac
}
for size in $sizes; do
  old="INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted)
    SELECT 'old-' || g, 'mark', LOCALTIMESTAMP(0) - (31 + g % 60) * INTERVAL '1 day', 'a workstation', 900000 + g, 1
    FROM generate_series(1, $size) g"
  echo "removing $size marks past the horizon (ms): $sides"
  for i in $(seq 1 "$pairs"); do
    line=""
    for side in $sides; do
      psql -d "side_$side" -c "$old" -c "VACUUM ANALYZE radiology.tbSaveMarks"
      t=$(psql -d "side_$side" -At -c "EXPLAIN (ANALYZE, TIMING OFF) $(removal_of "$side")" | sed -n 's/^Execution Time: \([0-9.]*\) ms/\1/p')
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
    [ "$side" = none ] || [ "$side" = 196 ] || stmt="$needed"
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
printf '%s\n' "$mark_199" >/tmp/savemarks_mark_199.sql
for side in $sides; do
  psql -d "side_$side" -c "VACUUM ANALYZE radiology.tbSaveMarks"
  login=/tmp/savemarks_removal.sql
  { [ "$side" = none ] || [ "$side" = 196 ]; } || login=/tmp/savemarks_needed.sql
  for round in 1 2 3; do
    echo "$side, round $round, a log-in with nothing to remove on one connection: $(pgbench -n -M prepared -t 1000 -f "$login" "side_$side" 2>/dev/null | sed -n 's/^latency average = //p')"
    marks=/tmp/savemarks_mark.sql
    case "$side" in 199|200|202|203) marks=/tmp/savemarks_mark_199.sql ;; esac
    echo "$side, round $round, a save's mark (4 clients): $(pgbench -n -M prepared -c 4 -t 1000 -D started=0 -D drawn=0 -f "$marks" "side_$side" 2>/dev/null | sed -n 's/^latency average = //p')"
  done
done

# A close: the program's connection removes its own young row (its session's
# process and start on it, the session's setting of step 197 set as the
# program sets it), each on a fresh connection, as at a workstation's exit.
generations() { for side in $sides; do printf ' %s' "$(psql -d "side_$side" -At -c "SELECT COUNT(*) FROM radiology.tbSaveMarkCutOffs")"; done; }
echo "generations before the closes:$(generations)"
echo "a connection's close removing its own young mark, a fresh connection each (ms, EXPLAIN ANALYZE's execution time, median of 30): $sides"
for round in 1 2 3; do
  line=""
  for side in $sides; do
    t=$(for i in $(seq 1 30); do
      key="NULL"
      case "$side" in 199|200|202|203) key="nextval('radiology.sqsavemarksessions')" ;; esac
      psql -d "side_$side" -At \
        -c "SELECT set_config('talvir.session_started', CAST($own_start AS TEXT), false)" \
        -c "INSERT INTO radiology.tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted, SessionKey)
            VALUES ('closing', 'a mark', date_trunc('day', LOCALTIMESTAMP), 'bench@machine', pg_backend_pid(), $own_start,
            $key)" \
        -c "EXPLAIN (ANALYZE, TIMING OFF) DELETE FROM radiology.tbSaveMarks WHERE Station = 'closing'" \
        | sed -n 's/^Execution Time: \([0-9.]*\) ms/\1/p'
    done | median)
    line="$line $t"
  done
  echo "round $round:$line"
done
echo "generations after the closes (none counted where equal to before):$(generations)"

# The plan of a log-in's look with nothing past the horizon, right after the
# last removal of each side that removes by its statement or by the server.
for side in $sides; do
  case "$side" in 197|200|202|203) ;; *) continue ;; esac
  echo "a log-in's look at the marks on $side:"
  psql -d "side_$side" -At -c "EXPLAIN (ANALYZE, BUFFERS, COSTS OFF) $needed"
done
