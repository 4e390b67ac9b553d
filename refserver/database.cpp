/*
 * Opens and runs the server's database: SQLite from a file path, or PostgreSQL from a URL. Each
 * Database gets one connection per thread. DatabaseOptions::fromSpec turns the spec into options.
 * threadConnection opens or reuses the calling thread's connection and keeps it in a thread_local
 * list that closes it when the thread ends. Sql wraps a connection with a cache of prepared
 * statements keyed by their text. Database::run wraps a unit of work in BEGIN and COMMIT; it
 * retries after serialisation conflicts, and once on a connection the server had closed.
 * ensureSchema creates or upgrades the tables inside a write transaction.
 */
#include "database.h"

#include "schema_sql.h"

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <vector>

// Counts Database objects so each one names its connections with its own prefix.
std::atomic<int> Database::instances_{0};

namespace {

// Connections this thread opened; closed and removed when the thread ends, so that pool
// threads that expire leave no connection behind.
struct ThreadConnections {
    std::vector<std::pair<QString, std::unique_ptr<ThreadConnection>>> open;
    // Cached statements are cleared and the handle released before removeDatabase, because Qt
    // expects no QSqlQuery or QSqlDatabase to be using a connection it removes.
    ~ThreadConnections() {
        for (auto& [name, tc] : open) {
            tc->statements.clear();
            if (tc->db.isOpen()) tc->db.close();
            tc.reset();
            QSqlDatabase::removeDatabase(name);
        }
    }
};
thread_local ThreadConnections threadConnections;

std::atomic<int> threadCounter{0};
// Each thread takes a number on its first use, counting up from 1; a connection name joins the
// prefix and this number, such as "kolvera-db1-t3".
thread_local int threadNumber = ++threadCounter;

// SQLSTATEs after which the transaction may simply run again.
bool isConflict(const QSqlError& e) {
    const QString code = e.nativeErrorCode();
    // These are PostgreSQL's serialization_failure and deadlock_detected codes.
    return code == QLatin1String("40001") || code == QLatin1String("40P01");
}

// A statement that PostgreSQL cannot prepare (BEGIN, DDL): run as it is.
void execPlain(QSqlDatabase& db, const QString& statement) {
    QSqlQuery q(db);
    if (!q.exec(statement)) {
        const QSqlError e = q.lastError();
        // A conflict becomes DbConflict so that run may retry the whole transaction.
        if (isConflict(e)) throw DbConflict(sqlError(e).message());
        throw sqlError(e);
    }
}

const QString kLostConnection =
    QStringLiteral("Veritabanı bağlantısı kesildi; işlem tamamlanamadı. Lütfen biraz sonra yeniden deneyin.");

} // namespace

std::optional<DatabaseOptions> DatabaseOptions::fromSpec(const QString& spec, QString* error) {
    DatabaseOptions o;
    if (!spec.startsWith(QLatin1String("postgresql:")) && !spec.startsWith(QLatin1String("postgres:"))) {
        o.path = spec;
        return o;
    }
    const QUrl url(spec, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres"))) {
        if (error) *error = QStringLiteral("PostgreSQL adresi okunamadı: %1").arg(spec);
        return std::nullopt;
    }
    o.driver = QStringLiteral("QPSQL");
    o.host = url.host();
    // -1 means no port; the connection code only sets ports above 0.
    o.port = url.port(-1);
    o.user = url.userName();
    o.password = url.password();
    o.path = url.path().mid(1);
    const QUrlQuery query(url);
    // A host query item overrides the URL's host; it is how a socket directory such as
    // "/run/postgresql" is given.
    if (query.hasQueryItem(QStringLiteral("host")))
        o.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("port"))) {
        bool ok = false;
        o.port = query.queryItemValue(QStringLiteral("port")).toInt(&ok);
        if (!ok || o.port <= 0 || o.port > 65535) {
            if (error) *error = QStringLiteral("PostgreSQL adresinde kapı geçersiz: %1").arg(spec);
            return std::nullopt;
        }
    }
    // A path such as "/a/b" leaves "a/b" after the leading slash and is refused.
    if (o.path.contains(QLatin1Char('/'))) {
        if (error) *error = QStringLiteral("PostgreSQL adresinde veritabanı adı geçersiz: %1").arg(o.path);
        return std::nullopt;
    }
    // libpq reads PGDATABASE itself only when no name is given; QPSQL always gives one.
    if (o.path.isEmpty()) o.path = qEnvironmentVariable("PGDATABASE");
    if (o.path.isEmpty()) o.path = o.user.isEmpty() ? qEnvironmentVariable("PGUSER") : o.user;
    if (o.path.isEmpty()) {
        if (error) *error = QStringLiteral("PostgreSQL veritabanı adı verilmedi: %1").arg(spec);
        return std::nullopt;
    }
    return o;
}

