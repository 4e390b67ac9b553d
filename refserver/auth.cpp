/*
 * Keeps each connection's login state and decides which calls it may make. A hello's identity,
 * user and password go through checkLogin. It first asks LoginThrottle how long the identity or
 * address must wait, then reads the account bound to the identity and verifies the password hash,
 * skipping the slow hash when RecentLogins holds a matching tag from a recent success. The outcome
 * stays in the ConnectionLogin, and authorise reads it on every call: it re-reads the user from
 * the store, then checks every customer the call names, whether directly, through the session
 * record, or as the owner of a document the call names. Two helpers turn stored clear passwords
 * into hashes and set one user's password.
 */
#include "auth.h"

#include "passwords.h"
#include "throttle.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

// --- throttle ----------------------------------------------------------------------------------

LoginThrottle::LoginThrottle(std::function<qint64()> clock)
    : clock_(std::move(clock)) {}

// Takes the mutex because waitFor and failed read the clock while holding it.
void LoginThrottle::setClock(std::function<qint64()> clock) {
    QMutexLocker lock(&mutex_);
    clock_ = std::move(clock);
}

// An empty clock falls back to wall time in milliseconds; a set clock lets time be driven from
// outside.
qint64 LoginThrottle::now() const {
    return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
}

// There is no wait until kFreeFailures failures. After that the delay starts at 2000 ms, doubles
// with each further failure up to kMaxDelayMs, and counts from the last failure. With
// kFreeFailures + 2 failures the delay is 2000 << 2 = 8000 ms, so a failure 3000 ms ago leaves
// 5000 ms to wait.
qint64 LoginThrottle::waitOf(const QHash<QString, Count>& map, const QString& key, qint64 t) const {
    const auto it = map.constFind(key);
    if (it == map.cend() || it->failures < kFreeFailures) return 0;
    // Capping the shift at 16 keeps 2000 << extra within qint64 (at most 131072000 ms) before the
    // cap on the delay applies.
    const int extra = std::min(it->failures - kFreeFailures, 16);
    const qint64 delay = std::min<qint64>(qint64(2000) << extra, kMaxDelayMs);
    return std::max<qint64>(0, it->lastMs + delay - t);
}

qint64 LoginThrottle::waitFor(const QString& identity, const QString& address) const {
    QMutexLocker lock(&mutex_);
    const qint64 t = now();
    // The longer of the two waits applies, so neither a new address for one identity nor many
    // identities from one address escapes it.
    return std::max(waitOf(byIdentity_, identity, t), waitOf(byAddress_, address, t));
}

// Drops entries in both maps whose last failure is over an hour old; erase returns the next
// iterator, so the loop steps on only past kept entries.
void LoginThrottle::forgetOld(qint64 t) {
    constexpr qint64 kForgetMs = 60 * 60 * 1000;
    for (auto* map : {&byIdentity_, &byAddress_})
        for (auto it = map->begin(); it != map->end();)
            it = t - it->lastMs > kForgetMs ? map->erase(it) : std::next(it);
}

void LoginThrottle::failed(const QString& identity, const QString& address) {
    QMutexLocker lock(&mutex_);
    const qint64 t = now();
    // The sweep runs only when the two maps together hold over 20000 entries; entries younger than
    // an hour survive it.
    if (byIdentity_.size() + byAddress_.size() > 20000) forgetOld(t);
    // Each failure counts against both the identity and the address; operator[] creates a fresh
    // Count for a key not seen yet.
    for (auto [map, key] : {std::pair{&byIdentity_, &identity}, std::pair{&byAddress_, &address}}) {
        Count& c = (*map)[*key];
        // A failure more than an hour after the previous one starts the count again, so old
        // failures stop adding to the delay.
        if (t - c.lastMs > 60 * 60 * 1000) c.failures = 0;
        ++c.failures;
        c.lastMs = t;
    }
}

// A success removes both counters entirely, including failures other identities made from that
// address.
void LoginThrottle::succeeded(const QString& identity, const QString& address) {
    QMutexLocker lock(&mutex_);
    byIdentity_.remove(identity);
    byAddress_.remove(address);
}

// An unknown identity answers the failures of a default-constructed Count.
int LoginThrottle::failures(const QString& identity) const {
    QMutexLocker lock(&mutex_);
    return byIdentity_.value(identity).failures;
}

// --- recent logins ---------------------------------------------------------------------------

RecentLogins::RecentLogins() {
    // A 32-byte key from the system generator, made once per RecentLogins object, so its tags only
    // match while this object lives.
    key_.resize(32);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key_.data()),
                                         reinterpret_cast<quint32*>(key_.data() + key_.size()));
}

