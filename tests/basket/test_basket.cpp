// The road of one order: pricing, the add-to-basket dialog, the basket with its marks and
// totals, and sending the order, against the fixture server.
#include "app.h"
#include "app/anaform.h"
#include "app/girisform.h"
#include "basket/hesap.h"
#include "basket/onaysip.h"
#include "basket/sepetsekmesi.h"
#include "basket/stokayarinti.h"
#include "catalogue/stoklistesisekmesi.h"
#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "girisliform.h"
#include "platform/dataset/numberformat.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/moneybox.h"
#include "server/proxy.h"
#include "testortami.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// Builds an in-memory table with the four columns SepetToplamlariHesapla reads, appending each row
// as (SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI); no server is involved.
ColumnStore sepetTablosu(const QList<QVariantList>& satirlar) {
    ColumnStore t;
    t.addColumn(QStringLiteral("SEC"), FieldType::Integer);
    t.addColumn(QStringLiteral("TUTAR"), FieldType::Float);
    t.addColumn(QStringLiteral("INDIRIMTUTAR"), FieldType::Float);
    t.addColumn(QStringLiteral("VERGITUTARI"), FieldType::Float);
    for (const auto& s : satirlar)
        t.appendRow(s);
    return t;
}

} // namespace

class TestBasket : public QObject {
    Q_OBJECT

    TestOrtami ortam;
    std::unique_ptr<TForm1> f;