// Builds a URL for messages; the password is left out, and a socket host goes into "?host="
// because it cannot stand in the authority.
QString DatabaseOptions::describe() const {
    if (!isPostgres()) return path;
    const bool socket = host.startsWith(QLatin1Char('/'));
    QString s = QStringLiteral("postgresql://");
    if (!user.isEmpty()) s += user + QLatin1Char('@');
    if (!socket) {
        s += host;
        if (port > 0) s += QLatin1Char(':') + QString::number(port);
    }
    s += QLatin1Char('/') + path;
    if (socket) {
        s += QStringLiteral("?host=") + host;
        if (port > 0) s += QStringLiteral("&port=") + QString::number(port);
    }
    return s;
}

QVariant bindable(const QVariant& v) {
    // A null QString is bound as an empty string rather than as SQL NULL.
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QString(QLatin1String(""));
    return v;
}

wire::ServerError sqlError(const QSqlError& e) {
    // Prefers the database server's own text to Qt's composed one.
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return wire::ServerError(QStringLiteral("Veritabanı hatası: %1").arg(text.trimmed()));
}

// An Sql built from a bare QSqlDatabase owns a fresh ThreadConnection, so its statement cache
// lives and dies with this Sql.
Sql::Sql(QSqlDatabase db)
    : db_(db)
    , own_(std::make_shared<ThreadConnection>()) {
    own_->db = std::move(db);
    tc_ = own_.get();
}

QSqlQuery Sql::exec(const QString& sql, std::initializer_list<QVariant> values) {
    return exec(sql, QVariantList(values));
}

QSqlQuery Sql::exec(const QString& sql, const QVariantList& values) {
    // Statements are cached by their exact text, so a text built with different literals is
    // prepared anew each time.
    auto it = tc_->statements.find(sql);
    if (it == tc_->statements.end()) {
        QSqlQuery fresh(db_);
        // On PostgreSQL a whole result is fetched at once: a handler may run other statements
        // while it still reads one.
        fresh.setForwardOnly(!isPostgres());
        // A statement that fails to prepare throws a plain ServerError and is never cached.
        if (!fresh.prepare(sql)) throw sqlError(fresh.lastError());
        it = tc_->statements.insert(sql, std::move(fresh));
    }
    QSqlQuery& q = it.value();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, bindable(values[i]));
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        // finish releases the failed execution so the cached statement can run again.
        q.finish();
        if (isConflict(e)) throw DbConflict(sqlError(e).message());
        throw sqlError(e);
    }
    // A copy shares the prepared statement and its result (which is the point here).
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return q;
    QT_WARNING_POP
}

// Releases the open results of every cached statement; commit and rollback call this before ending
// the transaction.
void Sql::finishAll() {
    for (QSqlQuery& q : tc_->statements)
        q.finish();
}

// Answers the first column of the first row, or `otherwise` when there is no row, and releases the
// result at once.
QVariant Sql::scalar(const QString& sql, std::initializer_list<QVariant> values, const QVariant& otherwise) {
    QSqlQuery q = exec(sql, values);
    const QVariant v = q.next() ? q.value(0) : otherwise;
    q.finish();
    return v;
}

// PostgreSQL draws from the sequence "sayac_" + series. SQLite counts in sayaclar and inserts 1 on
// first use, so calls answer 1, 2, 3 and so on.
qint64 Sql::nextId(const QString& series) {
    if (isPostgres())
        return scalar(QStringLiteral("SELECT nextval(('sayac_' || ?)::regclass)"), {series}).toLongLong();
    QSqlQuery q = exec(QStringLiteral("UPDATE sayaclar SET deger = deger + 1 WHERE ad = ?"), {series});
    if (q.numRowsAffected() == 0)
        exec(QStringLiteral("INSERT INTO sayaclar (ad, deger) VALUES (?, 1)"), {series});
    return scalar(QStringLiteral("SELECT deger FROM sayaclar WHERE ad = ?"), {series}).toLongLong();
}

