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

-- The history newest first, of one UUT or one customer, paged by (start,
-- id); each listed session's verdict from its points without reading them.
CREATE INDEX sessions_by_start ON sessions (started_utc, id);
CREATE INDEX sessions_by_uut ON sessions (uut_serial, started_utc, id);
CREATE INDEX sessions_by_customer ON sessions (customer, started_utc, id);
CREATE INDEX points_by_verdict ON points (session_id, struck, pass);

-- What guards the records, the same for a new server and an upgraded one.
\ir guards.sql

COMMIT;
