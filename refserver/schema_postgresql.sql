-- PostgreSQL's own part of the schema (after schema.sql, which is read with BLOB as BYTEA and
-- every text column in the "C" collation, so that lists sort as on SQLite: by character code).
--
-- The trigram index of the stock search key (pg_trgm, a trusted extension the database's owner
-- may create). LIKE '%word%' uses it for words of three letters or more; PostgreSQL keeps it
-- current on every write.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX stoklar_arama_trgm ON stoklar USING gin (arama_anahtari gin_trgm_ops);

-- The number series. sayaclar holds their starting values (the demo writes them there); the
-- numbers are handed out by these sequences, which several server processes share without
-- waiting for one another's transactions. A number taken by a call that was rolled back is
-- not used again (a gap, never a duplicate).
CREATE SEQUENCE sayac_sepet;
CREATE SEQUENCE sayac_siparis;
CREATE SEQUENCE sayac_stokhar;
CREATE SEQUENCE sayac_hareket;
CREATE SEQUENCE sayac_denetim;
CREATE SEQUENCE sayac_giden;