QString Sql::setting(const QString& name, const QString& otherwise) {
    const QVariant v = scalar(QStringLiteral("SELECT deger FROM ayarlar WHERE ad = ?"), {name});
    return v.isValid() ? v.toString() : otherwise;
}

// An update that hits no row becomes an insert of a new setting.
void Sql::setSetting(const QString& name, const QString& value) {
    QSqlQuery q = exec(QStringLiteral("UPDATE ayarlar SET deger = ? WHERE ad = ?"), {value, name});
    if (q.numRowsAffected() == 0)
        exec(QStringLiteral("INSERT INTO ayarlar (ad, deger) VALUES (?, ?)"), {name, value});
}

Database::Database(DatabaseOptions o)
    : options_(std::move(o))
    , prefix_(QStringLiteral("kolvera-db%1-t").arg(++instances_)) {}

// Only the calling thread's connection can be closed from here.
Database::~Database() {
    // The connections of other threads close when those threads end.
    dropConnection();
}

// Reuses this thread's connection for this Database when it is already open; otherwise opens and
// configures a new one and registers it.
ThreadConnection* Database::threadConnection() {
    const QString name = prefix_ + QString::number(threadNumber);
    for (auto& [n, tc] : threadConnections.open)
        if (n == name) return tc.get();
    auto tc = std::make_unique<ThreadConnection>();
    tc->db = QSqlDatabase::addDatabase(options_.driver, name);
    QSqlDatabase& db = tc->db;
    db.setDatabaseName(options_.path);
    if (isPostgres()) {
        if (!options_.host.isEmpty()) db.setHostName(options_.host);
        if (options_.port > 0) db.setPort(options_.port);
        if (!options_.user.isEmpty()) db.setUserName(options_.user);
        if (!options_.password.isEmpty()) db.setPassword(options_.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=kolvera-sunucu")
                                 .arg(options_.connectTimeoutS));
    } else {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options_.busyTimeoutMs));
    }
    // A failed open removes the connection name before throwing, so the next call tries afresh.
    if (!db.open()) {
        const QString why = db.lastError().text().trimmed();
        tc.reset(); // the last handle of the connection, before it is removed
        QSqlDatabase::removeDatabase(name);
        if (isPostgres())
            throw wire::ServerError(
                QStringLiteral("Veritabanına bağlanılamıyor (%1): %2").arg(options_.describe(), why));
        throw wire::ServerError(QStringLiteral("Veritabanı açılamadı: %1").arg(why));
    }
    if (isSqlite()) {
        Sql s(db);
        s.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(options_.busyTimeoutMs));
        s.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        s.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    threadConnections.open.emplace_back(name, std::move(tc));
    return threadConnections.open.back().second.get();
}

// Probes with SELECT 1 on the thread's existing connection; a thread with no connection answers
// false.
bool Database::alive() {
    const QString name = prefix_ + QString::number(threadNumber);
    for (auto& [n, tc] : threadConnections.open) {
        if (n != name) continue;
        QSqlQuery q(tc->db);
        return q.exec(QStringLiteral("SELECT 1")) && q.next();
    }
    return false;
}

// Closes and removes only this thread's connection for this Database; nothing happens when there
// is none.
void Database::dropConnection() {
    const QString name = prefix_ + QString::number(threadNumber);
    auto& open = threadConnections.open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->first != name) continue;
        it->second->statements.clear();
        it->second->db.close();
        open.erase(it);
        QSqlDatabase::removeDatabase(name);
        return;
    }
}

QString Database::schemaText() {
    return QString::fromUtf8(kSchemaSql);
}

