-- SQLite's own part of the schema (after schema.sql): the trigram index of the stock search key.
-- stok_arama is an FTS5 table over stoklar.arama_anahtari (external content: it keeps only the
-- index), kept current by the triggers below on every insert, delete and change of a key. The
-- search asks it for the items holding every word of three letters or more, then checks the
-- words on the key itself.
CREATE VIRTUAL TABLE stok_arama USING fts5(arama_anahtari, content='stoklar', content_rowid='stokno', tokenize='trigram case_sensitive 1');
CREATE TRIGGER stoklar_arama_ekle AFTER INSERT ON stoklar BEGIN INSERT INTO stok_arama (rowid, arama_anahtari) VALUES (new.stokno, new.arama_anahtari); END;
CREATE TRIGGER stoklar_arama_sil AFTER DELETE ON stoklar BEGIN INSERT INTO stok_arama (stok_arama, rowid, arama_anahtari) VALUES ('delete', old.stokno, old.arama_anahtari); END;
CREATE TRIGGER stoklar_arama_degis AFTER UPDATE OF stokno, arama_anahtari ON stoklar BEGIN INSERT INTO stok_arama (stok_arama, rowid, arama_anahtari) VALUES ('delete', old.stokno, old.arama_anahtari); INSERT INTO stok_arama (rowid, arama_anahtari) VALUES (new.stokno, new.arama_anahtari); END;
