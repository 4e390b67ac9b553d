// The account screens against the fixture server: previous orders and their detail, the
// statement with its running balance, the invoice and collection windows and the receipt.
#include "account/cariekstresekmesi.h"
#include "account/faturaayrinti.h"
#include "account/hesaplar.h"
#include "account/oncekisiparislersekmesi.h"
#include "account/siparisayrinti.h"
#include "account/tahsilatayrinti.h"
#include "girisliform.h"
#include "platform/dataset/numberformat.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/busyanimation.h"
#include "server/async.h"
#include "server/proxy.h"
#include "testortami.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a statement table with BAKIYE zeroed and every D set to "x", so a check can only pass if
// EkstreBakiyeYaz overwrites both; a row shorter than two entries gets invalid (empty) amounts
// from QVariantList::value.
ColumnStore ekstreTablosu(const QList<QVariantList>& satirlar, FieldType tutarTuru = FieldType::Float) {
    ColumnStore t;
    t.addColumn(QStringLiteral("BORC"), tutarTuru);
    t.addColumn(QStringLiteral("ALACAK"), tutarTuru);
    t.addColumn(QStringLiteral("BAKIYE"), FieldType::Float);
    t.addColumn(QStringLiteral("D"), FieldType::Text);
    for (const auto& s : satirlar)
        t.appendRow({s.value(0), s.value(1), 0.0, QStringLiteral("x")});
    return t;
}

// The type each screen reads a field as.
struct Alan {
    const char* ad;
    FieldType tur;
};

} // namespace

// Drives one logged-in main window against the fixture server; several checks change the fixture
// database or stop the server and undo that before they compare anything.
class TestAccount : public QObject {
    Q_OBJECT

    QTemporaryDir ev;
    // The fixture: it starts and stops the server, runs SQL on its database, counts server calls
    // (cagriSayisi) and lists what was opened (acilanlar).
    TestOrtami ortam;
    std::unique_ptr<TForm1> f;

    OncekiSiparislerSekmesi* onceki() {
        return static_cast<OncekiSiparislerSekmesi*>(f->sekmeSayfasi(Sekme::OncekiSiparisler));
    }
    CariEkstreSekmesi* ekstre() {
        return static_cast<CariEkstreSekmesi*>(f->sekmeSayfasi(Sekme::CariEkstre));
    }
    // The logged-in customer's number; the SQL queries use it to pick this customer's rows.
    int carino() { return f->sbilgi().CARINO(); }

