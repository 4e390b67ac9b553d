// Published files and messages to the distributor: DosyaListesi2, BelgeIndir, MailGonserCari,
// MailGonserCariNormal; web forms go to the same outbox.
#include "handlers.h"

using rules::Table;

namespace {

// The extension is taken from the last dot and upper-cased, so matching ignores case.
// "docs/Fiyat.Xlsx" gives ".XLSX" and kind 6. A path with no dot, an unknown extension, or a dot
// only in a directory name (such as "a.b/file", which gives ".B/FILE") yields 0.
int fileKind(const QString& path) {
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : path.mid(dot).toUpper();
    if (ext == QLatin1String(".PDF")) return 4;
    if (ext == QLatin1String(".XLSX") || ext == QLatin1String(".XLS")) return 6;
    if (ext == QLatin1String(".BMP") || ext == QLatin1String(".PNG") || ext == QLatin1String(".JPG"))
        return 2;
    if (ext == QLatin1String(".DOC") || ext == QLatin1String(".DOCX")) return 3;
    if (ext == QLatin1String(".PPT") || ext == QLatin1String(".PPTX")) return 5;
    if (ext == QLatin1String(".MDB")) return 1;
    return 0;
}

// TUR is derived from the stored path by fileKind, and ILERI is always 0.
void dosyaListesi2(ServerCall& c, Sql& sql) {
    Table t({{"SIRANO", FieldType::Integer},
             {"ACIKLAMA", FieldType::Text, 200},
             {"DOSYAYOL", FieldType::Text, 200},
             {"TUR", FieldType::Integer},
             {"ILERI", FieldType::Integer}});
    QSqlQuery q = sql.exec(QStringLiteral("SELECT sirano, aciklama, dosyayol FROM dosyalar ORDER BY sirano"));
    while (q.next())
        t.row({q.value(0), q.value(1), q.value(2), fileKind(q.value(2).toString()), 0});
    c.result = t.value();
}

void belgeIndir(ServerCall& c, Sql& sql) {
    QSqlQuery q =
        sql.exec(QStringLiteral("SELECT dosyayol, icerik FROM dosyalar WHERE sirano = ?"), {c.i32(0)});
    // For an unknown sirano, an empty stream is sent and no "adi" output is set.
    if (!q.next()) {
        c.setStream(QByteArray());
        return;
    }
    QString name = q.value(0).toString();
    // Strips directories with either separator: "C:\docs\a.pdf" gives "a.pdf". With no separator,
    // both lastIndexOf calls return -1, so mid(0) keeps the whole name.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    c.setOut("adi", name);
    c.setStream(q.value(1).toByteArray());
}

// The 14 labels, in the same order as call arguments 2 to 15; storeMail indexes this array by
// argument position.
const char* const kFieldNames[] = {"Firma Adı",     "Adres", "Adres 2",       "İlçe",       "Şehir",
                                   "Telefon",       "Fax",   "Vergi Dairesi", "Vergi No",   "Yetkili",
                                   "Kullanıcı Adı", "Şifre", "Mail",          "Kargo/Ambar"};

// Argument 0 is the computer id (up to 100 characters) and argument 1 is the subject (up to 200).
// Arguments 2 to 15 become "label: value" lines, each value limited to 200 characters.
void storeMail(ServerCall& c, Sql& sql, const QString& kind, const QString& body) {
    const QString id = c.str(0), title = c.str(1);
    rules::checkLength(id, 100, QStringLiteral("Bilgisayar kimliği"));
    rules::checkLength(title, 200, QStringLiteral("Konu"));
    QStringList lines;
    for (int i = 0; i < 14; ++i) {
        const QString v = c.str(2 + i);
        rules::checkLength(v, 200, QString::fromUtf8(kFieldNames[i]));
        lines << QStringLiteral("%1: %2").arg(QString::fromUtf8(kFieldNames[i]), v);
    }
    // A null body adds nothing. A non-null body, even an empty one, adds a blank separator line
    // and then the body text.
    if (!body.isNull()) lines << QString() << body;
    // The record takes its number from the "giden" sequence, and the caller's peer address is cut
    // to 60 characters.
    sql.exec(
        QStringLiteral("INSERT INTO giden_kutusu (sirano, tarih, tur, bilgisayarid, kaynak, baslik, govde) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {sql.nextId(QStringLiteral("giden")), rules::oleNow(), kind, id, c.peer.left(60), title,
         lines.join(QLatin1Char('\n'))});
    c.result = qint64(1);
}

void mailGonserCari(ServerCall& c, Sql& sql) {
    // The outbox kind is fixed to "SifreDegistirmeIstegi" and a null body is passed, so the
    // message holds only the 14 field lines.
    storeMail(c, sql, QStringLiteral("SifreDegistirmeIstegi"), QString());
}

void mailGonserCariNormal(ServerCall& c, Sql& sql) {
    // Argument 16 is the free text, limited to 20000 characters. A null text is turned into an
    // empty string so the separator line is still written.
    const QString body = c.str(16);
    rules::checkLength(body, 20000, QStringLiteral("Mail metni"));
    storeMail(c, sql, QStringLiteral("Mail"), body.isNull() ? QStringLiteral("") : body);
}

} // namespace

// Fields become "name: value" lines in their given order. The bilgisayarid and konu fields are
// matched ignoring case, and the last match wins. Only wire::Error is turned into a false return;
// any other exception propagates.
bool storeWebForm(AppContext& app, const QString& kind, const QList<QPair<QString, QString>>& fields,
                  const QString& peer) {
    try {
        QStringList lines;
        QString id, title;
        for (const auto& f : fields) {
            lines << QStringLiteral("%1: %2").arg(f.first, f.second);
            if (f.first.compare(QLatin1String("bilgisayarid"), Qt::CaseInsensitive) == 0) id = f.second;
            if (f.first.compare(QLatin1String("konu"), Qt::CaseInsensitive) == 0) title = f.second;
        }
        const QString body = lines.join(QLatin1Char('\n'));
        // A body longer than 50000 characters is rejected before any database work starts.
        if (body.size() > 50000) return false;
        // The insert runs in its own write transaction, and each column value is truncated to its
        // limit rather than rejected.
        app.db.transaction(Database::Mode::Write, [&](Sql& sql) {
            sql.exec(QStringLiteral(
                         "INSERT INTO giden_kutusu (sirano, tarih, tur, bilgisayarid, kaynak, baslik, govde) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {sql.nextId(QStringLiteral("giden")), rules::oleNow(), kind.left(30), id.left(100),
                      peer.left(60), title.left(200), body});
        });
        return true;
    } catch (const wire::Error&) {
        return false;
    }
}

void registerFileMethods(Dispatcher& d) {
    addRead(d, "DosyaListesi2", dosyaListesi2);
    addRead(d, "BelgeIndir", belgeIndir);
    addWrite(d, "MailGonserCari", mailGonserCari);
    addWrite(d, "MailGonserCariNormal", mailGonserCariNormal);
}
