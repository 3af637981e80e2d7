-- VRC Panel: the lab's results server, from schema version 1 to 2.
--
-- A superuser runs this file once on a server of version 1 (the program
-- runs it itself when it logs in as a superuser); schema.sql is the whole of
-- version 2 for a new server:
--
--     psql -v ON_ERROR_STOP=1 -h lab-db -d vrc -f upgrade-2.sql
--
-- Version 2 keeps the laboratory's address, each point's source and its
-- striking out, and a session's events; and it takes a row's bench from the
-- login that writes it. Every object goes to vrc_owner, which no one logs in
-- as. The rows of version 1 stay as they arrived: their bench is the name
-- the bench gave itself then, so a withdrawal of one is taken only from a
-- login of that name.

BEGIN;

DO $$
BEGIN
    IF NOT coalesce((SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user),
                    false) THEN
        RAISE EXCEPTION 'VRC Panel''s schema is upgraded by a superuser, and % is not one',
            current_user USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF (SELECT max(version) FROM vrc_schema) IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION 'this brings a server of schema version 1 to 2; this one has version %',
            (SELECT max(version) FROM vrc_schema) USING ERRCODE = 'object_not_in_prerequisite_state';
    END IF;
    -- The functions below read this schema's tables, never a temporary table
    -- that a login made under the same name.
    EXECUTE format('SET LOCAL search_path = %I, pg_temp', current_schema());
END
$$;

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

ALTER TABLE sessions ALTER COLUMN bench SET DEFAULT session_user;
ALTER TABLE sessions ADD COLUMN lab_address text;
ALTER TABLE sessions ADD COLUMN event_count integer NOT NULL DEFAULT 0 CHECK (event_count >= 0);
ALTER TABLE withdrawals ALTER COLUMN bench SET DEFAULT session_user;
ALTER TABLE points ADD COLUMN source text CHECK (source IN ('program', 'entry'));
ALTER TABLE points ADD COLUMN program_slot integer CHECK (program_slot BETWEEN 1 AND 10);
ALTER TABLE points ADD COLUMN program_name text;
ALTER TABLE points ADD COLUMN struck_utc text COLLATE "C";
ALTER TABLE points ADD COLUMN struck_reason text;
ALTER TABLE points ADD COLUMN struck_by text;
ALTER TABLE points ADD CONSTRAINT points_program_source
    CHECK (coalesce(source = 'program', false) = (program_slot IS NOT NULL));
ALTER TABLE points ADD CONSTRAINT points_struck_trail
    CHECK ((struck_utc IS NULL) = (struck_reason IS NULL)
           AND (struck_utc IS NULL) = (struck_by IS NULL)
           AND (struck_utc IS NULL OR struck = 1));

CREATE TABLE session_events (
    session_id text COLLATE "C" NOT NULL REFERENCES sessions (id),
    number integer NOT NULL CHECK (number >= 1),
    kind text NOT NULL CHECK (kind IN ('resumed')),
    at_utc text COLLATE "C" NOT NULL,
    detail text NOT NULL,
    PRIMARY KEY (session_id, number)
);

-- The view's columns follow a bench's sessions, the address before the bench.
DROP VIEW lab_sessions;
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

CREATE TRIGGER events_never_changed BEFORE UPDATE OR DELETE OR TRUNCATE ON session_events
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_never_changed();

DROP TRIGGER withdrawals_of_finished ON withdrawals;
DROP FUNCTION vrc_withdrawal_of_finished();
DROP TRIGGER sessions_points_complete ON sessions;
DROP FUNCTION vrc_points_complete();
DROP TRIGGER points_counted ON points;
DROP FUNCTION vrc_points_counted();

-- A login writes sessions and withdrawals as itself, never as another bench.
CREATE FUNCTION vrc_written_by_login() RETURNS trigger LANGUAGE plpgsql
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

CREATE TRIGGER sessions_by_login BEFORE INSERT ON sessions
    FOR EACH ROW EXECUTE FUNCTION vrc_written_by_login();
CREATE TRIGGER withdrawals_by_login BEFORE INSERT ON withdrawals
    FOR EACH ROW EXECUTE FUNCTION vrc_written_by_login();

-- Only the bench that pushed a session withdraws it, and only a finished
-- one (a session not here fails its foreign key).
CREATE FUNCTION vrc_withdrawal_allowed() RETURNS trigger LANGUAGE plpgsql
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

CREATE TRIGGER withdrawals_allowed BEFORE INSERT ON withdrawals
    FOR EACH ROW EXECUTE FUNCTION vrc_withdrawal_allowed();

-- A session arrives with every point and event in its own transaction: at
-- commit, they are as many as it says.
CREATE FUNCTION vrc_session_complete() RETURNS trigger LANGUAGE plpgsql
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

CREATE CONSTRAINT TRIGGER sessions_complete AFTER INSERT ON sessions
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION vrc_session_complete();

-- ...and none comes later, nor to another login's session: points or
-- events that would outnumber their session's count are refused at once.
CREATE FUNCTION vrc_points_counted() RETURNS trigger LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM (SELECT DISTINCT session_id FROM arrived) a
               JOIN sessions s ON s.id = a.session_id
               WHERE s.bench IS DISTINCT FROM session_user) THEN
        RAISE EXCEPTION 'points arrive only with a session of this login ("%")', session_user
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF EXISTS (SELECT 1 FROM (SELECT DISTINCT session_id FROM arrived) a
               JOIN sessions s ON s.id = a.session_id
               WHERE (SELECT count(*) FROM points p WHERE p.session_id = a.session_id)
                     > s.point_count) THEN
        RAISE EXCEPTION 'points arrive only with their session'
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NULL;
END
$$;

CREATE TRIGGER points_counted AFTER INSERT ON points REFERENCING NEW TABLE AS arrived
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_points_counted();

CREATE FUNCTION vrc_events_counted() RETURNS trigger LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM (SELECT DISTINCT session_id FROM arrived) a
               JOIN sessions s ON s.id = a.session_id
               WHERE s.bench IS DISTINCT FROM session_user) THEN
        RAISE EXCEPTION 'events arrive only with a session of this login ("%")', session_user
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF EXISTS (SELECT 1 FROM (SELECT DISTINCT session_id FROM arrived) a
               JOIN sessions s ON s.id = a.session_id
               WHERE (SELECT count(*) FROM session_events e WHERE e.session_id = a.session_id)
                     > s.event_count) THEN
        RAISE EXCEPTION 'events arrive only with their session'
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NULL;
END
$$;

CREATE TRIGGER events_counted AFTER INSERT ON session_events REFERENCING NEW TABLE AS arrived
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_events_counted();

UPDATE vrc_schema SET version = 2;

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
ALTER FUNCTION vrc_points_counted() OWNER TO vrc_owner;
ALTER FUNCTION vrc_events_counted() OWNER TO vrc_owner;

DO $$
BEGIN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO vrc_bench', current_schema());
END
$$;
GRANT SELECT, INSERT ON sessions, points, withdrawals, session_events TO vrc_bench;
GRANT SELECT ON lab_sessions, vrc_schema TO vrc_bench;

COMMIT;