// Splits a script at lines whose last character is ';', except inside $$ bodies. A line with an
// odd number of "$$" toggles the body, so "AS $$ BEGIN" enters one and "$$ LANGUAGE plpgsql;"
// leaves it and ends the statement. Lines starting with "--" are dropped whole.
QStringList Database::statements(const QString& text) {
    QStringList out;
    QString current;
    bool inBody = false; // inside a $$-quoted function body, whose lines end in ';' too
    auto finish = [&] {
        QString t = current.trimmed();
        if (t.endsWith(QLatin1Char(';'))) t.chop(1);
        if (!t.isEmpty()) out << t;
        current.clear();
    };
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        if (l.trimmed().startsWith(QLatin1String("--"))) continue;
        current += l + QLatin1Char('\n');
        if (l.count(QStringLiteral("$$")) % 2 == 1) inBody = !inBody;
        if (!inBody && l.endsWith(QLatin1Char(';'))) finish();
    }
    finish();
    return out;
}

// SQLite takes the common script plus its own. PostgreSQL first rewrites the common script, so
// "adi VARCHAR(50) NOT NULL" becomes "adi VARCHAR(50) COLLATE "C" NOT NULL", then adds its own.
QStringList Database::schemaStatements() const {
    QString common = schemaText();
    if (!isPostgres()) return statements(common) + statements(QString::fromUtf8(kSchemaSqliteSql));
    // Byte order for every text, as SQLite compares them; BYTEA for BLOB.
    common.replace(QStringLiteral(" BLOB "), QStringLiteral(" BYTEA "));
    common.replace(QRegularExpression(QStringLiteral(R"(\b(VARCHAR\(\d+\)|TEXT) NOT NULL)")),
                   QStringLiteral(R"(\1 COLLATE "C" NOT NULL)"));
    return statements(common) + statements(QString::fromUtf8(kSchemaPostgresqlSql));
}

bool Database::ensureSchema(QString* error) {
    try {
        transaction(Mode::Write, [&](Sql& sql) {
            // Several processes may start on one new database at once: one creates, the
            // others wait for it and find the tables.
            if (isPostgres()) {
                // A transaction-level advisory lock, released at commit, lets only one starting
                // process through at a time.
                execPlain(sql.db(), QStringLiteral("SELECT pg_advisory_xact_lock(7150417)"));
                // "already exists, skipping" and the like are no news on every start.
                execPlain(sql.db(), QStringLiteral("SET LOCAL client_min_messages = warning"));
            }
            QSqlQuery probe(sql.db());
            // Tables count as present when sayaclar exists; then only the upgrade runs, otherwise
            // the whole schema is created.
            const bool exists =
                isPostgres() ? probe.exec(QStringLiteral("SELECT to_regclass('sayaclar') IS NOT NULL")) &&
                                   probe.next() && probe.value(0).toBool()
                             : sql.db().tables().contains(QStringLiteral("sayaclar"));
            probe.finish();
            if (exists) {
                upgradeSchema(sql);
                return;
            }
            for (const QString& st : schemaStatements())
                execPlain(sql.db(), st);
        });
        return true;
    } catch (const wire::Error& e) {
        // Any failure, including one from inside the transaction, is reported through `error` and
        // answers false.
        if (error) *error = e.message();
        return false;
    }
}

// Runs on every start against tables that already exist, re-running the dialect's own script.
void Database::upgradeSchema(Sql& sql) {
    QSqlQuery q(sql.db());
    if (isPostgres()) {
        for (const QString& st : statements(QString::fromUtf8(kSchemaPostgresqlSql)))
            execPlain(sql.db(), st);
        return;
    }
    const bool index = sql.db().tables().contains(QStringLiteral("stok_arama"));
    for (const QString& st : statements(QString::fromUtf8(kSchemaSqliteSql)))
        execPlain(sql.db(), st);
    // When stok_arama did not exist before this upgrade, the 'rebuild' insert fills the new index
    // from rows already stored.
    if (!index) execPlain(sql.db(), QStringLiteral("INSERT INTO stok_arama (stok_arama) VALUES ('rebuild')"));
}

void Database::syncCounters(Sql& sql) {
    if (!isPostgres()) return;
    // Sets each existing sequence from its sayaclar row. With deger 41 the next nextval answers
    // 42; with deger 0 setval(1, false) makes it answer 1.
    execPlain(sql.db(),
              QStringLiteral("SELECT setval(('sayac_' || ad)::regclass, GREATEST(deger, 1), deger > 0) "
                             "FROM sayaclar WHERE to_regclass('sayac_' || ad) IS NOT NULL"));
}

