-- VRC Panel: the lab's results server, schema version 2.
--
-- Every bench pushes its closed verification sessions here; the history and
-- vrc-cli read every bench's sessions from here. A superuser runs this file
-- once, in the database the benches use (the program runs it itself on first
-- contact when it logs in as a superuser):
--
--     psql -v ON_ERROR_STOP=1 -h lab-db -d vrc -f schema.sql
--
-- A server of version 1 is brought up to this one by upgrade-2.sql.
--
-- Every table, view and function belongs to vrc_owner, a role no one logs in
-- as and no one is a member of: only a superuser can change or disable what
-- guards the records. Benches log in with a role of their own that is a
-- member of vrc_bench, which may only insert and read:
--
--     CREATE ROLE bench3 LOGIN IN ROLE vrc_bench;
--     \password bench3
--
-- and on the bench, in ~/.pgpass (mode 0600) of the user running VRC Panel:
--
--     lab-db:5432:vrc:bench3:the-password
--
-- The bench of a row is the login that wrote it (session_user): a login
-- writes sessions and withdrawals only as itself, points and events only
-- with a session of its own in the transaction that brings it, and withdraws
-- only its own sessions. Nothing recorded here is ever changed or removed by
-- any role but a superuser: the triggers below refuse it. Ids and times are
-- text exactly as the benches' SQLite databases hold them (UUIDs in lower
-- case without braces, ISO times in UTC with milliseconds); the key columns
-- compare byte by byte (COLLATE "C"), so that the history sorts and pages as
-- it does on a bench.

BEGIN;

DO $$
BEGIN
    IF NOT coalesce((SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user),
                    false) THEN
        RAISE EXCEPTION 'VRC Panel''s schema is made by a superuser, and % is not one',
            current_user USING ERRCODE = 'insufficient_privilege';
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

CREATE TABLE vrc_schema (version integer NOT NULL);
INSERT INTO vrc_schema (version) VALUES (2);

CREATE TABLE sessions (
    id text COLLATE "C" PRIMARY KEY
        CHECK (id ~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'),
    -- Open sessions never leave the bench; a withdrawn one is finished here,
    -- with a row in withdrawals.
    state text COLLATE "C" NOT NULL CHECK (state IN ('finished', 'abandoned')),
    started_utc text COLLATE "C" NOT NULL,
    finished_utc text COLLATE "C" NOT NULL,
    operator text NOT NULL,
    lab_name text NOT NULL,
    uut_model text NOT NULL,
    uut_serial text COLLATE "C" NOT NULL,
    customer text COLLATE "C" NOT NULL,
    temperature_c text NOT NULL,
    humidity_percent text NOT NULL,
    vrc_serial bigint NOT NULL CHECK (vrc_serial BETWEEN 0 AND 4294967295),
    vrc_type integer NOT NULL,
    vrc_designation text NOT NULL,
    vrc_firmware text NOT NULL,
    vrc_image_sum bigint NOT NULL CHECK (vrc_image_sum BETWEEN 0 AND 4294967295),
    method text NOT NULL CHECK (method IN ('program', 'manual')),
    program_slot integer
        CHECK ((method = 'program') = coalesce(program_slot BETWEEN 1 AND 10, false)),
    program_name text,
    tolerance_percent text NOT NULL,
    tolerance_digits integer NOT NULL CHECK (tolerance_digits >= 0),
    uncertainty_percent text NOT NULL,
    decision_rule text NOT NULL,
    -- The login that pushed it, and how many points and events it has: a
    -- session arrives with all of them or not at all.
    bench text COLLATE "C" NOT NULL DEFAULT session_user,
    point_count integer NOT NULL CHECK (point_count >= 0),
    -- None for sessions recorded before the address was kept.
    lab_address text,
    event_count integer NOT NULL DEFAULT 0 CHECK (event_count >= 0)
);

CREATE TABLE points (
    session_id text COLLATE "C" NOT NULL REFERENCES sessions (id),
    number integer NOT NULL CHECK (number >= 1),
    voltage_v integer,
    nominal_10k bigint NOT NULL CHECK (nominal_10k > 0),
    reading_text text NOT NULL,
    reading_unit_power integer NOT NULL,
    reading_ohms double precision NOT NULL,
    error_percent double precision NOT NULL,
    limit_percent double precision NOT NULL,
    pass integer NOT NULL CHECK (pass IN (0, 1)),
    struck integer NOT NULL DEFAULT 0 CHECK (struck IN (0, 1)),
    taken_utc text COLLATE "C" NOT NULL,
    -- Where the nominal came from (none for points recorded before it was
    -- kept), and who struck the point out, when and why.
    source text CHECK (source IN ('program', 'entry')),
    program_slot integer CHECK (program_slot BETWEEN 1 AND 10),
    program_name text,
    struck_utc text COLLATE "C",
    struck_reason text,
    struck_by text,
    PRIMARY KEY (session_id, number),
    CONSTRAINT points_program_source
        CHECK (coalesce(source = 'program', false) = (program_slot IS NOT NULL)),
    CONSTRAINT points_struck_trail
        CHECK ((struck_utc IS NULL) = (struck_reason IS NULL)
               AND (struck_utc IS NULL) = (struck_by IS NULL)
               AND (struck_utc IS NULL OR struck = 1))
);

CREATE TABLE withdrawals (
    session_id text COLLATE "C" PRIMARY KEY REFERENCES sessions (id),
    withdrawn_utc text COLLATE "C" NOT NULL,
    withdrawal_reason text NOT NULL CHECK (withdrawal_reason ~ '[^[:space:]]'),
    bench text COLLATE "C" NOT NULL DEFAULT session_user
);

-- What happened to a session besides its points (taken up again after the
-- program that recorded it ended without closing it).
CREATE TABLE session_events (
    session_id text COLLATE "C" NOT NULL REFERENCES sessions (id),
    number integer NOT NULL CHECK (number >= 1),
    kind text NOT NULL CHECK (kind IN ('resumed')),
    at_utc text COLLATE "C" NOT NULL,
    detail text NOT NULL,
    PRIMARY KEY (session_id, number)
);

-- The sessions as a bench's database lists them, column for column:
-- withdrawn where a withdrawal exists; and the bench last.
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

-- The history newest first, of one UUT or one customer, paged by (start,
-- id); each listed session's verdict from its points without reading them.
CREATE INDEX sessions_by_start ON sessions (started_utc, id);
CREATE INDEX sessions_by_uut ON sessions (uut_serial, started_utc, id);
CREATE INDEX sessions_by_customer ON sessions (customer, started_utc, id);
CREATE INDEX points_by_verdict ON points (session_id, struck, pass);

-- Nothing is ever changed or removed, by any role but a superuser.
CREATE FUNCTION vrc_never_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION '% on %: the lab''s results are never changed or removed', TG_OP, TG_TABLE_NAME
        USING ERRCODE = 'restrict_violation';
END
$$;

CREATE TRIGGER sessions_never_changed BEFORE UPDATE OR DELETE OR TRUNCATE ON sessions
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_never_changed();
CREATE TRIGGER points_never_changed BEFORE UPDATE OR DELETE OR TRUNCATE ON points
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_never_changed();
CREATE TRIGGER withdrawals_never_changed BEFORE UPDATE OR DELETE OR TRUNCATE ON withdrawals
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_never_changed();
CREATE TRIGGER events_never_changed BEFORE UPDATE OR DELETE OR TRUNCATE ON session_events
    FOR EACH STATEMENT EXECUTE FUNCTION vrc_never_changed();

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