    // Going through the stock list tab means the previous-orders tab is shown anew each time, even
    // when it was already current; the result is false when loading has not finished within 30
    // seconds.
    bool oncekiYukle() {
        f->sekmeyiGoster(Sekme::StokListesi);
        f->sekmeyiGoster(Sekme::OncekiSiparisler);
        return QTest::qWaitFor([&] { return !onceki()->yukleniyor(); }, 30000);
    }
    bool ekstreYukle() {
        f->sekmeyiGoster(Sekme::StokListesi);
        f->sekmeyiGoster(Sekme::CariEkstre);
        return QTest::qWaitFor([&] { return !ekstre()->yukleniyor(); }, 30000);
    }
    // Focuses the statement row of the first movement whose type is `turadi`; its IDNO.
    int ekstreSatiri(const QString& turadi) {
        GridView* g = ekstre()->grid();
        // When no row matches, the focus is left on the last row and -1 comes back.
        for (int r = 0; r < ekstre()->EKSTRE().recordCount(); ++r) {
            g->setFocusedRecord(r);
            if (g->focusedValue(u"TURADI").toString() == turadi) return g->focusedValue(u"IDNO").toInt();
        }
        return -1;
    }

private slots:
    void initTestCase() {
        // The receipts go to the documents folder of a home of the test's own.
        QVERIFY(ev.isValid());
        // Both variables are set before the window exists, so the receipts and settings land in
        // the temporary directory.
        qputenv("HOME", ev.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", ev.filePath(QStringLiteral("config")).toUtf8());
        // The Turkish locale gives the "0,00" style amounts and the "." thousands separators that
        // later comparisons expect.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QString why;
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        f = GirisliAnaPencere(ortam, QStringLiteral("BAYI"));
        QVERIFY(f);
        f->resize(1300, 800);
        f->show();
        // The mouse clicks in later checks need the window on screen.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }

    void cleanupTestCase() { f.reset(); }

    // --- the reference server's side ---------------------------------------------------------

    void serverTablesCarryTheFieldsTheScreensRead() {
        Connection& bag = f->bagc();
        QVERIFY(Baglan(bag, false));
        TServerMethods1Client proxy(&bag);
        // Gives an empty string when every field exists with its type, otherwise the first missing
        // or mistyped field, so a failing QCOMPARE shows which one.
        const auto tipKontrol = [](const ColumnStore& t, std::initializer_list<Alan> alanlar) {
            for (const Alan& a : alanlar) {
                const int i = t.indexOf(QString::fromUtf8(a.ad));
                if (i < 0) return QStringLiteral("missing ") + QString::fromUtf8(a.ad);
                if (t.columns[size_t(i)].type != a.tur)
                    return QStringLiteral("type of ") + QString::fromUtf8(a.ad);
            }
            return QString();
        };
        const auto I = FieldType::Integer, F = FieldType::Float, T = FieldType::Text, D = FieldType::Date;
        auto onceki = proxy.OncekiSiparisler(carino());
        QCOMPARE(tipKontrol(*onceki, {{"CARINO", I},
                                      {"IDNO", I},
                                      {"TARIH", D},
                                      {"KARGO", T},
                                      {"TESLIM", T},
                                      {"VEREN", T},
                                      {"VERGI", F},
                                      {"NETTUTAR", F},
                                      {"TUTAR", F},
                                      {"DURUM", T},
                                      {"KARGOADI", T},
                                      {"VERENINNOTU", T},
                                      {"ALANNOTU", T}}),
                 QString());
        auto satirlar = proxy.SiparisAyrintisi2(carino(), 1);
        QCOMPARE(tipKontrol(*satirlar, {{"VERILISTARIHI", D},
                                        {"MIKTAR", F},
                                        {"TUTAR", F},
                                        {"INDIRIMTUTAR", F},
                                        {"VERGITUTARI", F},
                                        {"NETTUTAR", F},
                                        {"TESLIMEDILEN", F},
                                        {"KALAN", F}}),
                 QString());
        auto ekstreTablosu = proxy.CariEkstreVer(carino());
        QCOMPARE(
            tipKontrol(*ekstreTablosu,
                       {{"TURADI", T}, {"BORC", F}, {"ALACAK", F}, {"BAKIYE", F}, {"D", T}, {"IDNO", I}}),
            QString());

        // Over the customers' statements: invoices of several kinds, collections with and
        // without a receipt and a balance that changes sides.
        QSet<QString> turler;
        // Every customer's statement: only the manager may read them all.
        Connection mudurBag;
        // Same server settings as the logged-in connection, with only the identity and user
        // replaced by the manager's.
        mudurBag.params() = bag.params();
        mudurBag.params()[QLatin1String(Connection::kIdentity)] = QStringLiteral("DEMO-MUDUR");
        mudurBag.params()[QLatin1String(Connection::kAuthUser)] = QStringLiteral("MUDUR");
        QVERIFY(Baglan(mudurBag, false));
        TServerMethods1Client mudur(&mudurBag);
        QList<int> tahsilatlar;
        bool sifirdanGecen = false;
        // OFFSET c-1 walks the customers one at a time in number order; an invalid QVariant means
        // the list is past its end.
        for (int c = 1;; ++c) {
            const QVariant no = ortam.sqlDeger(
                QStringLiteral("SELECT carino FROM cariler ORDER BY carino LIMIT 1 OFFSET ?"), {c - 1});
            if (!no.isValid()) break;
            Dataset e;
            e.load(std::move(*mudur.CariEkstreVer(no.toInt())));
            double bakiye = 0;
            bool borclu = false, alacakli = false;
            for (e.first(); !e.eof(); e.next()) {
                const QString tur = e.fieldByName(u"TURADI").asString();
                turler << tur;
                // Kind 1 is a collection (see documentKind), so these IDNOs feed the receipt
                // counts below.
                if (EvrakTuruBul(tur) == 1) tahsilatlar << e.fieldByName(u"IDNO").asInteger();
                // Rounded at every step, as the statement screen does, so a balance that returns
                // to zero is exactly 0.
                bakiye = IkiHaneYuvarla(bakiye + e.fieldByName(u"BORC").asFloat() -
                                        e.fieldByName(u"ALACAK").asFloat());
                borclu |= bakiye > 0;
                alacakli |= bakiye < 0;
            }
            // True only if some single customer's running balance was on both sides of zero.
            sifirdanGecen |= borclu && alacakli;
        }
        QVERIFY(turler.contains(QStringLiteral("Satış Faturası")));
        QVERIFY(turler.contains(QStringLiteral("İade Faturası")));
        QVERIFY(sifirdanGecen);
        int posluk = 0, possuz = 0;
        // Both kinds must exist in the fixture, or one of the collectionReceipt rows would find no
        // movement.
        for (int idno : tahsilatlar)
            (mudur.SanalposSiranoVer(idno) > 0 ? posluk : possuz)++;
        QVERIFY(posluk > 0 && possuz > 0);

        const int fatura = ortam
                               .sqlDeger(QStringLiteral("SELECT idno FROM cari_hareketler WHERE carino = ? "
                                                        "AND turadi LIKE '%Fatura%' LIMIT 1"),
                                         {carino()})
                               .toInt();
        auto satir = proxy.FaturaGetir(carino(), fatura);
        QCOMPARE(tipKontrol(*satir, {{"OEMNO", T},
                                     {"STOKHAR_HAREKETTARIHI", D},
                                     {"STOKHAR_HAREKETTIPI2", T},
                                     {"EVRAKNO", T},
                                     {"SATICIADI", T},
                                     {"STOKHAR_MIKTAR", F},
                                     {"STOKHAR_VADE", I}}),
                 QString());
        auto alt = proxy.FaturaAltGetir(fatura);
        QCOMPARE(
            tipKontrol(
                *alt, {{"TOPLAM", F}, {"TOPLAMINDIRIM", F}, {"MATRAH", F}, {"KDVTUTAR", F}, {"KDVDAHIL", F}}),
            QString());
        // The list is not empty here: the check above needs at least one collection with a POS
        // number.
        auto tah = proxy.Tahsilat(tahsilatlar.value(0));
        QCOMPARE(
            tipKontrol(*tah,
                       {{"Tarih", D}, {"Türü", T}, {"Cins", T}, {"Vade", D}, {"Tutar", F}, {"Açıklama", T}}),
            QString());
        bag.close();
    }

    // --- rules -------------------------------------------------------------------------------

    void documentKind_data() {
        // The kind is found by exact, case-sensitive text: "Tahsilat Fişi" is not a collection and
        // "iade faturası" is not an invoice, while "İade Fatura" is.
        QTest::addColumn<QString>("turadi");
        QTest::addColumn<int>("tur");
        QTest::newRow("Tahsilat") << "Tahsilat" << 1;
        QTest::newRow("Tediye") << "Tediye" << 1;
        QTest::newRow("Tahsilat Fişi") << "Tahsilat Fişi" << 0;
        QTest::newRow("Satış Faturası") << "Satış Faturası" << 2;
        QTest::newRow("İade Fatura") << "İade Fatura" << 2;
        QTest::newRow("lower case") << "iade faturası" << 0;
        QTest::newRow("blank") << "" << 0;
    }
    void documentKind() {
        QFETCH(QString, turadi);
        QFETCH(int, tur);
        QCOMPARE(EvrakTuruBul(turadi), tur);
    }

    void runningBalanceMarks_data() {
        QTest::addColumn<QList<QVariantList>>("satirlar");
        QTest::addColumn<QList<double>>("bakiyeler");
        QTest::addColumn<QString>("isaretler");
        // Balances 100.1, 0, -0.2, 0.1, 0 give the marks B, blank, A, B, blank: debit is B, credit
        // is A, an exact zero is a blank.
        QTest::newRow("through an exact zero")
            << QList<QVariantList>{{100.1, 0.0}, {0.0, 100.1}, {0.0, 0.2}, {0.3, 0.0}, {0.0, 0.1}}
            << QList<double>{100.1, 0, -0.2, 0.1, 0} << QStringLiteral("B AB ");
        // 0.1 + 0.2 - 0.3 is not zero in binary; the rounding brings it to 0, so the last mark is
        // a blank.
        QTest::newRow("cents that do not add up in binary")
            << QList<QVariantList>{{0.1, 0.0}, {0.2, 0.0}, {0.0, 0.3}} << QList<double>{0.1, 0.3, 0}
            << QStringLiteral("BB ");
        QTest::newRow("an empty amount counts as 0")
            << QList<QVariantList>{{50.0, QVariant()}, {QVariant(), 50.0}} << QList<double>{50, 0}
            << QStringLiteral("B ");
    }
    void runningBalanceMarks() {
        QFETCH(QList<QVariantList>, satirlar);
        QFETCH(QList<double>, bakiyeler);
        QFETCH(QString, isaretler);
        Dataset d;
        d.load(ekstreTablosu(satirlar));
        EkstreBakiyeYaz(d);
        QString gorulen;
        for (d.first(); !d.eof(); d.next()) {
            QCOMPARE(d.fieldByName(u"BAKIYE").asFloat(), bakiyeler.value(d.recNo()));
            gorulen += d.fieldByName(u"D").asString();
        }
        QCOMPARE(gorulen, isaretler);
    }

    // A blank credit and the unreadable "abc" count as 0, so "12,50" as debit and then as credit
    // leaves the last balance at 0 with a blank mark.
    void unreadableAmountsCountAsZero() {
        Dataset d;
        d.load(ekstreTablosu(
            {{QStringLiteral("12,50"), QStringLiteral("")}, {QStringLiteral("abc"), QStringLiteral("12,50")}},
            FieldType::Text));
        EkstreBakiyeYaz(d);
        d.last();
        QCOMPARE(d.fieldByName(u"BAKIYE").asFloat(), 0.0);
        QCOMPARE(d.fieldByName(u"D").asString(), QStringLiteral(" "));
    }

    void sellerNote_data() {
        QTest::addColumn<QString>("bizim");
        QTest::addColumn<QString>("satici");
        QTest::addColumn<QString>("metin");
        // A note of only spaces adds nothing; any other note is appended as it is, after a
        // separator line and a heading, with no leading newline when our own message is empty.
        QTest::newRow("blank note adds nothing") << "Hazırlandı."
                                                 << "   "
                                                 << "Hazırlandı.";
        QTest::newRow("note added untrimmed") << "Hazırlandı."
                                              << " Yarın "
                                              << "Hazırlandı.\n----------------------\nSatıcı Notu:\n Yarın ";
        QTest::newRow("no receiver's note") << ""
                                            << "Yarın"
                                            << "----------------------\nSatıcı Notu:\nYarın";
    }
    void sellerNote() {
        QFETCH(QString, bizim);
        QFETCH(QString, satici);
        QFETCH(QString, metin);
        // The detail window is built with the main window as parent and never shown; DipBilgiYaz
        // fills the receiver's note box from the two texts.
        Tayrinti_siparis d(f.get());
        d.asagi().SetBizimMesaj(bizim);
        d.asagi().SetSaticiNotu(satici);
        d.DipBilgiYaz();
        QCOMPARE(d.alaninNotu()->toPlainText(), metin);
    }

    void receiptBytesMustMatchTheAnnouncedLength_data() {
        QTest::addColumn<int>("gelen");
        QTest::addColumn<int>("duyurulan");
        QTest::addColumn<bool>("yazildi");
        // Only a byte count equal to the announced length writes the file; shorter, longer and an
        // announced 0 all refuse.
        QTest::newRow("exact, several blocks") << 3000 << 3000 << true;
        QTest::newRow("exactly one block") << 1024 << 1024 << true;
        QTest::newRow("shorter") << 2000 << 3000 << false;
        QTest::newRow("longer") << 4000 << 3000 << false;
        QTest::newRow("announced 0") << 100 << 0 << false;
    }
    void receiptBytesMustMatchTheAnnouncedLength() {
        QFETCH(int, gelen);
        QFETCH(int, duyurulan);
        QFETCH(bool, yazildi);
        QTemporaryDir dir;
        const QString yol = dir.filePath(QStringLiteral("makbuz.pdf"));
        QByteArray veri(gelen, 'x');
        QBuffer akis(&veri);
        akis.open(QIODevice::ReadOnly);
        QCOMPARE(AkisiDosyayaYaz(akis, duyurulan, yol), yazildi);
        QCOMPARE(QFile::exists(yol), yazildi);
        // Hidden files are counted as well, so no temporary file may stay behind after a refusal.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), yazildi ? 1 : 0);
        if (yazildi) QCOMPARE(QFileInfo(yol).size(), qint64(duyurulan));
    }

    // --- previous orders ---------------------------------------------------------------------

    void sortedListOpensTheClickedOrder() {
        QVERIFY(oncekiYukle());
        GridView* g = onceki()->grid();
        QVERIFY(g->isEnabled());
        QVERIFY(onceki()->ONCEKILER().recordCount() >= 3);
        // Both note columns are 200 wide.
        QCOMPARE(g->columnWidth(QStringLiteral("VERENINNOTU")), 200);
        QCOMPARE(g->columnWidth(QStringLiteral("ALANNOTU")), 200);
        // The server gives the newest first; sorted by order number the first row shows the oldest.
        g->sortBy(QStringLiteral("IDNO"), Qt::AscendingOrder);
        QTableView* t = g->tableView();
        const int sutun = g->model()->columnOf(u"IDNO");
        const QModelIndex ilk = t->model()->index(0, sutun);
        // The cell shows the number with a "." thousands separator, e.g. "1.234", which is removed
        // before toInt.
        const int beklenen = ilk.data().toString().remove(QLatin1Char('.')).toInt();
        QCOMPARE(
            beklenen,
            ortam.sqlDeger(QStringLiteral("SELECT MIN(idno) FROM siparisler WHERE carino = ?"), {carino()})
                .toInt());
        int acilan = -1;
        QString satirSayisi;
        // The hook takes the place of showing the detail window and records the first line's order
        // number and the line count from the footer.
        onceki()->setAyrintiGoster([&](Tayrinti_siparis& d) {
            d.sepet().first();
            acilan = d.sepet().fieldByName(u"SIPARISNO").asInteger();
            satirSayisi = d.grid()->footerText(QStringLiteral("VERILISTARIHI"));
        });
        const QRect r = t->visualRect(ilk);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
        // The click focuses the row; the double-click on the same cell is what opens the detail
        // through the hook.
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
        onceki()->setAyrintiGoster({});
        QCOMPARE(acilan, beklenen);
        QCOMPARE(satirSayisi,
                 QString::number(ortam
                                     .sqlDeger(QStringLiteral("SELECT COUNT(*) FROM siparis_satirlari "
                                                              "WHERE idno = ?"),
                                               {beklenen})
                                     .toInt()));
        // Later checks use row 0 in the server's order.
        g->clearSort();
    }

    void detailExportsItsLines() {
        QVERIFY(oncekiYukle());
        onceki()->grid()->setFocusedRecord(0);
        const QString yol = ev.filePath(QStringLiteral("ayrinti.xlsx"));
        // The hook answers the save dialog with this path.
        exportPathHook = [&](QWidget*) { return yol; };
        onceki()->setAyrintiGoster([](Tayrinti_siparis& d) { d.Button2Click(); });
        onceki()->S1Click();
        onceki()->setAyrintiGoster({});
        exportPathHook = nullptr;
        QFile f(yol);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("PK")); // an xlsx is a zip archive
    }

    void orderWithoutLinesShowsZeros() {
        // The newest order gets a seller note with spaces around it, and its lines are moved aside
        // into yedek_satirlar.
        const int idno =
            ortam.sqlDeger(QStringLiteral("SELECT MAX(idno) FROM siparisler WHERE carino = ?"), {carino()})
                .toInt();
        ortam.sql(QStringLiteral("UPDATE siparisler SET satici_notu = ' Perşembe ' WHERE idno = ?"), {idno});
        ortam.sql(
            QStringLiteral("CREATE TABLE yedek_satirlar AS SELECT * FROM siparis_satirlari WHERE idno = ?"),
            {idno});
        ortam.sql(QStringLiteral("DELETE FROM siparis_satirlari WHERE idno = ?"), {idno});
        Tayrinti_siparis d(f.get());
        QVERIFY(onceki()->SiparisSatirlariAl(d.sepet(), idno));
        QVERIFY(onceki()->SiparisDipAl(d.asagi(), idno));
        d.SepetHesapla();
        // The lines go back before any comparison, since a failing QCOMPARE returns at once and
        // would leave the order empty for later checks.
        ortam.sql(QStringLiteral("INSERT INTO siparis_satirlari SELECT * FROM yedek_satirlar"));
        ortam.sql(QStringLiteral("DROP TABLE yedek_satirlar"));
        QCOMPARE(d.sepet().recordCount(), 0);
        for (QLabel* l : {d.toplam(), d.indirim(), d.araToplam(), d.vergi()})
            QCOMPARE(l->text(), QStringLiteral("0,00"));
        QCOMPARE(d.genelToplam()->text(), QStringLiteral("00,00"));
        QVERIFY(!d.durumu()->text().isEmpty());
        // The untrimmed note still shows without its lines.
        QVERIFY(d.alaninNotu()->toPlainText().endsWith(QStringLiteral("Satıcı Notu:\n Perşembe ")));
    }

    void orderTotalsTaxIsTwentyPercentOfTheNet() {
        // Lines whose own tax is something else: the tax is still R(net x 1.2) - net.
        ColumnStore t;
        t.addColumn(QStringLiteral("TUTAR"), FieldType::Float);
        t.addColumn(QStringLiteral("INDIRIMTUTAR"), FieldType::Float);
        t.addColumn(QStringLiteral("VERGITUTARI"), FieldType::Float);
        // Total 100.004 + 33.336 = 133.34, discount 10.006 → 10.01, net 133.34 - 10.01 = 123.33;
        // 123.33 × 1.2 = 147.996 → 148.00, so the tax is 24.67 and the grand total 148.
        t.appendRow({100.004, 10.0, 1.0});
        t.appendRow({33.336, 0.006, 99.0});
        Dataset d;
        d.load(std::move(t));
        const SiparisToplamlari s = SiparisToplamlariHesapla(d);
        QCOMPARE(s.toplam, 133.34);
        QCOMPARE(s.indirim, 10.01);
        QCOMPARE(s.net, 123.33);
        QCOMPARE(formatFloat(kOndalikBicimi, s.vergi), QStringLiteral("24,67"));
        QCOMPARE(s.genel, 148.0);
    }

    // A tab built on an empty list: S1Click must open no window and make no server call.
    void detailOnEmptyListDoesNothing() {
        Dataset bos;
        OncekiSiparislerSekmesi s(*f);
        bool acildi = false;
        s.setAyrintiGoster([&](Tayrinti_siparis&) { acildi = true; });
        const qint64 cagrilar = ortam.cagriSayisi();
        s.S1Click();
        QVERIFY(!acildi);
        QCOMPARE(ortam.cagriSayisi(), cagrilar);
    }

    void failedListLoadKeepsRowsAndTellsOnce() {
        QVERIFY(oncekiYukle());
        const int satir = onceki()->ONCEKILER().recordCount();
        QVERIFY(satir > 0);
        // With the server down the reload fails; the answering helper confirms the next modal
        // window with "Tamam" and keeps its text.
        ortam.sunucuyuDurdur();
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj, 30000);
        f->sekmeyiGoster(Sekme::StokListesi);
        f->sekmeyiGoster(Sekme::OncekiSiparisler);
        QTRY_COMPARE_WITH_TIMEOUT(mesaj, kBaglanamadiMesaji, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!onceki()->yukleniyor(), 10000);
        // No second message follows.
        QTest::qWait(300);
        QVERIFY(!QApplication::activeModalWidget());
        // The server is running again before the comparisons, so a failure here does not leave it
        // down for later checks.
        QVERIFY(ortam.sunucuyuBaslat());
        QCOMPARE(onceki()->ONCEKILER().recordCount(), satir);
        QCOMPARE(onceki()->grid()->rowCount(), satir);
        QVERIFY(onceki()->grid()->isEnabled());
        // The rows from the earlier load stay, the grid is usable again and the busy animation is
        // hidden.
        QVERIFY(!f->mesgulAnimasyonu(Sekme::OncekiSiparisler)->isVisible());
    }

