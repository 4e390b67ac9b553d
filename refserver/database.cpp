#include "database.h"

#include "schema_sql.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <memory>
#include <vector>

std::atomic<int> Database::instances_{0};

namespace {

// Connections this thread opened; closed and removed when the thread ends, so that pool
// threads that expire leave no connection behind.
struct ThreadConnections {
    std::vector<std::pair<QString, std::unique_ptr<ThreadConnection>>> open;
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
thread_local int threadNumber = ++threadCounter;

} // namespace

QVariant bindable(const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QString(QLatin1String(""));
    return v;
}

wire::ServerError sqlError(const QSqlError& e) {
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return wire::ServerError(QStringLiteral("Veritabanı hatası: %1").arg(text.trimmed()));
}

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
    auto it = tc_->statements.find(sql);
    if (it == tc_->statements.end()) {
        QSqlQuery fresh(db_);
        fresh.setForwardOnly(true);
        if (!fresh.prepare(sql)) throw sqlError(fresh.lastError());
        it = tc_->statements.insert(sql, std::move(fresh));
    }
    QSqlQuery& q = it.value();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, bindable(values[i]));
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        throw sqlError(e);
    }
    // A copy shares the prepared statement and its result (which is the point here).
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return q;
    QT_WARNING_POP
}

void Sql::finishAll() {
    for (QSqlQuery& q : tc_->statements)
        q.finish();
}

QVariant Sql::scalar(const QString& sql, std::initializer_list<QVariant> values, const QVariant& otherwise) {
    QSqlQuery q = exec(sql, values);
    const QVariant v = q.next() ? q.value(0) : otherwise;
    q.finish();
    return v;
}

qint64 Sql::nextId(const QString& series) {
    QSqlQuery q = exec(QStringLiteral("UPDATE sayaclar SET deger = deger + 1 WHERE ad = ?"), {series});
    if (q.numRowsAffected() == 0)
        exec(QStringLiteral("INSERT INTO sayaclar (ad, deger) VALUES (?, 1)"), {series});
    return scalar(QStringLiteral("SELECT deger FROM sayaclar WHERE ad = ?"), {series}).toLongLong();
}

QString Sql::setting(const QString& name, const QString& otherwise) {
    const QVariant v = scalar(QStringLiteral("SELECT deger FROM ayarlar WHERE ad = ?"), {name});
    return v.isValid() ? v.toString() : otherwise;
}

void Sql::setSetting(const QString& name, const QString& value) {
    QSqlQuery q = exec(QStringLiteral("UPDATE ayarlar SET deger = ? WHERE ad = ?"), {value, name});
    if (q.numRowsAffected() == 0)
        exec(QStringLiteral("INSERT INTO ayarlar (ad, deger) VALUES (?, ?)"), {name, value});
}

Database::Database(DatabaseOptions o)
    : options_(std::move(o))
    , prefix_(QStringLiteral("kolvera-db%1-t").arg(++instances_)) {}

Database::~Database() = default;

ThreadConnection* Database::threadConnection() {
    const QString name = prefix_ + QString::number(threadNumber);
    for (auto& [n, tc] : threadConnections.open)
        if (n == name) return tc.get();
    auto tc = std::make_unique<ThreadConnection>();
    tc->db = QSqlDatabase::addDatabase(options_.driver, name);
    QSqlDatabase& db = tc->db;
    db.setDatabaseName(options_.path);
    if (!isSqlite()) {
        db.setHostName(options_.host);
        db.setPort(options_.port);
        db.setUserName(options_.user);
        db.setPassword(options_.password);
    } else {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options_.busyTimeoutMs));
    }
    if (!db.open()) {
        const QString why = db.lastError().text();
        tc.reset();
        QSqlDatabase::removeDatabase(name);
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

QString Database::schemaText() {
    return QString::fromUtf8(kSchemaSql);
}

bool Database::ensureSchema(QString* error) {
    try {
        QSqlDatabase db = connection();
        if (db.tables().contains(QStringLiteral("sayaclar"))) return true;
        QString text = schemaText();
        if (options_.driver == QLatin1String("QPSQL"))
            text.replace(QStringLiteral(" BLOB "), QStringLiteral(" BYTEA "));
        // Comments out, then one statement per ";" that ends a line.
        QStringList lines;
        for (const QString& l : text.split(QLatin1Char('\n')))
            if (!l.trimmed().startsWith(QLatin1String("--"))) lines << l;
        const QStringList statements = lines.join(QLatin1Char('\n')).split(QStringLiteral(";\n"));
        transaction(Mode::Write, [&](Sql& sql) {
            for (const QString& st : statements)
                if (!st.trimmed().isEmpty())
                    sql.exec(st.trimmed().chopped(st.trimmed().endsWith(QLatin1Char(';'))));
        });
        return true;
    } catch (const wire::Error& e) {
        if (error) *error = e.message();
        return false;
    }
}

bool Database::isEmpty() {
    Sql s(connection());
    if (!s.db().tables().contains(QStringLiteral("stoklar"))) return true;
    return s.scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar")).toLongLong() == 0;
}

void Database::begin(Sql& sql, Mode mode) {
    if (isSqlite()) {
        sql.exec(mode == Mode::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } else if (!sql.db().transaction()) {
        throw sqlError(sql.db().lastError());
    }
}

void Database::commit(Sql& sql) {
    sql.finishAll();
    if (isSqlite()) {
        try {
            sql.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            rollback(sql);
            throw;
        }
    } else if (!sql.db().commit()) {
        const QSqlError e = sql.db().lastError();
        rollback(sql);
        throw sqlError(e);
    }
}

void Database::rollback(Sql& sql) noexcept {
    sql.finishAll();
    if (isSqlite()) {
        QSqlQuery q(sql.db());
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        sql.db().rollback();
    }
}