// HMAC-SHA256 over the stored hash, user and password, each preceded by its UTF-8 byte length and
// ':'. The length keeps different splits apart: user "ab" with password "c" gives "2:ab1:c", and
// user "a" with password "bc" gives "1:a2:bc". A changed stored hash changes the tag.
QByteArray RecentLogins::tag(const QString& stored, const QString& user, const QString& password) const {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key_);
    for (const QString* part : {&stored, &user, &password}) {
        const QByteArray b = part->toUtf8();
        mac.addData(QByteArray::number(b.size()) + ':');
        mac.addData(b);
    }
    return mac.result();
}

bool RecentLogins::contains(const QString& identity, const QByteArray& tag, qint64 nowMs) const {
    QMutexLocker lock(&mutex_);
    const auto it = byIdentity_.constFind(identity);
    // Matches only a tag stored for this identity less than kKeepMs ago and not in the future, as
    // when the clock has stepped back; a different password gives a different tag and fails.
    return it != byIdentity_.cend() && nowMs - it->whenMs < kKeepMs && nowMs >= it->whenMs && it->tag == tag;
}

// Keeps one entry per identity (insert replaces the older one); above 20000 entries the expired
// ones are swept first.
void RecentLogins::add(const QString& identity, const QByteArray& tag, qint64 nowMs) {
    QMutexLocker lock(&mutex_);
    if (byIdentity_.size() > 20000)
        for (auto it = byIdentity_.begin(); it != byIdentity_.end();)
            it = nowMs - it->whenMs >= kKeepMs ? byIdentity_.erase(it) : std::next(it);
    byIdentity_.insert(identity, {tag, nowMs});
}

// --- login -------------------------------------------------------------------------------------

namespace {

// Checks the login with `lookup` reading the account (number, name, hash, active) bound to
// the identity.
template <typename Lookup> void checkLogin(AppContext& app, ConnectionLogin& login, Lookup&& lookup) {
    // Resetting first means every early return leaves the login unverified with sirano 0, whatever
    // an earlier check had set.
    login.verified = false;
    login.sirano = 0;
    login.refusal.clear();
    const QString identity = login.identity.trimmed();
    // With an empty or over-long field nothing is checked and nothing counts against the throttle,
    // so no refusal is set either; an empty password is still checked.
    if (identity.isEmpty() || identity.size() > 100 || login.user.isEmpty() || login.user.size() > 100 ||
        login.password.size() > 256)
        return; // nothing to check: the connection may only ask for the login's record
    // While throttled the password is not looked at; the seconds are rounded up, so a 1500 ms wait
    // reads as 2, and authorise shows this text on BuyukGetir.
    if (const qint64 wait = app.throttle.waitFor(identity, login.address); wait > 0) {
        login.refusal = QStringLiteral("Çok sayıda hatalı giriş denemesi yapıldı; lütfen %1 saniye sonra "
                                       "tekrar deneyiniz")
                            .arg((wait + 999) / 1000);
        return;
    }
    int sirano = 0;
    QString stored;
    bool active = false;
    auto read = [&](Sql& sql) {
        QSqlQuery q = sql.exec(QStringLiteral("SELECT k.sirano, k.adi, k.sifre, k.aktif FROM bilgisayarlar b "
                                              "JOIN kullanicilar k ON k.sirano = b.kullanici "
                                              "WHERE b.bilgisayarid = ?"),
                               {identity});
        // The account counts only when the name bound to the identity equals the hello's user
        // exactly; otherwise sirano stays 0 and the login fails below.
        if (!q.next() || q.value(1).toString() != login.user) return;
        sirano = q.value(0).toInt();
        stored = q.value(2).toString();
        active = q.value(3).toInt() == 1;
    };
    // Runs the read either in a read transaction of its own or in the caller's, depending on which
    // function called checkLogin.
    lookup(read);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QByteArray tag = app.recentLogins.tag(stored, login.user, login.password);
    // The slow hash is verified unless the account was found and the same stored hash, user and
    // password succeeded on this identity within kKeepMs.
    if (!sirano || !app.recentLogins.contains(identity, tag, now)) {
        // The hash is checked for an unknown user too, so that the answer takes as long.
        static const QString kDummy = passwords::hash(QStringLiteral("-"), passwords::Cost::Interactive);
        // The sirano test keeps a password that happens to match the dummy hash from ever logging
        // in.
        const bool match = passwords::verify(sirano ? stored : kDummy, login.password) && sirano != 0;
        if (!match) {
            // Counts the failure against the identity and the address; the throttle does not count
            // an unknown user apart from a wrong password.
            app.throttle.failed(identity, login.address);
            return;
        }
        app.recentLogins.add(identity, tag, now);
    }
    // The throttle is cleared even for an inactive account, which then stays unverified with no
    // refusal text.
    app.throttle.succeeded(identity, login.address);
    if (!active) return; // an inactive account logs in to nothing
    login.verified = true;
    login.sirano = sirano;
}

} // namespace

