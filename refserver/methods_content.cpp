// Promotional content and pictures: BalonGetir, KayanYaziGetir, BannerResimVer (1, 2, 3),
// AcilisReklamAdet, AcilisREklamVer, AcilisEkranlarVer2, ResimVer5.
#include "handlers.h"
#include "media/media.h"
#include "session/mobilstokunit.h"

#include <QCryptographicHash>

using rules::Table;

namespace {

// One row: basket lines, new items, campaign items, announcements, open balance lines.
void balonGetir(ServerCall& c, Sql& sql) {
    // Argument 0 is the caller's result record; authenticate checks it, and its CARINO field picks
    // the customer whose counts are returned.
    auto bil = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bil.get());
    const int carino = bil->CARINO();
    // The customer check is skipped only when CARINO is 0 and the caller is a representative. In
    // that case the basket and balance counts run with carino 0. Any other caller, including a
    // representative naming a customer, goes through requireCustomerFor.
    if (carino != 0 || !who.representative()) requireCustomerFor(sql, who, carino);
    Table t({{"SEPET", FieldType::Integer},
             {"YENISTOK", FieldType::Integer},
             {"KAMPANYALI", FieldType::Integer},
             {"DUYURU", FieldType::Integer},
             {"BAKIYE", FieldType::Float}});
    // Runs one scalar query with the given bound values (none by default) and reads the result as
    // a 64-bit count.
    auto count = [&](const char* q, std::initializer_list<QVariant> v = {}) {
        return sql.scalar(QLatin1String(q), v).toLongLong();
    };
    // The balance count is converted to double only because the BAKIYE column is declared Float.
    // DUYURU counts the same tur = 2 screens that AcilisEkranlarVer2 returns, and BAKIYE uses the
    // same open-line filter as BakiyelerVer2.
    t.row(
        {count("SELECT COUNT(*) FROM sepet WHERE carino = ?", {carino}),
         count("SELECT COUNT(*) FROM stoklar WHERE yeni = 1"),
         count("SELECT COUNT(*) FROM stoklar WHERE kampanya = 1 AND kampfiyat > 0"),
         count("SELECT COUNT(*) FROM acilis_ekranlari WHERE tur = 2"),
         double(count("SELECT COUNT(*) FROM siparis_satirlari WHERE carino = ? AND kalan > 0 AND kapali = 0",
                      {carino}))});
    c.result = t.value();
}

void kayanYaziGetir(ServerCall& c, Sql& sql) {
    // The stored setting text is returned unchanged, with no authentication.
    c.result = sql.setting(QStringLiteral("kayan_yazi"));
}

// Builds a cache key from the first 16 hex digits of the MD5 of the UTF-8 text, for example
// "banner-ust:" followed by 16 hex digits. Any edit to the setting text therefore yields a
// different key, and the picture is looked up under that new key.
QString textKey(const QString& prefix, const QString& text) {
    return prefix + QLatin1Char(':') +
           QString::fromLatin1(
               QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().left(16));
}

void bannerHeader(ServerCall& c, Sql& sql) {
    const QString text = sql.setting(QStringLiteral("banner_baslik"));
    // When the setting is empty, an empty stream is sent and nothing is rendered or cached.
    if (text.isEmpty()) return c.setStream(QByteArray());
    // The builder lambda captures text by reference, so it can only be used while this function is
    // still running.
    c.setStream(cachedMedia(sql, textKey(QStringLiteral("banner-baslik"), text),
                            [&] { return media::headerBannerGif(text); }));
}

void bannerUpper(ServerCall& c, Sql& sql) {
    const QString text = sql.setting(QStringLiteral("banner_ust"));
    if (text.isEmpty()) return c.setStream(QByteArray());
    // Each '|' in the setting starts a separate text part for the upper banner, so "A|B" passes
    // two strings.
    c.setStream(cachedMedia(sql, textKey(QStringLiteral("banner-ust"), text),
                            [&] { return media::upperBannerGif(text.split(QLatin1Char('|'))); }));
}

void bannerLower(ServerCall& c, Sql& sql) {
    const QString text = sql.setting(QStringLiteral("banner_alt"));
    if (text.isEmpty()) return c.setStream(QByteArray());
    // This banner is rendered as a BMP, while the header and upper banners are rendered as GIFs.
    c.setStream(cachedMedia(sql, textKey(QStringLiteral("banner-alt"), text),
                            [&] { return media::lowerBannerBmp(text); }));
}

void acilisReklamAdet(ServerCall& c, Sql& sql) {
    // AcilisREklamVer accepts the zero-based positions 0 up to this count minus one.
    c.result = sql.scalar(QStringLiteral("SELECT COUNT(*) FROM acilis_ekranlari WHERE tur = 1")).toLongLong();
}

