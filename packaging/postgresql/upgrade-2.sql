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

-- Version 1's guards that version 2 does otherwise (guards.sql).
DROP TRIGGER withdrawals_of_finished ON withdrawals;
DROP FUNCTION vrc_withdrawal_of_finished();
DROP TRIGGER sessions_points_complete ON sessions;
DROP FUNCTION vrc_points_complete();

UPDATE vrc_schema SET version = 2;

-- What guards the records, the same for a new server and an upgraded one.
\ir guards.sql

COMMIT;
