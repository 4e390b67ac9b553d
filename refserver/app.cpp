/*
 * Sets up the server's remote methods and the checks and helpers their handlers share. AppContext
 * extends the server context with settings and a database, and registers every method group on its
 * dispatcher. addRead and addWrite run authorise and then the handler inside one database
 * transaction of the chosen mode. addPlain runs both on a plain Sql handle and finishes it however
 * the call ends. Handlers reach the AppContext through appOf and use the customer checks,
 * servedCustomers and audit on the same Sql.
 */
#include "app.h"

#include "auth.h"
#include "handlers.h"

// Registration runs in the constructor, so every AppContext has all method groups on its
// dispatcher once it is built.
AppContext::AppContext(ServerOptions o, DatabaseOptions dbo, AppSettings s)
    : ServerContext(std::move(o))
    , settings(std::move(s))
    , db(std::move(dbo)) {
    registerKolveraMethods(dispatcher);
}

void registerKolveraMethods(Dispatcher& d) {
    registerSessionMethods(d);
    registerStockMethods(d);
    registerBasketMethods(d);
    registerOrderMethods(d);
    registerAccountMethods(d);
    registerConsoleMethods(d);
    registerContentMethods(d);
    registerFileMethods(d);
}

// The call's context must really be an AppContext, because static_cast does not check the type.
AppContext& appOf(ServerCall& c) {
    return static_cast<AppContext&>(*c.context);
}

namespace {
// authorise shares the handler's transaction, so a failed authorisation throws out of
// transaction() before the handler runs.
void addTx(Dispatcher& d, const char* name, Database::Mode mode, DbHandler h) {
    d.add(name, [mode, h = std::move(h)](ServerCall& c) {
        appOf(c).db.transaction(mode, [&](Sql& sql) {
            authorise(c, sql);
            h(c, sql);
        });
    });
}
} // namespace

void addRead(Dispatcher& d, const char* name, DbHandler h) {
    addTx(d, name, Database::Mode::Read, std::move(h));
}
void addWrite(Dispatcher& d, const char* name, DbHandler h) {
    addTx(d, name, Database::Mode::Write, std::move(h));
}

// Three checks run in order, and each failure throws a ServerError. A session record must be
// present, the user row must exist with aktif equal to 1, and the record's computer id must map to
// this same user. A computer with no row fails the same way as a mismatched one.
Caller authenticate(Sql& sql, const TSonucBilgisi* rec) {
    if (!rec) throw wire::ServerError(QStringLiteral("Oturum bilgisi gönderilmedi"));
    QSqlQuery q = sql.exec(QStringLiteral("SELECT sirano, musteritipi, carino, satici_no, adi, aktif "
                                          "FROM kullanicilar WHERE sirano = ?"),
                           {rec->Sirano()});
    if (!q.next()) throw wire::ServerError(QStringLiteral("Kullanıcı bulunamadı: %1").arg(rec->Sirano()));
    if (q.value(5).toInt() != 1) throw wire::ServerError(QStringLiteral("Kullanıcı hesabı etkin değil"));
    Caller c;
    c.sirano = q.value(0).toInt();
    c.type = q.value(1).toInt();
    c.carino = q.value(2).toInt();
    c.saticiNo = q.value(3).toInt();
    c.adi = q.value(4).toString();
    // The computer must be the one bound to this user.
    const QVariant bound = sql.scalar(
        QStringLiteral("SELECT kullanici FROM bilgisayarlar WHERE bilgisayarid = ?"), {rec->BILGISAYARID()});
    if (!bound.isValid() || bound.toInt() != c.sirano)
        throw wire::ServerError(QStringLiteral("Bu bilgisayar bu kullanıcıya kayıtlı değil"));
    return c;
}

void requireCustomer(Sql& sql, int carino) {
    if (!sql.scalar(QStringLiteral("SELECT carino FROM cariler WHERE carino = ?"), {carino}).isValid())
        throw wire::ServerError(QStringLiteral("Cari bulunamadı: %1").arg(carino));
}

