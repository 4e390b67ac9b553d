-- PostgreSQL's own part of the schema (after schema.sql, which is read with BLOB as BYTEA and
-- every text column in the "C" collation, so that lists sort as on SQLite: by character code).
--
-- Every statement may run again: a database made by an older server gets what it lacks at the
-- next start.
--
-- The trigram index of the stock search key (pg_trgm, a trusted extension the database's owner
-- may create). LIKE '%word%' uses it for words of three letters or more; PostgreSQL keeps it
-- current on every write.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX IF NOT EXISTS stoklar_arama_trgm ON stoklar USING gin (arama_anahtari gin_trgm_ops);
-- The list order with the search key beside it: a search for common words walks this index and
-- checks the key on it, reading only the rows that match, until it has the first page.
CREATE INDEX IF NOT EXISTS stoklar_sira_arama ON stoklar (durum DESC, finishkod) INCLUDE (stokno, arama_anahtari);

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