void verifyLogin(AppContext& app, ConnectionLogin& login) {
    checkLogin(app, login, [&](auto& read) { app.db.transaction(Database::Mode::Read, read); });
}

void verifyLoginIn(AppContext& app, Sql& sql, ConnectionLogin& login) {
    checkLogin(app, login, [&](auto& read) { read(sql); });
}

// Never rejects the hello itself; an unverified connection is refused call by call in authorise.
QString AppContext::acceptHello(const wire::Message& hello, ConnectionLogin& login) {
    login.identity = hello.identity.trimmed();
    login.user = hello.user;
    login.password = hello.password;
    verifyLogin(*this, login);
    return {};
}

QString loginPasswordFor(const ServerCall& c, int sirano, const QString& identity) {
    const ConnectionLogin* l = c.login;
    // Gives the password only to a verified login of this very user on the same trimmed identity;
    // any other case answers empty.
    if (!l || !l->verified || l->sirano != sirano || l->identity != identity.trimmed()) return {};
    return l->password;
}

// --- authorisation -----------------------------------------------------------------------------

namespace {

// The customer that owns the thing a parameter names, for the methods that take a number
// of a document, order or basket line instead of a customer.
struct OwnerLookup {
    const char* method;
    const char* param;
    const char* sql; // one row, the carino
};
// Methods whose parameter names a document, order or basket line rather than a customer. A missing
// row answers an invalid QVariant, and no customer check follows.
constexpr OwnerLookup kOwners[] = {
    {"FaturaGetir", "idnosu", "SELECT carino FROM cari_hareketler WHERE idno = ?"},
    {"FaturaAltGetir", "idnosu", "SELECT carino FROM cari_hareketler WHERE idno = ?"},
    {"Tahsilat", "idnosu", "SELECT carino FROM cari_hareketler WHERE idno = ?"},
    {"SanalposSiranoVer", "idnosu", "SELECT carino FROM cari_hareketler WHERE idno = ?"},
    {"SAnalPosPdfVer", "sirano", "SELECT carino FROM sanalpos_fisleri WHERE sirano = ?"},
    {"SiparisAytintisiDip", "siranosu", "SELECT carino FROM siparisler WHERE idno = ?"},
    {"SepetSecimGuncelle", "sirano", "SELECT carino FROM sepet WHERE sirano = ?"},
};

// Parameters that name a customer directly.
bool isCustomerParam(const wire::Method& m, const char* name) {
    // These parameter names mean a customer in every method.
    if (qstrcmp(name, "carino") == 0 || qstrcmp(name, "_carino") == 0 || qstrcmp(name, "cario") == 0)
        return true;
    // The account details name the customer as "sirano" (0: the user's own account).
    return qstrcmp(m.name, "MobilCariBilgisiGetir") == 0 && qstrcmp(name, "sirano") == 0;
}

[[noreturn]] void refuse(const QString& text) {
    throw wire::ServerError(text);
}

} // namespace