    void detailWithoutConnectionShowsOneMessageAndNoWindow() {
        QVERIFY(oncekiYukle());
        onceki()->grid()->setFocusedRecord(0);
        bool acildi = false;
        int hatalar = 0;
        onceki()->setAyrintiGoster([&](Tayrinti_siparis&) { acildi = true; });
        // Counts errors that reach the default error display; the connection message must be the
        // only report.
        setDefaultErrorDisplay([&](std::exception_ptr) { ++hatalar; });
        ortam.sunucuyuDurdur();
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj, 30000);
        onceki()->S1Click();
        QVERIFY(ortam.sunucuyuBaslat());
        setDefaultErrorDisplay(nullptr);
        onceki()->setAyrintiGoster({});
        QCOMPARE(mesaj, kBaglanamadiMesaji);
        QVERIFY(!acildi);
        QCOMPARE(hatalar, 0);
    }

    // --- statement and documents -------------------------------------------------------------

    void statementShowsRunningBalance() {
        QVERIFY(ekstreYukle());
        Dataset& e = ekstre()->EKSTRE();
        QVERIFY(e.recordCount() > 3);
        // The running balance is written row after row in the server's order, and the grid must
        // not offer sorting.
        QVERIFY(!ekstre()->grid()->isSortingEnabled());
        double b = 0, borc = 0;
        for (e.first(); !e.eof(); e.next()) {
            b = IkiHaneYuvarla(b + e.fieldByName(u"BORC").asFloat() - e.fieldByName(u"ALACAK").asFloat());
            borc += e.fieldByName(u"BORC").asFloat();
            QCOMPARE(e.fieldByName(u"BAKIYE").asFloat(), b);
            QCOMPARE(e.fieldByName(u"D").asString(), b > 0   ? QStringLiteral("B")
                                                     : b < 0 ? QStringLiteral("A")
                                                             : QStringLiteral(" "));
        }
        // The debit footer is the sum of all debits, in the screen's number format.
        QCOMPARE(ekstre()->grid()->footerText(QStringLiteral("BORC")), formatFloat(kOndalikBicimi, borc));
    }

    void invoiceOpensWithServerTotals() {
        QVERIFY(ekstreYukle());
        const int idno = ekstreSatiri(QStringLiteral("Satış Faturası"));
        QVERIFY(idno > 0);
        QString genel, cins, satirlar;
        // The hook captures the invoice window's grand total, document kind and line count from
        // the OEMNO footer.
        ekstre()->setFaturaGoster([&](Tayrinti_fatura& d) {
            genel = d.genelToplam()->text();
            cins = d.evrakCinsi()->text();
            satirlar = d.grid()->footerText(QStringLiteral("OEMNO"));
            QCOMPARE(d.windowTitle(), QStringLiteral("Evrak Ayrıntısı"));
        });
        ekstre()->H1Click();
        ekstre()->setFaturaGoster({});
        QCOMPARE(cins, QStringLiteral("Satış Faturası"));
        const double borc =
            ortam.sqlDeger(QStringLiteral("SELECT borc FROM cari_hareketler WHERE idno = ?"), {idno})
                .toDouble();
        // The grand total shown is the movement's debit in the statement.
        QCOMPARE(genel, formatFloat(kOndalikBicimi, borc));
        QCOMPARE(
            satirlar.toInt(),
            ortam.sqlDeger(QStringLiteral("SELECT COUNT(*) FROM fatura_satirlari WHERE idno = ?"), {idno})
                .toInt());
    }

    void invoiceWithEmptyTablesOpensWithZeros() {
        const int idno = ortam
                             .sqlDeger(QStringLiteral("SELECT idno FROM cari_hareketler WHERE carino = ? AND "
                                                      "turadi LIKE '%Fatura%' LIMIT 1"),
                                       {carino()})
                             .toInt();
        // The invoice's lines are moved aside and restored right after the two fetches, before any
        // comparison.
        ortam.sql(
            QStringLiteral("CREATE TABLE yedek_fatura AS SELECT * FROM fatura_satirlari WHERE idno = ?"),
            {idno});
        ortam.sql(QStringLiteral("DELETE FROM fatura_satirlari WHERE idno = ?"), {idno});
        Tayrinti_fatura d(f.get());
        const bool satir = d.FaturaSatirlariAl(f->bagc(), carino(), idno);
        const bool alt = d.FaturaAltAl(f->bagc(), idno);
        ortam.sql(QStringLiteral("INSERT INTO fatura_satirlari SELECT * FROM yedek_fatura"));
        ortam.sql(QStringLiteral("DROP TABLE yedek_fatura"));
        QVERIFY(satir && alt);
        d.EnIyile();
        // With no lines the document number stays blank and the total is 0,00.
        QVERIFY(d.evrakNo()->text().isEmpty());
        QCOMPARE(d.genelToplam()->text(), QStringLiteral("0,00"));
    }

    void lowerCaseInvoiceOpensNothing() {
        QVERIFY(ekstreYukle());
        Dataset& e = ekstre()->EKSTRE();
        const int idno = ekstreSatiri(QStringLiteral("Satış Faturası"));
        QVERIFY(e.locate(u"IDNO", idno));
        // The row's type is changed in the dataset only; lower case is no known kind (see
        // documentKind), so H1Click must open neither window and call the server not at all.
        e.edit();
        e.fieldByName(u"TURADI").setValue(QStringLiteral("satış faturası"));
        e.post();
        bool acildi = false;
        ekstre()->setFaturaGoster([&](Tayrinti_fatura&) { acildi = true; });
        ekstre()->setTahsilatGoster([&](Tayrinti_tahsilat&) { acildi = true; });
        const qint64 cagrilar = ortam.cagriSayisi();
        ekstre()->H1Click();
        ekstre()->setFaturaGoster({});
        ekstre()->setTahsilatGoster({});
        QVERIFY(!acildi);
        QCOMPARE(ortam.cagriSayisi(), cagrilar);
    }

    void collectionReceipt_data() {
        QTest::addColumn<bool>("pos");
        QTest::newRow("without receipt") << false;
        QTest::newRow("virtual POS receipt") << true;
    }
    void collectionReceipt() {
        QFETCH(bool, pos);
        QVERIFY(ekstreYukle());
        // The %1 becomes ">" or "=", picking this customer's collection with or without a virtual
        // POS number.
        const int idno =
            ortam
                .sqlDeger(QStringLiteral("SELECT h.idno FROM cari_hareketler h JOIN tahsilat_satirlari "
                                         "t ON t.idno = h.idno WHERE h.carino = ? GROUP BY h.idno "
                                         "HAVING MAX(t.sanalpos_no) %1 0 LIMIT 1")
                              .arg(pos ? QStringLiteral(">") : QStringLiteral("=")),
                          {carino()})
                .toInt();
        QVERIFY(idno > 0);
        GridView* g = ekstre()->grid();
        QVERIFY(ekstre()->EKSTRE().locate(u"IDNO", idno));
        g->setFocusedRecord(ekstre()->EKSTRE().recNo());
        ortam.acilanlar.clear();
        // Starts opposite to the expected value, so the check fails if the hook never runs.
        bool gorunur = !pos;
        int sirano = -1;
        QString baslik;
        ekstre()->setTahsilatGoster([&](Tayrinti_tahsilat& d) {
            d.show();
            gorunur = d.belgeyaz()->isVisible();
            sirano = d.sirano();
            baslik = d.windowTitle();
            QVERIFY(d.TAH().recordCount() > 0);
            if (!gorunur) return;
            // Twice: the second fetch replaces the first file.
            d.belgeyaz()->click();
            d.belgeyaz()->click();
        });
        ekstre()->H1Click();
        ekstre()->setTahsilatGoster({});
        QCOMPARE(baslik, QStringLiteral("Evrak Ayrıntı"));
        QCOMPARE(gorunur, pos);
        QCOMPARE(sirano > 0, pos);
        if (!pos) {
            QVERIFY(ortam.acilanlar.isEmpty());
            return;
        }
        const QString yol = Tayrinti_tahsilat::MakbuzYolu(sirano);
        QVERIFY(yol.endsWith(QStringLiteral("/sanalposodeme%1.pdf").arg(sirano)));
        // One entry per click, each the receipt's path followed by "|".
        QCOMPARE(ortam.acilanlar, QStringList({yol + QLatin1Char('|'), yol + QLatin1Char('|')}));
        QFile pdf(yol);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }

    void failedReceiptNeverOpensAnOldOne() {
        // A receipt number the server has no file for: the old file goes and nothing opens.
        const int sirano = 424242;
        const QString yol = Tayrinti_tahsilat::MakbuzYolu(sirano);
        QDir().mkpath(QFileInfo(yol).path());
        {
            QFile eski(yol);
            QVERIFY(eski.open(QIODevice::WriteOnly));
            eski.write("eski makbuz");
        }
        Tayrinti_tahsilat d(f.get());
        // The window needs the connection before the button can fetch anything.
        d.con = &f->bagc();
        d.setSirano(sirano);
        ortam.acilanlar.clear();
        d.belgeyazClick();
        // The old file is removed and nothing is opened.
        QVERIFY(!QFile::exists(yol));
        QVERIFY(ortam.acilanlar.isEmpty());
    }
};

QTEST_MAIN(TestAccount)
#include "test_account.moc"
