-- VRC Panel: the lab's results server, what guards its records: the owner
-- no one logs in as and the benches' role, the view the benches read, the
-- triggers that refuse changes and rows of another bench, and the rights.
--
-- Not run alone: schema.sql (a new server) and each upgrade-N.sql include it
-- ("\ir guards.sql"), inside their transaction and after their check that
-- a superuser runs them, so that every server of a version is guarded by the
-- same statements. It may run on a server that has them already: it makes
-- each of them anew.

-- The owner, and the benches' role: made once per cluster.
DO $$
BEGIN
    BEGIN
        CREATE ROLE vrc_owner NOLOGIN;
    EXCEPTION
        WHEN duplicate_object THEN NULL;
    END;
    BEGIN
        CREATE ROLE vrc_bench NOLOGIN;
    EXCEPTION
        WHEN duplicate_object THEN NULL;
    END;
END
$$;
ALTER ROLE vrc_owner NOLOGIN;

-- The sessions as a bench's database lists them, column for column:
-- withdrawn where a withdrawal exists; and the bench last.
DROP VIEW IF EXISTS lab_sessions;
CREATE VIEW lab_sessions AS
SELECT s.id,
       CASE WHEN w.session_id IS NULL THEN s.state ELSE 'withdrawn' END AS state,
       s.started_utc, s.finished_utc, s.operator, s.lab_name, s.uut_model, s.uut_serial,
       s.customer, s.temperature_c, s.humidity_percent, s.vrc_serial, s.vrc_type,
       s.vrc_designation, s.vrc_firmware, s.vrc_image_sum, s.method, s.program_slot,
       s.program_name, s.tolerance_percent, s.tolerance_digits, s.uncertainty_percent,
       s.decision_rule, w.withdrawn_utc, w.withdrawal_reason, s.lab_address, s.bench
FROM sessions s
LEFT JOIN withdrawals w ON w.session_id = s.id;

-- Nothing is ever changed or removed, by any role but a superuser.
CREATE OR REPLACE FUNCTION vrc_never_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION '% on %: the lab''s results are never changed or removed', TG_OP, TG_TABLE_NAME
        USING ERRCODE = 'restrict_violation';
END
$$;

DROP TRIGGER IF EXISTS sessions_never_changed ON sessions;
CREATE TRIGGER sessions_never_changed BEFORE UPDATE OR DELETE OR TRUNCATE ON sessions
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_never_changed();
DROP TRIGGER IF EXISTS points_never_changed ON points;
CREATE TRIGGER points_never_changed BEFORE UPDATE OR DELETE OR TRUNCATE ON points
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_never_changed();
DROP TRIGGER IF EXISTS withdrawals_never_changed ON withdrawals;
CREATE TRIGGER withdrawals_never_changed BEFORE UPDATE OR DELETE OR TRUNCATE ON withdrawals
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_never_changed();
DROP TRIGGER IF EXISTS events_never_changed ON session_events;
CREATE TRIGGER events_never_changed BEFORE UPDATE OR DELETE OR TRUNCATE ON session_events
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_never_changed();

-- A login writes sessions and withdrawals as itself, never as another bench.
CREATE OR REPLACE FUNCTION vrc_written_by_login() RETURNS trigger LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $$
DECLARE
    written jsonb := to_jsonb(NEW);
BEGIN
    IF NEW.bench IS DISTINCT FROM session_user THEN
        RAISE EXCEPTION 'session %: % names the bench "%", but this login is "%"; a bench writes only as its own login',
            coalesce(written ->> 'session_id', written ->> 'id'), TG_TABLE_NAME, NEW.bench,
            session_user
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS sessions_by_login ON sessions;
CREATE TRIGGER sessions_by_login BEFORE INSERT ON sessions
    FOR EACH ROW EXECUTE FUNCTION vrc_written_by_login();
DROP TRIGGER IF EXISTS withdrawals_by_login ON withdrawals;
CREATE TRIGGER withdrawals_by_login BEFORE INSERT ON withdrawals
    FOR EACH ROW EXECUTE FUNCTION vrc_written_by_login();

-- Only the bench that pushed a session withdraws it, and only a finished
-- one (a session not here fails its foreign key).
CREATE OR REPLACE FUNCTION vrc_withdrawal_allowed() RETURNS trigger LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $$
DECLARE
    pushed_by text;
    was text;
