#pragma once
// The reference server's data store through Qt SQL: one connection per thread (a connection
// may only be used by the thread that opened it), SQLite in WAL mode with a busy time-out,
// the schema of schema.sql created on first start, and one transaction per call.

#include "wire/error.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <atomic>
#include <initializer_list>
#include <memory>

struct DatabaseOptions {
    QString driver = QStringLiteral("QSQLITE"); // or QPSQL with the fields below
    QString path;                               // SQLite file, or the PostgreSQL database name
    QString host, user, password;
    int port = 5432;
    int busyTimeoutMs = 15000;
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
    // The next number of a series in the sayaclar table (inside the caller's transaction).
    qint64 nextId(const QString& series);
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
    // rolled back when it throws (the exception goes on). Writers take the write lock at the
    // start, so that two writers never deadlock on an upgrade.
    enum class Mode { Read, Write };
    template <typename F> void transaction(Mode mode, F&& work) {
        Sql sql = this->sql();
        begin(sql, mode);
        try {
            work(sql);
        } catch (...) {
            rollback(sql);
            throw;
        }
        commit(sql);
    }

    // The schema text (schema.sql), statements separated by ";" at the end of a line.
    static QString schemaText();

private:
    ThreadConnection* threadConnection();
    void begin(Sql& sql, Mode mode);
    void commit(Sql& sql);
    void rollback(Sql& sql) noexcept;

    DatabaseOptions options_;
    QString prefix_; // connection names: prefix_ + thread number
    static std::atomic<int> instances_;
};

// A value as it is bound: a null text is stored as the empty text (every text column is NOT NULL).
QVariant bindable(const QVariant& v);

// A wire::ServerError for an SQL failure, without the statement's values (passwords travel in them).
wire::ServerError sqlError(const QSqlError& e);
