-- SQLite's own part of the schema (after schema.sql): the trigram index of the stock search key.
-- stok_arama is an FTS5 table over stoklar.arama_anahtari (external content: it keeps only the
-- index), kept current by the triggers below on every insert, delete and change of a key. The
-- search asks it for the items holding every word of three letters or more, then checks the
-- words on the key itself. stok_arama_terimler lists the index's trigrams: a word of two letters
-- is in a key exactly when some trigram starts with it (a key always ends with a blank), so the
-- trigrams that start with it find its items too. stoklar_no_sira gives the list order of the
-- items the index found without reading their rows. Every statement may run again (a database
-- made by an older server gets what it lacks at the next start).
CREATE VIRTUAL TABLE IF NOT EXISTS stok_arama USING fts5(arama_anahtari, content='stoklar', content_rowid='stokno', tokenize='trigram case_sensitive 1');
CREATE TRIGGER IF NOT EXISTS stoklar_arama_ekle AFTER INSERT ON stoklar BEGIN INSERT INTO stok_arama (rowid, arama_anahtari) VALUES (new.stokno, new.arama_anahtari); END;
CREATE TRIGGER IF NOT EXISTS stoklar_arama_sil AFTER DELETE ON stoklar BEGIN INSERT INTO stok_arama (stok_arama, rowid, arama_anahtari) VALUES ('delete', old.stokno, old.arama_anahtari); END;
CREATE TRIGGER IF NOT EXISTS stoklar_arama_degis AFTER UPDATE OF stokno, arama_anahtari ON stoklar BEGIN INSERT INTO stok_arama (stok_arama, rowid, arama_anahtari) VALUES ('delete', old.stokno, old.arama_anahtari); INSERT INTO stok_arama (rowid, arama_anahtari) VALUES (new.stokno, new.arama_anahtari); END;
CREATE VIRTUAL TABLE IF NOT EXISTS stok_arama_terimler USING fts5vocab(stok_arama, 'row');
CREATE INDEX IF NOT EXISTS stoklar_no_sira ON stoklar (stokno, durum, finishkod);