// Expects the current row of q to hold sirano, baslik, alt_baslik and arama in that order; both
// callers select exactly those columns. The picture cache key is built from sirano alone.
TAcilisEkran screen(Sql& sql, QSqlQuery& q) {
    TAcilisEkran e;
    const int sirano = q.value(0).toInt();
    const QString title = q.value(1).toString(), subtitle = q.value(2).toString();
    e.SetSiraNo(sirano);
    e.SetBaslik(title);
    e.SetArama(q.value(3).toString());
    const QByteArray jpeg = cachedMedia(sql, QStringLiteral("ekran:%1").arg(sirano),
                                        [&] { return media::advertisementJpeg(title, subtitle, sirano); });
    // The JPEG bytes travel inside the JSON as uppercase hex text, so bytes FF D8 become "FFD8"
    // and the text is twice the byte length.
    e.SetResim(QString::fromLatin1(jpeg.toHex().toUpper()));
    return e;
}

void acilisReklamVer(ServerCall& c, Sql& sql) {
    // Zero-based position among the tur = 1 screens.
    const int sira = c.i32(0);
    QSqlQuery q = sql.exec(QStringLiteral("SELECT sirano, baslik, alt_baslik, arama FROM acilis_ekranlari "
                                          "WHERE tur = 1 ORDER BY sira, sirano"));
    // Steps through the rows in (sira, sirano) order until the row counter equals the requested
    // position; sira 2 returns the third row.
    for (int i = 0; q.next(); ++i)
        if (i == sira) {
            c.result = wire::JsonText{screen(sql, q).toJson()};
            return;
        }
    // Reached for a negative position or one past the last row.
    throw wire::ServerError(QStringLiteral("Açılış reklamı bulunamadı: %1").arg(sira));
}

void acilisEkranlarVer2(ServerCall& c, Sql& sql) {
    QSqlQuery q = sql.exec(QStringLiteral("SELECT sirano, baslik, alt_baslik, arama FROM acilis_ekranlari "
                                          "WHERE tur = 2 ORDER BY sira, sirano"));
    // Collects every tur = 2 screen in (sira, sirano) order; when there are none, an empty list is
    // sent.
    std::vector<TAcilisEkran> list;
    while (q.next())
        list.push_back(screen(sql, q));
    TAcilisEkranlariki all;
    all.SetEkranlar(std::move(list));
    c.result = wire::JsonText{all.toJson()};
}

// Returns nullopt in three cases: the stock number has no row, its resim flag is anything other
// than 1, or the cached or built JPEG is empty.
std::optional<QByteArray> picture(Sql& sql, int stokNo) {
    QSqlQuery q =
        sql.exec(QStringLiteral("SELECT resim, adi, marka FROM stoklar WHERE stokno = ?"), {stokNo});
    if (!q.next() || q.value(0).toInt() != 1) return std::nullopt;
    const QString name = q.value(1).toString(), maker = q.value(2).toString();
    const QByteArray jpeg = cachedMedia(sql, QStringLiteral("resim:%1").arg(stokNo),
                                        [&] { return media::productPictureJpeg(stokNo, name, maker); });
    if (jpeg.isEmpty()) return std::nullopt;
    return jpeg;
}

void resimVer5(ServerCall& c, Sql& sql) {
    auto jpeg = picture(sql, c.i32(0));
    // A missing picture is sent as an empty stream rather than as an error.
    c.setStream(jpeg ? *jpeg : QByteArray());
}

} // namespace

// Lets code outside the dispatcher fetch a product picture. It opens its own Sql from the
// application database and calls finishAll on it before returning the result.
std::optional<QByteArray> stockPicture(AppContext& app, int stokNo) {
    Sql sql = app.db.sql();
    auto jpeg = picture(sql, stokNo);
    sql.finishAll();
    return jpeg;
}

// The balloon counts, the scrolling text and the screen count are registered with addRead; the
// banners, the opening screens and the pictures are registered with addPlain.
void registerContentMethods(Dispatcher& d) {
    addRead(d, "BalonGetir", balonGetir);
    addRead(d, "KayanYaziGetir", kayanYaziGetir);
    addPlain(d, "BannerResimVer", bannerHeader);
    addPlain(d, "BannerResimVer2", bannerUpper);
    addPlain(d, "BannerResimVer3", bannerLower);
    addRead(d, "AcilisReklamAdet", acilisReklamAdet);
    addPlain(d, "AcilisREklamVer", acilisReklamVer);
    addPlain(d, "AcilisEkranlarVer2", acilisEkranlarVer2);
    addPlain(d, "ResimVer5", resimVer5);
}