void Database::loadStock(Sql& sql, const std::function<void()>& load) {
    if (!isPostgres()) {
        load();
        return;
    }
    // The search trigger is off during the load, and the index is rebuilt once afterwards.
    execPlain(sql.db(), QStringLiteral("ALTER TABLE stoklar DISABLE TRIGGER stoklar_arama"));
    load();
    // Open results are released first, because PostgreSQL refuses ALTER TABLE on a table that
    // queries of the same session still use.
    sql.finishAll();
    execPlain(sql.db(), QStringLiteral("ALTER TABLE stoklar ENABLE TRIGGER stoklar_arama"));
    execPlain(sql.db(), QStringLiteral("SELECT stok_arama_yenile()"));
}

bool Database::isEmpty() {
    bool empty = true;
    transaction(Mode::Read, [&](Sql& s) {
        empty = s.scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar")).toLongLong() == 0;
    });
    return empty;
}

void Database::run(Mode mode, const std::function<void(Sql&)>& work) {
    bool reopened = false;
    for (int attempt = 1;; ++attempt) {
        enum { Done, Conflict, Reopen, Broken } outcome = Done;
        bool committing = false;
        {
            Sql sql = this->sql();
            try {
                bool started = true;
                try {
                    begin(sql, mode);
                } catch (const wire::Error&) {
                    // A connection the database closed (it restarted, or dropped idle clients)
                    // fails at the first statement, before anything was done: a new one may
                    // simply go on.
                    if (!isPostgres() || reopened || alive()) throw;
                    started = false;
                    outcome = Reopen;
                }
                if (started) {
                    work(sql);
                    committing = true; // a failed commit ends the transaction itself
                    commit(sql);
                    return;
                }
            } catch (const DbConflict&) {
                // After a failed commit the transaction has already ended, so rollback is skipped.
                if (!committing) rollback(sql);
                // After kMaxTries conflicts the caller gets a message asking to try again.
                if (attempt >= kMaxTries)
                    throw wire::ServerError(
                        QStringLiteral("İşlem aynı anda yapılan başka işlemlerle çakıştı ve kaydedilmedi; "
                                       "lütfen yeniden deneyin."));
                outcome = Conflict;
            } catch (...) {
                if (!committing) rollback(sql);
                // Any other failure is rethrown unless a PostgreSQL connection has died; then the
                // work is not rerun and the lost-connection message goes out.
                if (!isPostgres() || alive()) throw;
                outcome = Broken;
            }
        }
        if (outcome == Reopen) {
            dropConnection();
            reopened = true;
            // A reopen does not use up a try.
            --attempt;
        } else if (outcome == Broken) {
            dropConnection();
            throw wire::ServerError(kLostConnection);
        } else if (outcome == Conflict) {
            // A short, growing, random wait, so that the two do not meet again at once.
            QThread::usleep(QRandomGenerator::global()->bounded(200, 2000) * std::min(attempt, 5));
        }
    }
}

void Database::begin(Sql& sql, Mode mode) {
    if (isSqlite()) {
        // A write takes SQLite's write lock at BEGIN, before any work is done.
        sql.exec(mode == Mode::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        return;
    }
    // Writes run SERIALIZABLE and reads REPEATABLE READ, which is why conflicts can surface at any
    // statement or at COMMIT.
    execPlain(sql.db(), mode == Mode::Write ? QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE")
                                            : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
}

void Database::commit(Sql& sql) {
    sql.finishAll();
    if (isSqlite()) {
        try {
            // A failed SQLite COMMIT is rolled back explicitly before the error goes on.
            sql.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            rollback(sql);
            throw;
        }
        return;
    }
    // A commit that fails (a serialisation failure found at the end) leaves nothing applied.
    execPlain(sql.db(), QStringLiteral("COMMIT"));
}

void Database::rollback(Sql& sql) noexcept {
    sql.finishAll();
    QSqlQuery q(sql.db());
    // Errors from ROLLBACK are ignored, so this may be called in any state.
    q.exec(QStringLiteral("ROLLBACK"));
}
