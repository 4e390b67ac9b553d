-- PostgreSQL's own part of the schema (after schema.sql, which is read with BLOB as BYTEA and
-- every text column in the "C" collation, so that lists sort as on SQLite: by character code).
--
-- Every statement may run again: a database made by an older server gets what it lacks at the
-- next start.
--
-- The stock search. stok_arama is a narrow copy of the catalogue's search columns, kept current
-- by the trigger below on every insert, delete and change of an item's key, state or code. Its
-- rows carry a block number: the items in list order (highest state first, then by code), cut
-- into blocks of consecutive items when the table was last rebuilt (stok_arama_yenile). An item
-- written since then has block -1: its place is only known from its state and code. A rebuild
-- writes the rows in list order, so that a block's rows lie together on disk.
--
-- The index holds, for every item, the characters, pairs and triples of characters of its key
-- (none with a blank: search words have none) and the tag of its block. A word of up to three
-- characters is in a key exactly when the key's terms hold it; a longer word needs all of its
-- triples, and the key itself is then checked. The block tags let a search for common words read
-- the first blocks only.
DROP INDEX IF EXISTS stoklar_arama_trgm;
DROP INDEX IF EXISTS stoklar_sira_arama;
CREATE TABLE IF NOT EXISTS stok_arama (
    stokno INTEGER NOT NULL PRIMARY KEY,
    durum INTEGER NOT NULL,
    finishkod VARCHAR(30) COLLATE "C" NOT NULL,
    anahtar VARCHAR(600) COLLATE "C" NOT NULL,
    blok INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS stok_arama_blok ON stok_arama (blok);

-- The terms of a key in the block `blok`: each character, each pair and each triple without a
-- blank, and '#BLK' followed by the block number (longer than any term, so never one of them).
-- The index holds what this gave when its rows were written: a different body needs a rebuild.
CREATE OR REPLACE FUNCTION stok_arama_terimler(anahtar TEXT, blok INTEGER) RETURNS TEXT[]
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT ARRAY['#BLK' || blok] || array_agg(a) || array_agg(a || b) FILTER (WHERE b <> ' ')
       || array_agg(a || b || c) FILTER (WHERE b <> ' ' AND c <> ' ')
FROM unnest(string_to_array(anahtar, NULL), string_to_array(substr(anahtar, 2), NULL),
            string_to_array(substr(anahtar, 3), NULL)) AS t(a, b, c)
WHERE a <> ' '
$$;

-- Keeps stok_arama current. An item keeps its block while its state and code stay (a new key
-- does not move it in the list); otherwise it is out of place until the next rebuild.
CREATE OR REPLACE FUNCTION stok_arama_yaz() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    b INTEGER;
BEGIN
    IF TG_OP <> 'INSERT' THEN
        DELETE FROM stok_arama WHERE stokno = OLD.stokno RETURNING blok INTO b;
        IF TG_OP = 'DELETE' THEN
            RETURN NULL;
        END IF;
        IF NEW.durum <> OLD.durum OR NEW.finishkod <> OLD.finishkod THEN
            b := NULL;
        END IF;
    END IF;
    INSERT INTO stok_arama (stokno, durum, finishkod, anahtar, blok)
    VALUES (NEW.stokno, NEW.durum, NEW.finishkod, NEW.arama_anahtari, COALESCE(b, -1));
    RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER stoklar_arama AFTER INSERT OR DELETE OR UPDATE OF stokno, durum, finishkod, arama_anahtari
ON stoklar FOR EACH ROW EXECUTE FUNCTION stok_arama_yaz();

-- Writes stok_arama again from the catalogue in list order, in blocks of `boy` items, and
-- builds its index anew (at once, which is much faster than item by item). Writers of the
-- catalogue wait until the calling transaction ends; searches see the old table until then.
CREATE OR REPLACE FUNCTION stok_arama_yenile(boy INTEGER DEFAULT 2048) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    LOCK TABLE stoklar IN SHARE MODE;
    PERFORM set_config('maintenance_work_mem', '256MB', true);
    DROP INDEX IF EXISTS stok_arama_gin;
    TRUNCATE stok_arama;
    INSERT INTO stok_arama (stokno, durum, finishkod, anahtar, blok)
    SELECT stokno, durum, finishkod, arama_anahtari,
           (row_number() OVER (ORDER BY durum DESC, finishkod) - 1) / GREATEST(boy, 1)
    FROM stoklar ORDER BY durum DESC, finishkod;
    -- Searches only read it: no pending list to go through on every search.
    CREATE INDEX stok_arama_gin ON stok_arama USING gin (stok_arama_terimler(anahtar, blok))
        WITH (fastupdate = off);
    ANALYZE stok_arama;
END
$$;

-- The first `sayfa` items in list order whose key holds every word, by number: `terimler` the
-- terms every one of them holds (the words of up to three characters, the triples of longer
-- ones), `sozcukler` the longer words, then checked on the key. It reads the first block with
-- the items out of place (block -1). When none of the first block matched, it reads every match
-- if there are at most `sayfa` of them. Otherwise the words are common, and it reads the following
-- blocks, as many as the matches so far promise for the rest of the page (a quarter more; twice
-- as many as read while none matched; at most 16 at once, as a word may be rare at the start of
-- the list and common further on), until `sayfa` items in place are found: every item of a later
-- block comes after them in the list. Only the index is used, and no worker processes.
CREATE OR REPLACE FUNCTION stok_arama_bul(terimler TEXT[], sozcukler TEXT[], sayfa INTEGER) RETURNS INTEGER[]
LANGUAGE plpgsql STABLE SET enable_seqscan = off SET max_parallel_workers_per_gather = 0 AS $$
DECLARE
    desenler TEXT[] := ARRAY(SELECT '%' || replace(replace(replace(w, '\', '\\'), '%', '\%'), '_', '\_') || '%'
                             FROM unnest(sozcukler) AS w);
    nolar INTEGER[];
    durumlar INTEGER[];
    kodlar TEXT[];
    a INTEGER[];
    b INTEGER[];
    c TEXT[];
    k INTEGER;
    yerinde INTEGER;
    ilk INTEGER := 1;
    son INTEGER;
    enson INTEGER;
    n INTEGER;
    etiketler TEXT[];
BEGIN
    SELECT array_agg(stokno), array_agg(durum), array_agg(finishkod), COUNT(*) FILTER (WHERE blok >= 0)
    INTO nolar, durumlar, kodlar, yerinde FROM stok_arama
    WHERE stok_arama_terimler(anahtar, blok) @> terimler
      AND stok_arama_terimler(anahtar, blok) && ARRAY['#BLK-1', '#BLK0']
      AND anahtar LIKE ALL (desenler);
    IF yerinde = 0 THEN
        SELECT array_agg(stokno), array_agg(durum), array_agg(finishkod), COUNT(*) INTO a, b, c, k
        FROM (SELECT stokno, durum, finishkod FROM stok_arama
              WHERE stok_arama_terimler(anahtar, blok) @> terimler AND anahtar LIKE ALL (desenler)
              LIMIT sayfa + 1) AS t;
        IF k <= sayfa THEN
            nolar := a;
            durumlar := b;
            kodlar := c;
            yerinde := sayfa;
        ELSE
            SELECT MAX(blok) INTO enson FROM stok_arama;
        END IF;
    ELSIF yerinde < sayfa THEN
        SELECT MAX(blok) INTO enson FROM stok_arama;
    END IF;
    WHILE yerinde < sayfa AND ilk <= enson LOOP
        n := CASE WHEN yerinde > 0 THEN ceil((sayfa - yerinde) * ilk * 1.25 / yerinde) ELSE ilk END;
        son := LEAST(ilk + LEAST(GREATEST(n, 1), 16) - 1, enson);
        etiketler := ARRAY(SELECT '#BLK' || g FROM generate_series(ilk, son) AS g);
        SELECT array_agg(stokno), array_agg(durum), array_agg(finishkod), COUNT(*) INTO a, b, c, k
        FROM stok_arama
        WHERE stok_arama_terimler(anahtar, blok) @> terimler
          AND stok_arama_terimler(anahtar, blok) && etiketler
          AND anahtar LIKE ALL (desenler);
        nolar := nolar || a;
        durumlar := durumlar || b;
        kodlar := kodlar || c;
        yerinde := yerinde + k;
        ilk := son + 1;
    END LOOP;
    RETURN (SELECT (array_agg(s ORDER BY d DESC, f COLLATE "C"))[1:sayfa] FROM unnest(nolar, durumlar, kodlar) AS t(s, d, f));
END
$$;

-- Built when missing (a new database, or one made by an older server), and again when many
-- items are out of place (a catalogue loaded or changed in bulk by other means).
DO $$
BEGIN
    IF to_regclass('stok_arama_gin') IS NULL
       OR (SELECT COUNT(*) FROM stok_arama WHERE blok < 0) > GREATEST(4096, (SELECT COUNT(*) FROM stok_arama) / 10) THEN
        PERFORM stok_arama_yenile();
    END IF;
END
$$;

-- The number series. sayaclar holds their starting values (the demo writes them there); the
-- numbers are handed out by these sequences, which several server processes share without
-- waiting for one another's transactions. A number taken by a call that was rolled back is
-- not used again (a gap, never a duplicate).
CREATE SEQUENCE IF NOT EXISTS sayac_sepet;
CREATE SEQUENCE IF NOT EXISTS sayac_siparis;
CREATE SEQUENCE IF NOT EXISTS sayac_stokhar;
CREATE SEQUENCE IF NOT EXISTS sayac_hareket;
CREATE SEQUENCE IF NOT EXISTS sayac_denetim;
CREATE SEQUENCE IF NOT EXISTS sayac_giden;