    // The tab pages are cast to their known types and looked up again on each call.
    SepetSekmesi* sepet() { return static_cast<SepetSekmesi*>(f->sekmeSayfasi(Sekme::Sepet)); }
    StokListesiSekmesi* stok() {
        return static_cast<StokListesiSekmesi*>(f->sekmeSayfasi(Sekme::StokListesi));
    }
    // The current customer in the window's session; the SQL helpers below are scoped to it.
    int carino() { return f->sbilgi().CARINO(); }
    // Counts the customer's rows in the fixture database, which is what the server holds, whatever
    // the screen shows.
    int sunucudakiSatirlar() {
        return ortam.sqlDeger(QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = ?"), {carino()})
            .toInt();
    }
    // Deletes on the server side only; the tab's dataset keeps its rows until SepetiAl reloads it.
    void sepetiBosalt() { ortam.sql(QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {carino()}); }

    // Searches and takes the first row into the basket, answering the dialog with `adet`.
    int stoktanEkle(const QString& adet, Tstokayarinti** gorulen = nullptr) {
        // Searches for "FILTRE": Return starts the search, and the search box stays disabled until
        // the result is in.
        f->araedit()->setText(QStringLiteral("FILTRE"));
        QTest::keyClick(f->araedit(), Qt::Key_Return);
        // Gives up after 20 s and answers -1 instead of a stock number.
        if (!QTest::qWaitFor([&] { return f->araedit()->isEnabled(); }, 20000)) return -1;
        // The first record of the result is the one taken.
        GridView* g = stok()->grid();
        g->setFocusedRecord(0);
        const int stokno = g->focusedValue(u"STOK_STOKNO").toInt();
        // The hook stands in for showing the add dialog: it types the quantity, lets Hesapla
        // recompute and accepts; `gorulen` receives the dialog it was handed.
        sepet()->setDialogGoster([&](Tstokayarinti& d) {
            if (gorulen) *gorulen = &d;
            d.adet->metinKutusu()->setText(adet);
            d.Hesapla();
            return int(QDialog::Accepted);
        });
        f->SepeteEkleVeyaDegistir(Sekme::StokListesi, stokno);
        // Clearing the hook lets later calls show the real dialog.
        sepet()->setDialogGoster({});
        return stokno;
    }

private slots:
    void initTestCase() {
        // Turkish locale before anything is created: decimals use a comma and thousands a dot, as
        // in "29,00", "1.234,50" and "2,5".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QString why;
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        // One logged-in window for the whole class; the tests share its basket tab and empty the
        // basket themselves.
        f = GirisliAnaPencere(ortam, QStringLiteral("BAYI"));
        QVERIFY(f);
        f->resize(1400, 900);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }

    void cleanupTestCase() { f.reset(); }

    void cascadeAndRounding_data() {
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<QString>("adet");
        QTest::addColumn<QList<double>>("oranlar");
        QTest::addColumn<double>("indirim");
        QTest::addColumn<double>("kdvDahil");
        QTest::addColumn<double>("tutar");
        QTest::addColumn<bool>("indirimGorunur");
        // 100 less 10% is 90, less 5% is 85.5: a discount of 14.5 a unit, 29 for two; 85.5 with
        // 18% tax is 100.89, and two make 201.78.
        QTest::newRow("10 and 5 percent")
            << 100.0 << "2" << QList<double>{10, 5, 0, 0} << 29.0 << 100.89 << 201.78 << true;
        // 100 becomes 99.5, then 99.0025: a 0.9975 discount; 99.0025 x 1.18 = 116.82295, rounded
        // to 116.82; yet the discount counts as not visible.
        QTest::newRow("0.5 and 0.5 hides the discount")
            << 100.0 << "1" << QList<double>{0.5, 0.5, 0, 0} << 0.9975 << 116.82 << 116.82 << false;
        // The negative rate is skipped, leaving 100 x 1.18 = 118.
        QTest::newRow("negative rate skipped")
            << 100.0 << "1" << QList<double>{-10, 0, 0, 0} << 0.0 << 118.0 << 118.0 << false;
        // Quantity 0 makes the discount and both totals 0, while the 10% rate still counts as
        // visible.
        QTest::newRow("quantity 0") << 100.0 << "0" << QList<double>{10, 0, 0, 0} << 0.0 << 0.0 << 0.0
                                    << true;
        // A quantity that does not parse is taken as 1: 100 x 1.18 = 118.
        QTest::newRow("not a number counts as 1")
            << 100.0 << "abc" << QList<double>{0, 0, 0, 0} << 0.0 << 118.0 << 118.0 << false;
        // 200 halved four times is 12.5, a 187.5 discount; 12.5 x 1.18 = 14.75.
        QTest::newRow("four rates") << 200.0 << "1" << QList<double>{50, 50, 50, 50} << 187.5 << 14.75
                                    << 14.75 << true;
    }

    void cascadeAndRounding() {
        QFETCH(double, fiyat);
        QFETCH(QString, adet);
        QFETCH(QList<double>, oranlar);
        QFETCH(double, indirim);
        QFETCH(double, kdvDahil);
        QFETCH(double, tutar);
        QFETCH(bool, indirimGorunur);
        // Hesapla takes exactly four rates.
        const std::array<double, 4> o{oranlar[0], oranlar[1], oranlar[2], oranlar[3]};
        // 18 is the tax rate, in percent, for every row.
        const SatirOnizleme s = Hesapla(fiyat, adet, o, 18);
        // The discount is compared within 1e-9 and printed with 17 significant digits on failure,
        // since values like 0.9975 come out of floating-point arithmetic.
        QVERIFY2(qAbs(s.indirimTutari - indirim) < 1e-9,
                 qPrintable(QString::number(s.indirimTutari, 'g', 17)));
        QCOMPARE(s.kdvDahilBirim, kdvDahil);
        QCOMPARE(s.genelTutar, tutar);
        // IndirimVarmi looks at the rates alone, not at the amounts.
        QCOMPARE(IndirimVarmi(o), indirimGorunur);
    }

    void dialogShowsTheCascade() {
        Tstokayarinti d;
        // The same numbers as the first cascade row, now read from the dialog's labels in Turkish
        // format.
        d.birimfiyat->setValue(100);
        d.edindirim1->setValue(10);
        d.edindirim2->setValue(5);
        d.kdvoran = 18;
        d.adet->setValue(2);
        d.show();
        QCOMPARE(d.indtutar->text(), QStringLiteral("29,00"));
        QCOMPARE(d.kdvdahiltutar->text(), QStringLiteral("100,89"));
        QCOMPARE(d.geneltutar->text(), QStringLiteral("201,78"));
        // With real rates the rate field is shown.
        QVERIFY(d.indirimoran->isVisible());
        d.edindirim1->setValue(0.5);
        d.edindirim2->setValue(0.5);
        // Called directly after both rates become 0.5, the case the pure function reports as no
        // discount, so the amount label is hidden.
        d.IndirimVarmi();
        QVERIFY(!d.indtutar->isVisible());
    }

    void basketTotals_data() {
        QTest::addColumn<QList<QVariantList>>("satirlar");
        // Order: sum, discount, net, tax, grand total.
        QTest::addColumn<QList<double>>("beklenen"); // toplam, indirim, net, vergi, genel
        // Only SEC 1 lines count: 100 + 50.125 = 150.125, rounded to 150.13; discount 10 + 0.25 =
        // 10.25; net 139.875, rounded to 139.88; tax 16.2 + 9 = 25.2; grand 139.875 + 25.2 =
        // 165.075, rounded to 165.08. The 999 line is unmarked and ignored.
        QTest::newRow("two selected lines")
            << QList<QVariantList>{{1, 100.0, 10.0, 16.2}, {1, 50.125, 0.25, 9.0}, {0, 999.0, 0.0, 99.0}}
            << QList<double>{150.13, 10.25, 139.88, 25.2, 165.08};
        // No marked line, so all five totals are 0.
        QTest::newRow("none selected")
            << QList<QVariantList>{{0, 100.0, 10.0, 16.2}} << QList<double>{0, 0, 0, 0, 0};
    }

    void basketTotals() {
        QFETCH(QList<QVariantList>, satirlar);
        QFETCH(QList<double>, beklenen);
        Dataset d;
        d.load(sepetTablosu(satirlar));
        const SepetToplamlari t = SepetToplamlariHesapla(d);
        QCOMPARE(t.toplam, beklenen[0]);
        QCOMPARE(t.indirim, beklenen[1]);
        QCOMPARE(t.net, beklenen[2]);
        QCOMPARE(t.vergi, beklenen[3]);
        QCOMPARE(t.genel, beklenen[4]);
    }

    // A marked line but none of the amount columns: the grand total comes out as 0.
    void totalsWithoutTheirFieldsAreZero() {
        Dataset d;
        ColumnStore t;
        t.addColumn(QStringLiteral("SEC"), FieldType::Integer);
        t.appendRow({1});
        d.load(std::move(t));
        QCOMPARE(SepetToplamlariHesapla(d).genel, 0.0);
    }

    void sendRefusesABasketWithoutMarkedLines() {
        // Never loaded, empty, and loaded but unmarked: the same warning, no dialog.
        sepetiBosalt();
        for (int adim = 0; adim < 2; ++adim) {
            QString mesaj;
            // Arranges for the next box to be answered "Tamam", with its text stored in `mesaj`.
            SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
            sepet()->Button1Click();
            // The warning ends with a space, and the comparison includes it.
            QCOMPARE(mesaj, QStringLiteral("Gönderilecek Parça Yok "));
            sepet()->SepetiAl();
        }
        // One line is added, then Button5Click takes its mark off, giving a loaded basket with no
        // marked line.
        stoktanEkle(QStringLiteral("1"));
        QCOMPARE(sunucudakiSatirlar(), 1);
        sepet()->Button5Click();
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        sepet()->Button1Click();
        QCOMPARE(mesaj, QStringLiteral("Gönderilecek Parça Yok "));
    }

    void addingTheSameItemOpensItsLine() {
        sepetiBosalt();
        sepet()->SepetiAl();
        // Quantity 3 gives one server line, and the tab title counts it as "1=Sepet".
        const int stokno = stoktanEkle(QStringLiteral("3"));
        QCOMPARE(sunucudakiSatirlar(), 1);
        QCOMPARE(f->sekmeBasligi(Sekme::Sepet), QStringLiteral("1=Sepet"));
        Tstokayarinti* gorulen = nullptr;
        int gorulenAdet = 0, gorulenStokno = -1;
        // The second hook records what the dialog opened with and accepts 5.
        sepet()->setDialogGoster([&](Tstokayarinti& d) {
            gorulen = &d;
            gorulenAdet = d.adet->value();
            gorulenStokno = d.stokno();
            d.adet->setValue(5);
            return int(QDialog::Accepted);
        });
        // The same stock number again goes down the change path.
        f->SepeteEkleVeyaDegistir(Sekme::StokListesi, stokno);
        sepet()->setDialogGoster({});
        QVERIFY(gorulen);
        QCOMPARE(gorulenAdet, 3);   // the basket quantity, not a new line
        QCOMPARE(gorulenStokno, 0); // the change path opens without a stock number
        QCOMPARE(sunucudakiSatirlar(), 1);
        // 5 is the new quantity, not 3 + 5.
        QCOMPARE(ortam.sqlDeger(QStringLiteral("SELECT miktar FROM sepet WHERE carino = ?"), {carino()})
                     .toDouble(),
                 5.0);
    }

    void quantityIsSentAsTyped() {
        // "2,5" under Turkish number settings is 2.5, also when the button is clicked (the box
        // would tidy its text up when it lost the focus).
        sepetiBosalt();
        sepet()->SepetiAl();
        f->araedit()->setText(QStringLiteral("FILTRE"));
        QTest::keyClick(f->araedit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(f->araedit()->isEnabled(), 20000);
        GridView* g = stok()->grid();
        g->setFocusedRecord(0);
        sepet()->setDialogGoster([](Tstokayarinti& d) {
            d.show();
            d.adet->setFocus();
            d.adet->metinKutusu()->setText(QStringLiteral("2,5"));
            QTest::mouseClick(static_cast<QWidget*>(d.ParcaliTus1), Qt::LeftButton);
            // The result is read after the click on ParcaliTus1.
            return d.result();
        });
        f->SepeteEkleVeyaDegistir(Sekme::StokListesi, g->focusedValue(u"STOK_STOKNO").toInt());
        sepet()->setDialogGoster({});
        // The server holds 2.5.
        QCOMPARE(ortam.sqlDeger(QStringLiteral("SELECT miktar FROM sepet WHERE carino = ?"), {carino()})
                     .toDouble(),
                 2.5);
    }

    void markByDoubleClickOnTheSecCellOnly() {
        sepetiBosalt();
        sepet()->SepetiAl();
        stoktanEkle(QStringLiteral("1"));
        f->sekmeyiGoster(Sekme::Sepet);
        QTRY_VERIFY_WITH_TIMEOUT(!sepet()->yukleniyor(), 20000);
        GridView* g = sepet()->grid();
        g->setFocusedRecord(0);
        // The SEC column is found by name so that the current cell can be put on it.
        const int secKolonu = g->model()->columnOf(u"SEC");
        g->tableView()->setCurrentIndex(g->model()->index(g->focusedRow(), secKolonu));
        // The mark before the double-click handler runs; the handler should flip it to 1 - once.
        const int once = sepet()->sepet().fieldByName(u"SEC").asInteger();
        sepet()->Deitir1Click();
        const int sonra = 1 - once;
        QCOMPARE(ortam.sqlDeger(QStringLiteral("SELECT sec FROM sepet WHERE carino = ?"), {carino()}).toInt(),
                 sonra);
        // With a single line, the grand total reads "0,00" exactly when that line is unmarked.
        QCOMPARE(sepet()->findChild<QLabel*>(QStringLiteral("geneltoplaml"))->text() ==
                     QStringLiteral("0,00"),
                 sonra == 0);

        // Another cell opens the change dialog instead.
        bool dialog = false;
        // Any other cell opens the change dialog; the hook rejects it, so nothing is saved.
        sepet()->setDialogGoster([&](Tstokayarinti&) {
            dialog = true;
            return int(QDialog::Rejected);
        });
        g->tableView()->setCurrentIndex(g->model()->index(g->focusedRow(), g->model()->columnOf(u"BARKOD")));
        sepet()->Deitir1Click();
        sepet()->setDialogGoster({});
        QVERIFY(dialog);
        // The mark is unchanged by the rejected dialog.
        QCOMPARE(ortam.sqlDeger(QStringLiteral("SELECT sec FROM sepet WHERE carino = ?"), {carino()}).toInt(),
                 sonra);
    }

    void aMarkTheServerDidNotTakeIsNotKept() {
        sepetiBosalt();
        sepet()->SepetiAl();
        stoktanEkle(QStringLiteral("1"));
        // Adding the same item again reuses its line, so the basket still has one line.
        stoktanEkle(QStringLiteral("1")); // the same item: its line, not a second one
        const int once = sepet()->sepet().fieldByName(u"SEC").asInteger();
        // With the server down the mark change cannot reach it.
        ortam.sunucuyuDurdur();
        QStringList mesajlar;
        QString m1;
        // Waits up to 30 s for the box, since the failed connection takes time.
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &m1, 30000);
        // Button5Click when the line is marked, Button4Click when it is not, so the click asks for
        // the opposite mark.
        once == 1 ? sepet()->Button5Click() : sepet()->Button4Click();
        QTRY_COMPARE_WITH_TIMEOUT(m1, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"),
                                  30000);
        // The screen keeps the server's mark.
        sepet()->sepet().first();
        QCOMPARE(sepet()->sepet().fieldByName(u"SEC").asInteger(), once);
        // Started again for the tests that follow.
        QVERIFY(ortam.sunucuyuBaslat());
    }

    void aMarkTheServerRefusedShowsItsReason() {
        sepetiBosalt();
        sepet()->SepetiAl();
        stoktanEkle(QStringLiteral("1"));
        // The line's number, which the refusal message quotes.
        const int sirano = sepet()->sepet().fieldByName(u"SIRANO").asInteger();
        sepetiBosalt(); // the line is gone on the server (ordered from another computer, say)
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        sepet()->Button5Click();
        // The server's reason names the missing line's number.
        QCOMPARE(mesaj, QStringLiteral("Sepet satırı bulunamadı: %1").arg(sirano));
    }

    // A basket line of 2.5 opened and accepted untouched keeps its 2.5; changed, it takes the
    // new quantity.
    void aFractionalQuantityChangesOnlyWhenChanged() {
        sepetiBosalt();
        sepet()->SepetiAl();
        const int stokno = stoktanEkle(QStringLiteral("1"));
        // The fraction is written on the server and the tab reloaded, so the change dialog opens
        // with 2.5.
        ortam.sql(QStringLiteral("UPDATE sepet SET miktar = 2.5 WHERE carino = ?"), {carino()});
        sepet()->SepetiAl();
        auto miktar = [&] {
            return ortam.sqlDeger(QStringLiteral("SELECT miktar FROM sepet WHERE carino = ?"), {carino()})
                .toDouble();
        };
        sepet()->setDialogGoster([](Tstokayarinti& d) {
            d.show();
            // Return in the untouched box accepts without rewriting the 2.5.
            QTest::keyClick(d.adet->metinKutusu(), Qt::Key_Return);
            return d.result();
        });
        f->SepeteEkleVeyaDegistir(Sekme::StokListesi, stokno);
        QCOMPARE(miktar(), 2.5);
        sepet()->setDialogGoster([](Tstokayarinti& d) {
            d.show();
            // The existing text is selected and replaced by typing "4".
            d.adet->metinKutusu()->selectAll();
            QTest::keyClicks(d.adet->metinKutusu(), QStringLiteral("4"));
            QTest::keyClick(d.adet->metinKutusu(), Qt::Key_Return);
            return d.result();
        });
        f->SepeteEkleVeyaDegistir(Sekme::StokListesi, stokno);
        sepet()->setDialogGoster({});
        QCOMPARE(miktar(), 4.0);
    }

    void aQuantityTheServerRefusesIsSaidInTheDialog_data() {
        QTest::addColumn<QString>("adet");
        QTest::addColumn<QString>("uyari");
        // The message for zero and for amounts above 10000.
        const QString sinir = QStringLiteral("Miktar 0'dan büyük ve en çok 10000 olmalıdır !");
        QTest::newRow("zero") << "0" << sinir;
        QTest::newRow("above 10000") << "10001" << sinir;
        QTest::newRow("not a number") << "iki"
                                      << "Lütfen miktarı sayı olarak giriniz !";
        // 10000 is the highest accepted amount and raises no box.
        QTest::newRow("10000 is taken") << "10000"
                                        << "";
    }

    void aQuantityTheServerRefusesIsSaidInTheDialog() {
        QFETCH(QString, adet);
        QFETCH(QString, uyari);
        Tstokayarinti d;
        d.show();
        // The text is set directly and the button clicked, so the dialog's own check decides.
        d.adet->metinKutusu()->setText(adet);
        QString mesaj;
        // An answer is arranged only when a box is expected.
        if (!uyari.isEmpty()) SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        QTest::mouseClick(static_cast<QWidget*>(d.ParcaliTus1), Qt::LeftButton);
        QCOMPARE(mesaj, uyari);
        // On a warning the dialog stays open and its result stays 0; otherwise it closes as
        // Accepted.
        QCOMPARE(d.isVisible(), !uyari.isEmpty());
        QCOMPARE(d.result(), uyari.isEmpty() ? int(QDialog::Accepted) : 0);
    }

    // Shown again for another customer while the first one's load still runs: neither the first
    // customer's basket nor his overdue warning stays.
    void aQuickCustomerChangeLeavesNothingOfTheFirst() {
        const int ilk = carino();
        const int ikinci = 1002;
        // Both customers' baskets are emptied; the first then gets one line.
        ortam.sql(QStringLiteral("DELETE FROM sepet WHERE carino IN (?, ?)"), {ilk, ikinci});
        stoktanEkle(QStringLiteral("1"));
        auto* uyari = sepet()->findChild<QLabel*>(QStringLiteral("lbluyarbakiye"));
        QVERIFY(uyari);
        // A planted warning that must vanish once another customer is shown.
        uyari->setText(QStringLiteral("ESKİ UYARI"));
        // Starts loading the first customer's basket.
        sepet()->Gosterildi();
        // Only a representative or a manager changes customers: the window goes on as the
        // fixture's manager until the end of this test.
        QTRY_VERIFY_WITH_TIMEOUT(!sepet()->yukleniyor(), 20000);
        // Copies the connection parameters, user number and computer id on construction and writes
        // them back in its destructor, so the window returns to its own user even when a failing
        // check returns early.
        struct Geri {
            TForm1& f;
            QMap<QString, QString> bag = f.bagc().params();
            int sirano = f.sbilgi().Sirano();
            QString kimlik = f.sbilgi().BILGISAYARID();
            ~Geri() {
                f.bagc().params() = bag;
                f.sbilgi().SetSirano(sirano);
                f.sbilgi().SetBILGISAYARID(kimlik);
            }
        } geri{*f};
        // The identity and the user switch to the manager, both in the connection and in the
        // session.
        f->bagc().params()[QLatin1String(Connection::kIdentity)] = QStringLiteral("DEMO-MUDUR");
        f->bagc().params()[QLatin1String(Connection::kAuthUser)] = QStringLiteral("MUDUR");
        f->sbilgi().SetBILGISAYARID(QStringLiteral("DEMO-MUDUR"));
        f->sbilgi().SetSirano(
            ortam.sqlDeger(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = 'MUDUR'")).toInt());
        // The customer changes, then the same tab is shown again.
        f->sbilgi().SetCARINO(ikinci);
        sepet()->Gosterildi();
        // The old warning is cleared at once, before the new load ends.
        QVERIFY(uyari->text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!sepet()->yukleniyor(), 20000);
        QCOMPARE(sepet()->sepet().recordCount(), 0); // the second customer's empty basket
        const QString beklenen = [&] {
            Connection c;
            c.params() = f->bagc().params(); // logged in as the window's user
            c.params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
            c.params()[QLatin1String(Connection::kPort)] = QString::number(ortam.sunucuKapisi());
            c.open();
            TServerMethods1Client p(&c);
            return p.CariVadeGunGecmismiBul(ikinci);
        }();
        // The label fills in once the second customer's load has ended.
        QTRY_COMPARE_WITH_TIMEOUT(uyari->text(), beklenen, 20000);
        // Back to the first customer, which Geri does not restore, and its basket reloaded.
        f->sbilgi().SetCARINO(ilk);
        sepet()->SepetiAl();
        QTRY_VERIFY_WITH_TIMEOUT(!sepet()->yukleniyor(), 20000);
    }

    void deleteSendsBarcodeAndDescription() {
        sepetiBosalt();
        sepet()->SepetiAl();
        stoktanEkle(QStringLiteral("1"));
        GridView* g = sepet()->grid();
        g->setFocusedRecord(0);
        // Moves the dataset to the focused line so that the field reads below come from it.
        g->moveDatasetToFocused();
        // The text expected in the audit record: barcode, '-', description.
        const QString beklenen = sepet()->sepet().fieldByName(u"BARKOD").asString() + QLatin1Char('-') +
                                 sepet()->sepet().fieldByName(u"STOKADI").asString();
        QString soru, bilgi;
        // "Evet" answers the question box.
        SonrakiPencereyiCevapla(QStringLiteral("Evet"), &soru);
        // The second answer is arranged 200 ms later, while the question is on screen, for the
        // "Tamam" box that follows it.
        QTimer::singleShot(200, [&] { SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &bilgi); });
        sepet()->SatrSil1Click();
        QCOMPARE(soru, QStringLiteral("Satırı silmek istiyor musunuz "));
        QCOMPARE(bilgi, QStringLiteral("Satır silindi !"));
        QCOMPARE(sunucudakiSatirlar(), 0);
        // The server keeps the line number before the description it was sent.
        const QString kayit =
            ortam.sqlDeger(QStringLiteral("SELECT aciklama FROM denetim ORDER BY sirano DESC")).toString();
        QVERIFY2(kayit.endsWith(QStringLiteral(": ") + beklenen), qPrintable(kayit));
    }

    void deleteAllAsksAndNoKeepsTheBasket() {
        sepetiBosalt();
        sepet()->SepetiAl();
        stoktanEkle(QStringLiteral("1"));
        QString soru;
        // "Hayır" keeps the basket.
        SonrakiPencereyiCevapla(QStringLiteral("Hayır"), &soru);
        sepet()->HepsiniSil1Click();
        QCOMPARE(soru, QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "));
        QCOMPARE(sunucudakiSatirlar(), 1);
        // A box closed without choosing a button also keeps it.
        SonrakiPencereyiKapat();
        sepet()->HepsiniSil1Click();
        QCOMPARE(sunucudakiSatirlar(), 1);
    }

    void confirmationPreselectsAndWarns() {
        // Under the Turkish locale, 1234.5 is formatted as "1.234,50".
        auto d = TONAYSIP::Ac(f.get(), f->bagc(), QStringLiteral("Vadesi geçmiş borcunuz var"), f->sbilgi(),
                              formatFloat(QStringLiteral("#,###,##0.00"), 1234.5));
        // Three delivery types: the second one is chosen.
        QCOMPARE(d->teslimbox()->buttons().size(), 3);
        // Delivery id 2 is preselected, and no cargo type is.
        QCOMPARE(d->teslimbox()->checkedId(), 2);
        QVERIFY(!d->boxkargo()->checkedButton());
        QVERIFY(d->Label2()->text().endsWith(QStringLiteral("Tutar    : 1.234,50")));
        // Label2 holds summary lines separated by CR LF.
        QVERIFY(d->Label2()->text().contains(QStringLiteral("\r\nCari     : ")));
        // A cargo type with one company: chosen at once, with its warning.
        d->boxkargo()->button(2)->click();
        QCOMPARE(d->kargocombo()->currentText(), QStringLiteral("KARDEŞLER NAKLİYAT AMBARI"));
        QCOMPARE(d->uyarikargo()->text(), QStringLiteral("Ambar ücreti alıcı tarafından ödenir."));
        // Several companies: none chosen until the user does; "Evet" asks for one.
        d->boxkargo()->button(1)->click();
        QCOMPARE(d->kargocombo()->currentIndex(), 0);
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        // "Evet" with no company chosen warns and leaves the dialog open.
        d->Button1Click();
        QCOMPARE(mesaj, QStringLiteral("Lütfen Kargo  Seçiniz !"));
        // Choosing a company shows that company's warning; "Evet" then accepts.
        d->kargocombo()->setCurrentText(QStringLiteral("ARAS KARGO"));
        QCOMPARE(d->uyarikargo()->text(), QStringLiteral("Cumartesi günü teslimat yapılmamaktadır."));
        d->Button1Click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // The values the dialog keeps after these choices.
        QCOMPARE(d->KN, 2);
        QCOMPARE(d->kt, 1);
        QCOMPARE(d->td, 2);
    }

    void anOrderFromTheMarkedLines() {
        sepetiBosalt();
        sepet()->SepetiAl();
        // Two lines from two items; the second is unmarked before sending.
        f->araedit()->setText(QStringLiteral("FILTRE"));
        QTest::keyClick(f->araedit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(f->araedit()->isEnabled(), 20000);
        GridView* g = stok()->grid();
        // Two different items are needed to make two lines.
        QVERIFY(g->rowCount() >= 2);
        // The hook accepts the dialog with its defaults.
        sepet()->setDialogGoster([](Tstokayarinti&) { return int(QDialog::Accepted); });
        for (int r = 0; r < 2; ++r) {
            // RecordRole maps view row r to its record number, which is what setFocusedRecord
            // takes.
            g->setFocusedRecord(g->model()->data(g->model()->index(r, 0), GridModel::RecordRole).toInt());
            f->SepeteEkleVeyaDegistir(Sekme::StokListesi, g->focusedValue(u"STOK_STOKNO").toInt());
        }
        sepet()->setDialogGoster({});
        QCOMPARE(sunucudakiSatirlar(), 2);
        Dataset& s = sepet()->sepet();
        // The last line is unmarked on the server and the tab reloaded, so only the first line
        // stays marked.
        s.last();
        const int isaretsiz = s.fieldByName(u"SIRANO").asInteger();
        ortam.sql(QStringLiteral("UPDATE sepet SET sec = 0 WHERE sirano = ?"), {isaretsiz});
        sepet()->SepetiAl();

        // This customer's orders before sending.
        const int once =
            ortam.sqlDeger(QStringLiteral("SELECT COUNT(*) FROM siparisler WHERE carino = ?"), {carino()})
                .toInt();
        // The confirmation: a cargo type with one company, then "Evet"; then the success box.
        QString bilgi;
        // Fires inside the modal loop of the confirmation dialog: picks cargo button 2 (one
        // company, chosen at once), writes a two-line note, arranges the answer to the success box
        // and presses "Evet".
        QTimer::singleShot(100, [&] {
            auto* d = qobject_cast<TONAYSIP*>(QApplication::activeModalWidget());
            // With no confirmation dialog active there is nothing to drive.
            if (!d) return;
            d->boxkargo()->button(2)->click();
            d->aciklamagir()->setPlainText(QStringLiteral("Acil lütfen\nteşekkürler"));
            SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &bilgi, 20000);
            d->Button1Click();
        });
        sepet()->Button1Click();
        QCOMPARE(bilgi, QStringLiteral("Siparişiniz Gönderildi !"));
        // One new order for the customer.
        QCOMPARE(
            ortam.sqlDeger(QStringLiteral("SELECT COUNT(*) FROM siparisler WHERE carino = ?"), {carino()})
                .toInt(),
            once + 1);
        // Only the unmarked line stays, and the screen shows it.
        QCOMPARE(sunucudakiSatirlar(), 1);
        QCOMPARE(sepet()->sepet().recordCount(), 1);
        QCOMPARE(f->sekmeBasligi(Sekme::Sepet), QStringLiteral("1=Sepet"));
        // The order is among the previous orders the server lists.
        auto klon = f->bagc().clone();
        klon->open();
        TServerMethods1Client p(klon.get());
        auto onceki = p.OncekiSiparisler(carino());
        QCOMPARE(onceki->rowCount, qsizetype(once + 1));
    }

    void taxLineComesBackWithTax() {
        sepetiBosalt();
        sepet()->SepetiAl();
        auto* vergi = sepet()->findChild<QLabel*>(QStringLiteral("vergil"));
        // The tax line is hidden while the basket is empty.
        QVERIFY(vergi->isHidden());
        stoktanEkle(QStringLiteral("2"));
        // After a line is added and Button4Click runs, the tax line is shown.
        sepet()->Button4Click();
        QVERIFY(!vergi->isHidden());
    }
};

// QTEST_MAIN creates the application object and runs the test slots.
QTEST_MAIN(TestBasket)
#include "test_basket.moc"
