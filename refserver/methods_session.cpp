// Login and account details: BuyukGetir, MobilCariBilgisiGetir.
#include "auth.h"
#include "handlers.h"
#include "session/mobilstokunit.h"

namespace {

// Binds an unknown computer to the demo dealer on its first login (demo databases only).
bool bindToDemoDealer(Sql& sql, const QString& id) {
    // The demo dealer is the user named BAYI; when the lookup gives an invalid value, nothing is
    // inserted and the caller keeps treating the computer as unknown.
    const QVariant dealer = sql.scalar(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = 'BAYI'"));
    if (!dealer.isValid()) return false;
    sql.exec(
        QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, kullanici, kayit_tarihi) VALUES (?, ?, ?)"),
        {id, dealer, rules::oleNow()});
    return true;
}

// Resolves a computer id to its user, that user's customer and the salesperson for the header.
// Every early exit answers with the same record, holding only the id and version, with Varmi left
// unset.
void buyukGetir(ServerCall& c, Sql& sql) {
    AppContext& app = appOf(c);
    const QString id = c.str(0).trimmed();
    TSonucBilgisi r;
    r.SetBILGISAYARID(c.str(0));
    r.SetVersion(app.settings.version);
    // An id that is blank after trimming, or longer than 100 characters, gets the bare record
    // rather than an error.
    if (id.isEmpty() || id.size() > 100) {
        c.result = wire::JsonText{r.toJson()};
        return;
    }
    QVariant user =
        sql.scalar(QStringLiteral("SELECT kullanici FROM bilgisayarlar WHERE bilgisayarid = ?"), {id});
    // Binding needs all of these: no row for the id, the demo setting equal to "1", and demoStrict
    // off. The insert inside bindToDemoDealer runs last, so it happens only when every earlier
    // test passed.
    if (!user.isValid() && sql.setting(QStringLiteral("demo")) == QLatin1String("1") &&
        !app.settings.demoStrict && bindToDemoDealer(sql, id)) {
        // Reads the row just inserted, so the lookup below proceeds as for an already registered
        // computer.
        user = sql.scalar(QStringLiteral("SELECT kullanici FROM bilgisayarlar WHERE bilgisayarid = ?"), {id});
        // The hello came before the binding: its credentials are checked again now.
        if (c.login && !c.login->verified && c.login->identity == id) verifyLoginIn(app, sql, *c.login);
    }
    if (!user.isValid()) {
        c.result = wire::JsonText{r.toJson()};
        return;
    }
    // The LEFT JOIN keeps users that have no matching cariler row; their c.* columns then come
    // back null.
    QSqlQuery q =
        sql.exec(QStringLiteral("SELECT k.sirano, k.adi, k.sifre, k.musteritipi, k.aktif, k.carino, "
                                "k.satici_no, k.mail, c.cariadi, c.carikod, c.satici_no "
                                "FROM kullanicilar k LEFT JOIN cariler c ON c.carino = k.carino "
                                "WHERE k.sirano = ?"),
                 {user});
    if (!q.next()) {
        c.result = wire::JsonText{r.toJson()};
        return;
    }
    // Types 1 and 2 are treated as representatives below; any other value is a customer.
    const int type = q.value(3).toInt();
    r.SetVarmi(true);
    r.SetSirano(q.value(0).toInt());
    r.SetADI(q.value(1).toString());
    // Never the stored hash: the password of this connection's own login, when it logged in as
    // this user, so that the login's comparison succeeds exactly then.
    r.SetSIFRE(loginPasswordFor(c, q.value(0).toInt(), id));
    r.SetMusteriTipi(type);
    r.SetAKTIF(q.value(4).toInt());
    r.SetKullanicimail(q.value(7).toString());
    // Representatives get no CARINO or customer name and code in the record.
    const bool rep = type == 1 || type == 2;
    if (!rep) {
        r.SetCARINO(q.value(5).toInt());
        r.SetCariAdi(q.value(8).toString());
        r.Setcarikod(q.value(9).toString());
    }
    // Representatives see themselves in the header; customers their representative.
    const int satici = rep ? q.value(6).toInt() : q.value(10).toInt();
    // For a customer without a cariler row, c.satici_no is null and toInt gives 0. When no
    // salesperson matches, the Satici fields stay unset.
    QSqlQuery s = sql.exec(
        QStringLiteral("SELECT satici_no, adi, telefon, mail FROM saticilar WHERE satici_no = ?"), {satici});
    if (s.next()) {
        r.SetSaticiNo(s.value(0).toInt());
        r.SetSaticiAdi(s.value(1).toString());
        r.SetSaticiTelefon(s.value(2).toString());
        r.SetSaticiMail(s.value(3).toString());
    }
    c.result = wire::JsonText{r.toJson()};
}

// Builds the account card of a registered computer's user. A positive sirano, once accepted by
// requireCustomer, replaces the user's own customer; for example, user carino 12 with sirano 40
// reads cariler row 40.
void mobilCariBilgisiGetir(ServerCall& c, Sql& sql) {
    const int sirano = c.i32(0);
    const QString id = c.str(1);
    rules::checkLength(id, 100, QStringLiteral("Bilgisayar kimliği"));
    QSqlQuery u =
        sql.exec(QStringLiteral("SELECT k.adi, k.sifre, k.mail, k.carino, k.satici_no, k.musteritipi "
                                "FROM bilgisayarlar b JOIN kullanicilar k ON k.sirano = b.kullanici "
                                "WHERE b.bilgisayarid = ?"),
                 {id});
    // An unregistered computer is an error here, not an empty answer as in buyukGetir.
    if (!u.next()) throw wire::ServerError(QStringLiteral("Bu bilgisayar kayıtlı değil"));
    TMobilCariBilgisi m;
    m.SetBILGISAYARID(id);
    m.SetKULLANICIADI(u.value(0).toString());
    // The password is never given out (it is stored only as a hash).
    m.SetMAIL(u.value(2).toString());
    int carino = u.value(3).toInt();
    // Starts as the user's salesperson; a found customer row replaces it with the customer's own
    // salesperson.
    int satici = u.value(4).toInt();
    if (sirano > 0) {
        requireCustomer(sql, sirano);
        carino = sirano;
    }
    QSqlQuery q = sql.exec(
        QStringLiteral("SELECT carino, carikod, cariadi, il, ilce, ulke, adres1, adres2, tel1, tel2, "
                       "gsm, fax1, fax2, email, vergidairesi, vergino, yetkili, anagrup, altgrup, "
                       "ozelkod, satici_no FROM cariler WHERE carino = ?"),
        {carino});
    // With no customer row, the customer and balance fields stay unset and the user's salesperson
    // is kept.
    if (q.next()) {
        m.SetCARINO(q.value(0).toInt());
        m.SetCARIKOD(q.value(1).toString());
        m.SetCARIADI(q.value(2).toString());
        m.SetSEHIR(q.value(3).toString());
        m.SetILCE(q.value(4).toString());
        m.SetULKE(q.value(5).toString());
        m.SetADRES1(q.value(6).toString());
        m.SetADRES2(q.value(7).toString());
        m.SetTEL1(q.value(8).toString());
        m.SetTEL2(q.value(9).toString());
        m.SetGSM(q.value(10).toString());
        m.SetFAX1(q.value(11).toString());
        m.SetFAX2(q.value(12).toString());
        m.SetEMAIL(q.value(13).toString());
        m.SetVERGIDAIRESI(q.value(14).toString());
        m.SetVERGINO(q.value(15).toString());
        m.SetYETKILI(q.value(16).toString());
        m.SetAnaGrup(q.value(17).toString());
        m.SetAltGrup(q.value(18).toString());
        m.SetOzelKod(q.value(19).toString());
        satici = q.value(20).toInt();
        // An aggregate without GROUP BY always yields one row, and COALESCE turns a customer with
        // no movements into 0 and 0, so b.next() finds values.
        QSqlQuery b = sql.exec(QStringLiteral("SELECT COALESCE(SUM(borc), 0), COALESCE(SUM(alacak), 0) "
                                              "FROM cari_hareketler WHERE carino = ?"),
                               {carino});
        b.next();
        m.SetTLBORC(rules::round2(b.value(0).toDouble()));
        m.SetTLALACAK(rules::round2(b.value(1).toDouble()));
        // The balance is taken from the unrounded sums and then rounded; for example, borc 150.25
        // and alacak 100 give 50.25.
        m.SetTLBAKIYE(rules::round2(b.value(0).toDouble() - b.value(1).toDouble()));
    }
    QSqlQuery s =
        sql.exec(QStringLiteral("SELECT adi, telefon, mail FROM saticilar WHERE satici_no = ?"), {satici});
    if (s.next()) {
        m.SetSATICIADI(s.value(0).toString());
        m.SetSATICITELEFON(s.value(1).toString());
        m.SetSATICIMAIL(s.value(2).toString());
    }
    c.result = wire::JsonText{m.toJson()};
}

} // namespace

void registerSessionMethods(Dispatcher& d) {
    // A write: the first login of an unknown computer may bind it in a demo database.
    addWrite(d, "BuyukGetir", buyukGetir);
    // Only reads; unlike BuyukGetir, it never binds a computer.
    addRead(d, "MobilCariBilgisiGetir", mobilCariBilgisiGetir);
}