BEGIN
    SELECT bench, state INTO pushed_by, was FROM sessions WHERE id = NEW.session_id;
    IF FOUND AND pushed_by IS DISTINCT FROM session_user THEN
        RAISE EXCEPTION 'session %: pushed by the bench "%", so only that bench withdraws it, not "%"',
            NEW.session_id, pushed_by, session_user
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF FOUND AND was <> 'finished' THEN
        RAISE EXCEPTION 'session %: only a finished session can be withdrawn', NEW.session_id
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS withdrawals_allowed ON withdrawals;
CREATE TRIGGER withdrawals_allowed BEFORE INSERT ON withdrawals
    FOR EACH ROW EXECUTE FUNCTION vrc_withdrawal_allowed();

-- A session arrives with every point and event in its own transaction: at
-- commit, they are as many as it says.
CREATE OR REPLACE FUNCTION vrc_session_complete() RETURNS trigger LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $$
DECLARE
    arrived bigint;
BEGIN
    SELECT count(*) INTO arrived FROM points WHERE session_id = NEW.id;
    IF arrived <> NEW.point_count THEN
        RAISE EXCEPTION 'session % arrived with % of its % points', NEW.id, arrived, NEW.point_count
            USING ERRCODE = 'check_violation';
    END IF;
    SELECT count(*) INTO arrived FROM session_events WHERE session_id = NEW.id;
    IF arrived <> NEW.event_count THEN
        RAISE EXCEPTION 'session % arrived with % of its % events', NEW.id, arrived, NEW.event_count
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS sessions_complete ON sessions;
CREATE CONSTRAINT TRIGGER sessions_complete AFTER INSERT ON sessions
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION vrc_session_complete();

-- ...and none comes later, nor to another login's session: points or
-- events that would outnumber their session's count are refused at once.
-- One rule for both tables; the trigger names the table, the session's
-- count of its rows and what they are called.
CREATE OR REPLACE FUNCTION vrc_rows_counted() RETURNS trigger LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $$
DECLARE
    rows_table text := TG_ARGV[0];
    count_column text := TG_ARGV[1];
    what text := TG_ARGV[2];
    outnumbered boolean;
BEGIN
    IF EXISTS (SELECT 1 FROM (SELECT DISTINCT session_id FROM arrived) a
               JOIN sessions s ON s.id = a.session_id
               WHERE s.bench IS DISTINCT FROM session_user) THEN
        RAISE EXCEPTION '% arrive only with a session of this login ("%")', what, session_user
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM (SELECT DISTINCT session_id FROM arrived) a '
                   'JOIN sessions s ON s.id = a.session_id '
                   'WHERE (SELECT count(*) FROM %I r WHERE r.session_id = a.session_id) > s.%I)',
                   rows_table, count_column)
        INTO outnumbered;
    IF outnumbered THEN
        RAISE EXCEPTION '% arrive only with their session', what
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS points_counted ON points;
CREATE TRIGGER points_counted AFTER INSERT ON points REFERENCING NEW TABLE AS arrived
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_rows_counted('points', 'point_count', 'points');

DROP TRIGGER IF EXISTS events_counted ON session_events;
CREATE TRIGGER events_counted AFTER INSERT ON session_events REFERENCING NEW TABLE AS arrived
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_rows_counted('session_events', 'event_count', 'events');

-- The two functions the rule above replaces, on a server set up before it.
DROP FUNCTION IF EXISTS vrc_points_counted();
DROP FUNCTION IF EXISTS vrc_events_counted();

-- Everything to the owner no one logs in as; the benches insert and read.
ALTER TABLE vrc_schema OWNER TO vrc_owner;
ALTER TABLE sessions OWNER TO vrc_owner;
ALTER TABLE points OWNER TO vrc_owner;
ALTER TABLE withdrawals OWNER TO vrc_owner;
ALTER TABLE session_events OWNER TO vrc_owner;
ALTER VIEW lab_sessions OWNER TO vrc_owner;
ALTER FUNCTION vrc_never_changed() OWNER TO vrc_owner;
ALTER FUNCTION vrc_written_by_login() OWNER TO vrc_owner;
ALTER FUNCTION vrc_withdrawal_allowed() OWNER TO vrc_owner;
ALTER FUNCTION vrc_session_complete() OWNER TO vrc_owner;
ALTER FUNCTION vrc_rows_counted() OWNER TO vrc_owner;

DO $$
BEGIN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO vrc_bench', current_schema());
END
$$;
GRANT SELECT, INSERT ON sessions, points, withdrawals, session_events TO vrc_bench;
GRANT SELECT ON lab_sessions, vrc_schema TO vrc_bench;