void authorise(ServerCall& c, Sql& sql) {
    const wire::Method& m = c.method;
    const ConnectionLogin* login = c.login;
    // BuyukGetir is open to everyone; only a throttled login gets its refusal here.
    if (qstrcmp(m.name, "BuyukGetir") == 0) {
        if (login && !login->refusal.isEmpty()) refuse(login->refusal);
        return;
    }
    if (!login || !login->verified) {
        // The open mode answers a connection that brought no credentials at all as servers did
        // before logins: the handlers' own checks of the session record are all there is. A
        // connection whose credentials were wrong stays refused.
        if (appOf(c).settings.openAccess && login && login->user.isEmpty() && login->password.isEmpty())
            return;
        refuse(QStringLiteral("Oturum açılmadı: bu işlem için geçerli bir kullanıcı adı ve şifre gerekir"));
    }

    // The logged-in user as the store knows him now (still active, still bound to this computer).
    TSonucBilgisi self;
    self.SetSirano(login->sirano);
    self.SetBILGISAYARID(login->identity);
    // who is the caller as the store answers now, not as the hello found him.
    const Caller who = authenticate(sql, &self);

    auto requireFor = [&](int carino) {
        // A carino of 0 names no customer and is not checked.
        if (carino != 0) requireCustomerFor(sql, who, carino);
    };
    // Only input parameters are checked: session records, and 32-bit integers whose names mean a
    // customer.
    for (size_t i = 0; i < m.params.size(); ++i) {
        const wire::Param& p = m.params[i];
        if (p.out) continue;
        if (p.kind == wire::Kind::Object && p.className && qstrcmp(p.className, "TSonucBilgisi") == 0) {
            auto rec = c.record<TSonucBilgisi>(int(i));
            if (!rec) refuse(QStringLiteral("Oturum bilgisi gönderilmedi"));
            // The record's Sirano must be the connection's own user.
            if (rec->Sirano() != who.sirano)
                refuse(QStringLiteral("Oturum bilgisi bu bağlantının kullanıcısına ait değil"));
            // A representative has no customer until he chooses one in the console.
            if (rec->CARINO() != 0 || !who.representative()) requireCustomerFor(sql, who, rec->CARINO());
        } else if (p.kind == wire::Kind::Int32 && isCustomerParam(m, p.name)) {
            requireFor(c.i32(int(i)));
        }
    }
    // Every parameter of a listed method that matches the lookup's name has its owner checked.
    for (const OwnerLookup& o : kOwners) {
        if (qstrcmp(m.name, o.method) != 0) continue;
        for (size_t i = 0; i < m.params.size(); ++i)
            if (qstrcmp(m.params[i].name, o.param) == 0) {
                const QVariant owner = sql.scalar(QLatin1String(o.sql), {c.i32(int(i))});
                if (owner.isValid()) requireFor(owner.toInt());
            }
    }
    const QString name = QLatin1String(m.name);
    // Parameter 2 names the user the report covers; a caller of type 2 may name any user.
    if (name == QLatin1String("RaporGetir")) {
        // The reports cover the customers of the user they name: only the caller himself.
        if (c.i32(2) != who.sirano && who.type != 2)
            refuse(QStringLiteral("Başka bir kullanıcının raporu alınamaz"));
    } else if (name == QLatin1String("MobilCariBilgisiGetir")) {
        // The second parameter must be the identity this connection logged in with.
        if (c.str(1).trimmed() != login->identity)
            refuse(QStringLiteral("Bu bilgisayar bu kullanıcıya kayıtlı değil"));
    } else if (name == QLatin1String("MailGonserCari") || name == QLatin1String("MailGonserCariNormal")) {
        // A message goes out in the name of the computer it names: the caller's own, or the
        // computer of a customer the caller may act for.
        const QString id = c.str(0).trimmed();
        // A message in the name of the caller's own computer needs no further check.
        if (id == login->identity) return;
        QSqlQuery q = sql.exec(QStringLiteral("SELECT k.musteritipi, k.carino FROM bilgisayarlar b "
                                              "JOIN kullanicilar k ON k.sirano = b.kullanici "
                                              "WHERE b.bilgisayarid = ?"),
                               {id});
        // Refused when the identity is unknown, when its user has musteritipi 1 or 2, or when that
        // user has carino 0.
        const bool customer = q.next() && q.value(0).toInt() != 1 && q.value(0).toInt() != 2;
        if (!customer || q.value(1).toInt() == 0)
            refuse(QStringLiteral("Bu bilgisayar adına ileti gönderme yetkiniz yok"));
        requireCustomerFor(sql, who, q.value(1).toInt());
    }
}

// --- stored passwords --------------------------------------------------------------------------

int hashClearPasswords(Database& db, passwords::Cost cost) {
    int n = 0;
    db.transaction(Database::Mode::Write, [&](Sql& sql) {
        // All rows are read before any update, so the SELECT is never read while the same table is
        // being changed.
        QList<QPair<int, QString>> clear;
        QSqlQuery q = sql.exec(QStringLiteral("SELECT sirano, sifre FROM kullanicilar"));
        while (q.next())
            if (!passwords::isHash(q.value(1).toString()))
                clear.append({q.value(0).toInt(), q.value(1).toString()});
        for (const auto& [sirano, password] : clear)
            sql.exec(QStringLiteral("UPDATE kullanicilar SET sifre = ? WHERE sirano = ?"),
                     {passwords::hash(password, cost), sirano});
        // n is set inside the transaction and returned after it has committed.
        n = int(clear.size());
    });
    return n;
}

bool setPassword(Database& db, const QString& user, const QString& password, passwords::Cost cost) {
    // Hashed before the transaction, so the slow hash runs once and outside the write lock.
    const QString h = passwords::hash(password, cost);
    bool found = false;
    db.transaction(Database::Mode::Write, [&](Sql& sql) {
        // Sets every row whose adi equals `user`; false only when no row matched.
        found = sql.exec(QStringLiteral("UPDATE kullanicilar SET sifre = ? WHERE adi = ?"), {h, user})
                    .numRowsAffected() > 0;
    });
    return found;
}
