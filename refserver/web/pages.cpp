/*
 * Builds the HTML pages the web host answers with, each returned as UTF-8 bytes. Every page goes
 * through page(), which wraps a title and a ready-made body fragment in one fixed layout with the
 * inline style sheet; the small helpers produce form pieces for that fragment. Values callers pass
 * in are escaped with htmlEscape where they are placed, while fixed markup, the style and field
 * names go in as they are. Pages that show a form again take the posted fields so earlier entries
 * are filled back in, and an error text appears above the form.
 */
#include "pages.h"

namespace pages {

namespace {

using http::htmlEscape;

// Inserted through QLatin1String, which maps each byte to one character, so the sheet must stay
// plain ASCII or multibyte characters would come out garbled; it is inserted unescaped.
const char* const kStyle = R"(
body{margin:0;font-family:"DejaVu Sans",Arial,sans-serif;background:#f2f4f7;color:#222}
header{background:#003366;color:#fff;padding:14px 28px;border-bottom:5px solid #ff9900}
header b{font-size:26px;letter-spacing:1px}header span{margin-left:12px;color:#ffcc66}
main{max-width:760px;margin:24px auto;background:#fff;padding:24px 32px;border-radius:6px;
box-shadow:0 1px 4px rgba(0,0,0,.15)}
h1{font-size:22px;color:#003366}label{display:block;margin-top:12px;font-weight:bold}
input,textarea,select{width:100%;box-sizing:border-box;padding:7px;border:1px solid #aab;border-radius:4px}
textarea{height:90px}button{margin-top:18px;background:#ff9900;border:0;color:#fff;padding:10px 28px;
font-size:16px;border-radius:4px;cursor:pointer}
.hata{background:#fde;border:1px solid #c66;padding:8px 12px;color:#900}
.ok{background:#e6f6e6;border:1px solid #6a6;padding:8px 12px;color:#060}
table.bilgi td{padding:4px 14px 4px 0}.row{display:flex;gap:12px}.row>div{flex:1}
footer{text-align:center;color:#667;font-size:12px;margin:20px}a{color:#003366}
)";

// Only the title is escaped here; content is taken as markup, so callers escape what they put in
// it. The three-argument arg replaces all markers in one pass, so a "%2" inside a title is not
// itself replaced.
QString page(const QString& title, const QString& content) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<title>%1 - Kolvera Oto Yedek Parça</title><style>%2</style></head>\n<body>"
               "<header><b>KOLVERA</b><span>Oto Yedek Parça</span></header>\n<main>%3</main>\n"
               "<footer>Kolvera Oto Yedek Parça San. ve Tic. A.Ş. · Organize Sanayi Bölgesi 3. Cadde "
               "No:14 Nilüfer / BURSA · Tel: 0224 411 00 00 · siparis@kolvera.com.tr</footer>"
               "</body></html>\n")
        .arg(htmlEscape(title), QLatin1String(kStyle), content);
}

// An empty error yields no box at all rather than an empty one.
QString errorBox(const QString& error) {
    return error.isEmpty() ? QString() : QStringLiteral("<p class=\"hata\">%1</p>").arg(htmlEscape(error));
}

// name and extra go in unescaped and must be fixed markup; extra begins with a space, as in "
// required". name fills id and name alike, so the label's for points at the input.
QString input(const QString& label, const QString& name, const QString& value, const QString& extra = {}) {
    return QStringLiteral("<label for=\"%2\">%1</label><input id=\"%2\" name=\"%2\" value=\"%3\"%4>")
        .arg(htmlEscape(label), name, htmlEscape(value), extra);
}

// Like input, the name is inserted raw and only the value is escaped.
QString hidden(const QString& name, const QString& value) {
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, htmlEscape(value));
}

} // namespace

// Fixed content only; "&amp;" is written in the link because it sits inside markup, and the link
// sends every query field empty.
QByteArray home() {
    return page(QStringLiteral("Ana Sayfa"),
                QStringLiteral(
                    "<h1>Kolvera Oto Yedek Parça</h1>"
                    "<p>1987'den beri Bursa'dan bütün Türkiye'ye binek ve hafif ticari araç yedek parçası "
                    "dağıtıyoruz. Bayilerimiz siparişlerini Kolvera B2B programıyla verir; stok, fiyat ve "
                    "cari hesap bilgisine her an ulaşır.</p>"
                    "<ul><li><a href=\"/exe/KolveraSetup.exe\">Kolvera B2B programını indirin</a></li>"
                    "<li><a href=\"/formmailgonder.aspx?carino=0&amp;kullanici=&amp;id=\">Bayimiz olmak "
                    "için başvurun</a></li></ul>"
                    "<p>Pazartesi–Cumartesi 08:30–18:30 · Tel: 0224 411 00 00 · Faks: 0224 411 00 01</p>"))
        .toUtf8();
}

// The identity row appears only when the query's "id" is non-empty after trimming; every text
// input is refilled from posted, so a failed post keeps what was typed.
QByteArray requestForm(const http::Fields& posted, const QString& error, const http::Fields& query) {
    auto v = [&](const char* name) { return http::value(posted, name); };
    const QString id = http::value(query, "id").trimmed();
    const QString kimlik =
        id.isEmpty()
            ? QString()
            : QStringLiteral("<table class=\"bilgi\"><tr><td>Bilgisayar kimliği</td><td><b>%1</b></td></tr>"
                             "</table>")
                  .arg(htmlEscape(id));
    // No action: the form goes back to the address it came from, query and all.
    const QString form =
        QStringLiteral(
            "<h1>Bilgi ve Bayilik Talebi</h1><p>Formu doldurun, satış temsilcimiz sizi arasın.</p>") +
        kimlik + errorBox(error) + QStringLiteral("<form method=\"post\">") +
        input(QStringLiteral("Firma adı"), QStringLiteral("firma"), v("firma"), QStringLiteral(" required")) +
        input(QStringLiteral("Yetkili"), QStringLiteral("yetkili"), v("yetkili")) +
        input(QStringLiteral("Telefon"), QStringLiteral("telefon"), v("telefon"),
              QStringLiteral(" type=\"tel\"")) +
        input(QStringLiteral("E-posta"), QStringLiteral("eposta"), v("eposta"),
              QStringLiteral(" type=\"email\"")) +
        input(QStringLiteral("Şehir"), QStringLiteral("sehir"), v("sehir")) +
        QStringLiteral("<label for=\"not\">Not</label><textarea id=\"not\" name=\"not\">%1</textarea>"
                       "<button type=\"submit\">Gönder</button></form>")
            .arg(htmlEscape(v("not")));
    return page(QStringLiteral("Talep Formu"), form).toUtf8();
}

// Without "yetkili" the greeting is left out, while "firma" is always shown, as empty bold text
// when missing.
QByteArray requestThanks(const http::Fields& posted) {
    const QString yetkili = http::value(posted, "yetkili");
    const QString firma = http::value(posted, "firma");
    QString text = QStringLiteral("<h1>Talebiniz alındı</h1><p class=\"ok\">");
    if (!yetkili.isEmpty()) text += QStringLiteral("Sayın %1, ").arg(htmlEscape(yetkili));
    text += QStringLiteral("<b>%1</b> adına gönderdiğiniz talep kaydedildi. Satış temsilcimiz en kısa "
                           "sürede sizinle görüşecek.</p><p><a href=\"/\">Ana sayfa</a></p>")
                .arg(htmlEscape(firma));
    return page(QStringLiteral("Talebiniz alındı"), text).toUtf8();
}

// "tutar" falls back to "bakiye" when empty. Months are padded to two digits ("01" to "12"), years
// run 24 to 40. The four hidden fields send the shown customer data back with the post to /odeme;
// the card number and code inputs always start empty, while the holder's name is refilled.
QByteArray payment(const http::Fields& customer, const QString& error) {
    auto v = [&](const char* name) { return http::value(customer, name); };
    const QString bakiye = v("bakiye");
    const QString tutar = v("tutar").isEmpty() ? bakiye : v("tutar");
    QString months, years;
    for (int m = 1; m <= 12; ++m)
        months += QStringLiteral("<option>%1</option>").arg(m, 2, 10, QLatin1Char('0'));
    for (int y = 24; y <= 40; ++y)
        years += QStringLiteral("<option>%1</option>").arg(y);
    const QString content =
        QStringLiteral(
            "<h1>Kredi Kartıyla Ödeme</h1><table class=\"bilgi\">"
            "<tr><td>Cari no</td><td><b>%1</b></td></tr><tr><td>Firma</td><td><b>%2</b></td></tr>"
            "<tr><td>Şube</td><td>%3</td></tr><tr><td>Bakiye</td><td><b>%4</b> TL</td></tr></table>")
            .arg(htmlEscape(v("carino")), htmlEscape(v("firmasi")), htmlEscape(v("sube")),
                 htmlEscape(bakiye)) +
        errorBox(error) + QStringLiteral("<form method=\"post\" action=\"/odeme\" autocomplete=\"off\">") +
        hidden(QStringLiteral("carino"), v("carino")) + hidden(QStringLiteral("sube"), v("sube")) +
        hidden(QStringLiteral("firmasi"), v("firmasi")) + hidden(QStringLiteral("bakiye"), bakiye) +
        input(QStringLiteral("Kart sahibi"), QStringLiteral("kart_sahibi"), v("kart_sahibi")) +
        input(QStringLiteral("Kart numarası"), QStringLiteral("kart_no"), QString(),
              QStringLiteral(" inputmode=\"numeric\" maxlength=\"23\"")) +
        QStringLiteral(
            "<div class=\"row\"><div><label>Son kullanma ayı</label><select name=\"son_ay\">%1</select>"
            "</div><div><label>Yılı</label><select name=\"son_yil\">%2</select></div><div>"
            "<label>Güvenlik kodu</label><input name=\"cvv\" inputmode=\"numeric\" maxlength=\"4\">"
            "</div></div>")
            .arg(months, years) +
        input(QStringLiteral("Ödenecek tutar (TL)"), QStringLiteral("tutar"), tutar) +
        QStringLiteral("<button type=\"submit\">Ödeme yap</button></form>"
                       "<p><small>Kart bilgileriniz saklanmaz; talebiniz muhasebe birimimize iletilir."
                       "</small></p>");
    return page(QStringLiteral("Ödeme"), content).toUtf8();
}

// Every field is escaped, and "kart_no" is shown exactly as stored holds it.
QByteArray paymentThanks(const http::Fields& stored) {
    auto v = [&](const char* name) { return htmlEscape(http::value(stored, name)); };
    const QString content =
        QStringLiteral("<h1>Ödeme talebiniz alındı</h1><p class=\"ok\"><b>%1</b> için <b>%2 TL"
                       "</b> tutarındaki ödeme talebiniz kaydedildi (kart %3).</p>"
                       "<p><a href=\"/\">Ana sayfa</a></p>")
            .arg(v("firmasi"), v("tutar"), v("kart_no"));
    return page(QStringLiteral("Ödeme talebiniz alındı"), content).toUtf8();
}

// The title is escaped once for the h1 here and again by page() for the head's title, so callers
// pass plain text for both title and text.
QByteArray message(const QString& title, const QString& text) {
    return page(title, QStringLiteral("<h1>%1</h1><p>%2</p><p><a href=\"/\">Ana sayfa</a></p>")
                           .arg(htmlEscape(title), htmlEscape(text)))
        .toUtf8();
}

} // namespace pages
