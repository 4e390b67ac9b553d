#pragma once
// The reference server's data store through Qt SQL: one connection per thread (a connection
// may only be used by the thread that opened it), SQLite in WAL mode with a busy time-out or
// PostgreSQL through QPSQL, the schema of schema.sql (and the search index and counters of
// schema_sqlite.sql / schema_postgresql.sql) created on first start, and one transaction per call.

#include "wire/error.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

struct DatabaseOptions {
    QString driver = QStringLiteral("QSQLITE"); // or QPSQL with the fields below
    QString path;                               // SQLite file, or the PostgreSQL database name
    // PostgreSQL: empty fields (and port -1) are left to libpq, which takes PGHOST, PGPORT,
    // PGUSER, PGPASSWORD (or ~/.pgpass) and its defaults. A host starting with '/' is the
    // folder of the server's unix socket.
    QString host, user, password;
    int port = -1;
    int busyTimeoutMs = 15000;
    int connectTimeoutS = 5; // PostgreSQL: an unreachable server fails the call instead of hanging
    // SQLite: the stock search sorts the items the trigram index finds when they are at most
    // this many; with more, the words are common and it walks the list order instead. 0: 20,000.
    // (PostgreSQL reads the list order block by block through its index and needs no choice.)
    int indexedSearchLimit = 0;

    // What --db names: a postgresql://user:password@host:port/dbname address (host may also be
    // given as ?host=/socket/folder; PGDATABASE names the database when the path is empty), or
    // the path of a SQLite file. Nothing, with the reason, for an address that cannot be read.
    static std::optional<DatabaseOptions> fromSpec(const QString& spec, QString* error);
    bool isPostgres() const { return driver == QLatin1String("QPSQL"); }
    // For messages: the file, or postgresql://user@host:port/dbname without the password.
    QString describe() const;
};

// A write that met another at the same rows (PostgreSQL's serialisation failure or deadlock):
// the transaction was rolled back and may run again.
class DbConflict : public wire::ServerError {
public:
    using wire::ServerError::ServerError;
};

// One thread's connection with the statements it has prepared (SQLite spends more time
// preparing a short statement than running it).
struct ThreadConnection {
    QSqlDatabase db;
    QHash<QString, QSqlQuery> statements;
};

// A query helper bound to one connection: every failure becomes a wire::ServerError, so that
// a handler never goes on after a statement that did not run.
class Sql {
public:
    // A helper of its own, keeping its statements only as long as it lives.
    explicit Sql(QSqlDatabase db);
    explicit Sql(ThreadConnection* tc)
        : db_(tc->db)
        , tc_(tc) {}
    QSqlDatabase& db() { return db_; }

    // Prepares (once per thread) and runs a statement with positional (?) values; the query is
    // on its first row only after next(). The answer shares the prepared statement: its rows
    // last until the same statement text runs again on this thread.
    QSqlQuery exec(const QString& sql, std::initializer_list<QVariant> values = {});
    QSqlQuery exec(const QString& sql, const QVariantList& values);
    // The first column of the first row, or `otherwise` when there is no row.
    QVariant scalar(const QString& sql, std::initializer_list<QVariant> values = {},
                    const QVariant& otherwise = {});
    // The next number of a series: on SQLite from the sayaclar table (inside the caller's
    // transaction, which holds the write lock), on PostgreSQL from the series' sequence, which
    // several processes share without waiting for each other's transactions.
    qint64 nextId(const QString& series);
    bool isPostgres() const { return db_.driverName() == QLatin1String("QPSQL"); }
    QString setting(const QString& name, const QString& otherwise = {});
    void setSetting(const QString& name, const QString& value);
    // Releases every statement's result (and the read locks they hold).
    void finishAll();

private:
    QSqlDatabase db_;
    ThreadConnection* tc_ = nullptr;
    std::shared_ptr<ThreadConnection> own_;
};

class Database {
public:
    explicit Database(DatabaseOptions o);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const DatabaseOptions& options() const { return options_; }
    bool isSqlite() const { return options_.driver == QLatin1String("QSQLITE"); }
    bool isPostgres() const { return options_.isPostgres(); }

    // The calling thread's connection, opened (and tuned) on first use. Raises ServerError when
    // the database cannot be opened.
    QSqlDatabase connection() { return threadConnection()->db; }
    // A query helper on the calling thread's connection, with its prepared statements.
    Sql sql() { return Sql(threadConnection()); }
    // Creates the schema when the database has none yet. Returns false with the reason.
    bool ensureSchema(QString* error);
    // True when the schema exists and the catalogue holds no item (a new or empty database).
    bool isEmpty();

    // Runs `work` as one transaction on this thread's connection: committed when it returns,
    // rolled back when it throws (the exception goes on). On SQLite writers take the write lock
    // at the start, so that two writers never deadlock on an upgrade. On PostgreSQL writers run
    // SERIALIZABLE: a write that meets another at the same rows is rolled back and run again
    // (`work` must therefore only change the database), and after the last try the caller gets
    // an error, never a success that was not applied. Readers see one snapshot (REPEATABLE
    // READ). A connection found broken is dropped, so that the next call opens a new one.
    enum class Mode { Read, Write };
    template <typename F> void transaction(Mode mode, F&& work) {
        run(mode, std::function<void(Sql&)>(std::ref(work)));
    }
    static constexpr int kMaxTries = 12;

    // The schema text (schema.sql), statements separated by ";" at the end of a line.
    static QString schemaText();
    // The statements of a schema text: comments out, one statement per ";" that ends a line
    // (outside $$-quoted function bodies).
    static QStringList statements(const QString& text);
    // The common schema as this database's dialect reads it, with its own part after it.
    QStringList schemaStatements() const;
    // PostgreSQL: the number series (sequences sayac_<series>) moved up to what the sayaclar
    // table says, after data was loaded with numbers of its own. Nothing on SQLite.
    void syncCounters(Sql& sql);
    // Runs `load`, which writes the catalogue in bulk, inside the caller's transaction. On
    // PostgreSQL the search table is then not kept item by item but written anew at the end.
    void loadStock(Sql& sql, const std::function<void()>& load);

private:
    ThreadConnection* threadConnection();
    void run(Mode mode, const std::function<void(Sql&)>& work);
    void begin(Sql& sql, Mode mode);
    void commit(Sql& sql);
    void rollback(Sql& sql) noexcept;
    // True when this thread's open connection still answers.
    bool alive();
    // Closes and forgets this thread's connection (the next use opens a new one).
    void dropConnection();
    // The parts a database made by an older server lacks (the search index).
    void upgradeSchema(Sql& sql);

    DatabaseOptions options_;
    QString prefix_; // connection names: prefix_ + thread number
    static std::atomic<int> instances_;
};

// A value as it is bound: a null text is stored as the empty text (every text column is NOT NULL).
QVariant bindable(const QVariant& v);

// A wire::ServerError for an SQL failure, without the statement's values (passwords travel in them).
wire::ServerError sqlError(const QSqlError& e);
