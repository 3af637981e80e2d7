-- VRC Panel: the lab's results server, schema version 1, as servers made
-- by earlier releases hold it: the test of the upgrade to version 2 starts
-- from it.
--
-- (What follows is the released file unchanged.)
--
-- Every bench pushes its closed verification sessions here; the history and
-- vrc-cli read every bench's sessions from here. The program creates this
-- schema itself on first contact when its role may create tables in the
-- database. Otherwise the database owner runs this file once, in the
-- database the benches use:
--
--     psql -v ON_ERROR_STOP=1 -h lab-db -d vrc -f schema.sql
--
-- Benches log in with a role of their own that is a member of vrc_bench,
-- which may only insert and read (made below when the running role may
-- create roles):
--
--     CREATE ROLE bench3 LOGIN IN ROLE vrc_bench;
--     \password bench3
--
-- and on the bench, in ~/.pgpass (mode 0600) of the user running VRC Panel:
--
--     lab-db:5432:vrc:bench3:the-password
--
-- Nothing recorded here is ever changed or removed, whoever asks (the
-- owner too): the triggers below refuse it. A withdrawal is a row of its
-- own. Ids and times are text exactly as the benches' SQLite databases hold
-- them (UUIDs in lower case without braces, ISO times in UTC with
-- milliseconds); the key columns compare byte by byte (COLLATE "C"), so
-- that the history sorts and pages as it does on a bench.

BEGIN;

CREATE TABLE vrc_schema (version integer NOT NULL);
INSERT INTO vrc_schema (version) VALUES (1);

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
    -- The bench that recorded it, and how many points it has: a session
    -- arrives with all of them or not at all.
    bench text COLLATE "C" NOT NULL,
    point_count integer NOT NULL CHECK (point_count >= 0)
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
    PRIMARY KEY (session_id, number)
);

CREATE TABLE withdrawals (
    session_id text COLLATE "C" PRIMARY KEY REFERENCES sessions (id),
    withdrawn_utc text COLLATE "C" NOT NULL,
    withdrawal_reason text NOT NULL CHECK (withdrawal_reason ~ '[^[:space:]]'),
    bench text COLLATE "C" NOT NULL
);

-- The sessions as a bench's database lists them: withdrawn where a
-- withdrawal exists, and the bench last.
CREATE VIEW lab_sessions AS
SELECT s.id,
       CASE WHEN w.session_id IS NULL THEN s.state ELSE 'withdrawn' END AS state,
       s.started_utc, s.finished_utc, s.operator, s.lab_name, s.uut_model, s.uut_serial,
       s.customer, s.temperature_c, s.humidity_percent, s.vrc_serial, s.vrc_type,
       s.vrc_designation, s.vrc_firmware, s.vrc_image_sum, s.method, s.program_slot,
       s.program_name, s.tolerance_percent, s.tolerance_digits, s.uncertainty_percent,
       s.decision_rule, w.withdrawn_utc, w.withdrawal_reason, s.bench
FROM sessions s
LEFT JOIN withdrawals w ON w.session_id = s.id;

-- The history newest first, of one UUT or one customer, paged by (start,
-- id); each listed session's verdict from its points without reading them.
CREATE INDEX sessions_by_start ON sessions (started_utc, id);
CREATE INDEX sessions_by_uut ON sessions (uut_serial, started_utc, id);
CREATE INDEX sessions_by_customer ON sessions (customer, started_utc, id);
CREATE INDEX points_by_verdict ON points (session_id, struck, pass);

-- Nothing is ever changed or removed, by any role.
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

-- Only a finished session is withdrawn (one not here fails its foreign key).
CREATE FUNCTION vrc_withdrawal_of_finished() RETURNS trigger LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM sessions WHERE id = NEW.session_id AND state <> 'finished') THEN
        RAISE EXCEPTION 'session %: only a finished session can be withdrawn', NEW.session_id
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER withdrawals_of_finished BEFORE INSERT ON withdrawals
    FOR EACH ROW EXECUTE FUNCTION vrc_withdrawal_of_finished();

-- A session arrives with every point in its own transaction: at commit, its
-- points are as many as it says.
CREATE FUNCTION vrc_points_complete() RETURNS trigger LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $$
DECLARE
    arrived bigint;
BEGIN
    SELECT count(*) INTO arrived FROM points WHERE session_id = NEW.id;
    IF arrived <> NEW.point_count THEN
        RAISE EXCEPTION 'session % arrived with % of its % points', NEW.id, arrived, NEW.point_count
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NULL;
END
$$;

CREATE CONSTRAINT TRIGGER sessions_points_complete AFTER INSERT ON sessions
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION vrc_points_complete();

-- ...and none comes later: a session whose points would outnumber its count
-- is refused at once.
CREATE FUNCTION vrc_points_counted() RETURNS trigger LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $$
BEGIN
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

-- The benches' role: insert and read, nothing more. Made where the running
-- role may create roles; otherwise a superuser makes it
-- (CREATE ROLE vrc_bench NOLOGIN) and runs the GRANT lines below.
DO $$
BEGIN
    BEGIN
        CREATE ROLE vrc_bench NOLOGIN;
    EXCEPTION
        WHEN duplicate_object THEN NULL;
        WHEN insufficient_privilege THEN
            RAISE NOTICE 'role vrc_bench not made: this role may not create roles';
    END;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vrc_bench') THEN
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO vrc_bench', current_schema());
        GRANT SELECT, INSERT ON sessions, points, withdrawals TO vrc_bench;
        GRANT SELECT ON lab_sessions, vrc_schema TO vrc_bench;
    END IF;
END
$$;

COMMIT;