// A caller of type 1 may act for customers whose satici_no equals its own, type 2 for any
// customer, and every other type only for its own carino. For example, type 1 with saticiNo 7
// passes for a customer whose satici_no is 7.
void requireCustomerFor(Sql& sql, const Caller& who, int carino) {
    QSqlQuery q = sql.exec(QStringLiteral("SELECT satici_no FROM cariler WHERE carino = ?"), {carino});
    if (!q.next()) throw wire::ServerError(QStringLiteral("Cari bulunamadı: %1").arg(carino));
    bool allowed = false;
    switch (who.type) {
    case 1:
        allowed = q.value(0).toInt() == who.saticiNo;
        break;
    case 2:
        allowed = true;
        break;
    default:
        allowed = carino == who.carino;
        break;
    }
    if (!allowed)
        throw wire::ServerError(QStringLiteral("Bu cari hesap için işlem yetkiniz yok: %1").arg(carino));
}

void requireRepresentative(const Caller& who) {
    if (!who.representative())
        throw wire::ServerError(QStringLiteral("Bu işlem yalnız satış temsilcilerine açıktır"));
}

// Returns an SQL condition that follows the same rule as requireCustomerFor. Alias "c" with
// saticiNo 7 gives "c.satici_no = 7".
QString servedCustomers(const Caller& who, const QString& alias) {
    switch (who.type) {
    case 1:
        return QStringLiteral("%1.satici_no = %2").arg(alias).arg(who.saticiNo);
    case 2:
        return QStringLiteral("1 = 1");
    default:
        return QStringLiteral("%1.carino = %2").arg(alias).arg(who.carino);
    }
}

QString orderStatusName(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("Alındı");
    case 2:
        return QStringLiteral("Onaylandı");
    case 3:
        return QStringLiteral("Görüldü");
    case 4:
        return QStringLiteral("Parçalı Hazırlandı");
    case 5:
        return QStringLiteral("Hazırlandı");
    case 6:
        return QStringLiteral("Sevk Edildi");
    // Any code outside 1 to 6 gives an empty name.
    default:
        return QString();
    }
}

// Only the first 300 characters of the description are stored.
void audit(Sql& sql, int user, int carino, const QString& action, const QString& text) {
    sql.exec(QStringLiteral("INSERT INTO denetim (sirano, tarih, kullanici, carino, islem, aciklama) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {sql.nextId(QStringLiteral("denetim")), rules::oleNow(), user, carino, action, text.left(300)});
}

// No transaction is used here. finishAll runs after success, and also after a failure, just before
// the exception is rethrown.
void addPlain(Dispatcher& d, const char* name, DbHandler h) {
    d.add(name, [h = std::move(h)](ServerCall& c) {
        Sql sql = appOf(c).db.sql();
        try {
            authorise(c, sql);
            h(c, sql);
        } catch (...) {
            sql.finishAll();
            throw;
        }
        sql.finishAll();
    });
}

QByteArray cachedMedia(Sql& sql, const QString& key, const std::function<QByteArray()>& make) {
    const QVariant v = sql.scalar(QStringLiteral("SELECT veri FROM onbellek WHERE anahtar = ?"), {key});
    if (v.isValid()) return v.toByteArray();
    const QByteArray made = make();
    // An empty result is returned without being cached, so make runs again on the next request for
    // the same key.
    if (made.isEmpty()) return made;
    // Two callers may make the same picture at once; the second insert does nothing.
    QSqlQuery q(sql.db());
    q.prepare(QStringLiteral(
        "INSERT INTO onbellek (anahtar, veri) VALUES (?, ?) ON CONFLICT (anahtar) DO NOTHING"));
    q.addBindValue(key);
    q.addBindValue(made);
    q.exec();
    return made;
}
