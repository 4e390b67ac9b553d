// The representatives' customer console against the fixture server: searching, counters,
// choosing a customer and the main window following it, and the server's PDF reports.
#include "app.h"
#include "app/anaform.h"
#include "app/girisform.h"
#include "basket/sepetsekmesi.h"
#include "catalogue/stoklistesisekmesi.h"
#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "console/seccari.h"
#include "girisliform.h"
#include "platform/grid/gridview.h"
#include "server/async.h"
#include "server/proxy.h"
#include "testortami.h"

#include <cmath>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Focuses the first row whose field has the value.
bool satiraGit(Tseccari& s, QStringView alan, const QVariant& deger) {
    // locate moves the dataset's cursor to the first match, and the grid is then focused on that
    // record number. Returns false without touching the grid's focus when no row matches.
    if (!s.CARILER().locate(alan, deger)) return false;
    s.grid()->setFocusedRecord(s.CARILER().recNo());
    return s.grid()->hasFocusedRow();
}

} // namespace

// One logged-in main window and one fixture environment serve every test. What a test changes on
// the server, such as deleted basket rows, or in the session, such as the chosen customer, stays
// for the tests after it.
class TestConsole : public QObject {
    Q_OBJECT

    TestOrtami ortam;
    // Created in initTestCase and released in cleanupTestCase at the end of the run, not when the
    // test object is destroyed.
    std::unique_ptr<TForm1> f;

    // Replaces a server method for one test; the original comes back at the end of the scope.
    struct Yerine {
        // The dispatcher whose handler is swapped, the method name, and the handler saved for the
        // destructor.
        Dispatcher& d;
        const char* ad;
        Handler asil;
        Yerine(Dispatcher& d_, const char* a, Handler h)
            : d(d_)
            , ad(a)
            , asil(*d_.find(*wire::findMethod(QString::fromLatin1(a)))) {
            // Installs the replacement under the same name only after the original has been saved.
            d.add(ad, std::move(h));
        }
        // Puts the saved handler back when the scope ends, also when a failed check returns early,
        // so later tests reach the real server method again.
        ~Yerine() { d.add(ad, asil); }
    };

private slots:
    // Sets the Turkish default locale before the window is built. The environment then starts,
    // with its failure reason shown. A window logged in as MUDUR is expected to carry customer
    // type 2.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QString why;
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        f = GirisliAnaPencere(ortam, QStringLiteral("MUDUR"));
        QVERIFY(f);
        QCOMPARE(f->sbilgi().MusteriTipi(), 2);
    }

    // Runs before every test, so each test sees only the program ends and opened files it caused
    // itself.
    void init() {
        ortam.bitisler.clear();
        ortam.acilanlar.clear();
    }
    void cleanupTestCase() { f.reset(); }

    // Searching with dotless ı and with dotted i must list the same, non-zero number of customers.
    void dotlessIFindsTheSameCustomers() {
        Tseccari s(f->bagc(), f->sbilgi());
        s.NEdit1()->setText(QStringLiteral("ı"));
        s.CariAraListele();
        const int ile = s.CARILER().recordCount();
        s.NEdit1()->setText(QStringLiteral("i"));
        s.CariAraListele();
        QCOMPARE(s.CARILER().recordCount(), ile);
        QVERIFY(ile > 0);
        // Blanks only: what the server gives for an empty text, all customers.
        s.NEdit1()->setText(QStringLiteral("   "));
        s.CariAraListele();
        const int hepsi = s.CARILER().recordCount();
        // sBitBtn2 lists again with the same blank text. The CARIKOD footer then shows the row
        // count, and the customer info panel is visible.
        s.dugme("sBitBtn2")->click();
        QCOMPARE(s.CARILER().recordCount(), hepsi);
        QCOMPARE(s.grid()->footerText(QStringLiteral("CARIKOD")), QString::number(hepsi));
        QVERIFY(!s.cariBilgileri()->isHidden());
    }

    // The basket table is emptied first, so the basket count is known to be zero.
    void countersOnTheButtons() {
        ortam.sql(QStringLiteral("DELETE FROM sepet"));
        Tseccari s(f->bagc(), f->sbilgi());
        // A fresh console shows 0 on this button before any counter is fetched.
        QCOMPARE(s.dugme("goruldutus")->text(), QStringLiteral("0"));
        s.SepetSayisiYaz();
        s.TusSonuclari();
        // An empty basket count shows nothing; the status counters show their numbers, 0 too.
        QCOMPARE(s.dugme("sepettus")->text(), QString());
        // A cloned connection asks the server for the same counters, so the expected numbers come
        // from the fixture data rather than being written into the test.
        auto klon = f->bagc().clone();
        klon->open();
        TServerMethods1Client p(klon.get());
        auto t = p.TusSonuclariVer(f->sbilgi().Kopya());
        QCOMPARE(s.dugme("alinditus")->text(), QString::number(t->Alindi()));
        QCOMPARE(s.dugme("sevktus")->text(), QString::number(t->SevkEdildi()));
        QCOMPARE(s.dugme("parcalihazirlandi")->text(), QString::number(t->ParcaliHazirlandi()));
        QCOMPARE(s.dugme("sepettus")->toolTip(),
                 QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
    }

    // CariDegistir runs the console through the function given to setKonsolIslevi. The test then
    // checks that the session, the company label and both tab titles follow the chosen customer.
    void choosingACustomerMovesTheMainWindow() {
        // A customer with a basket line, other than the session's own.
        auto klon = f->bagc().clone();
        klon->open();
        TServerMethods1Client p(klon.get());
        auto cariler = p.CariAra(f->sbilgi().Kopya(), QString());
        QVERIFY(cariler->rowCount >= 2);
        const int sutun = cariler->indexOf(u"CARINO");
        // Row 1 of an unfiltered search, the second customer listed.
        const int hedef = cariler->columns[size_t(sutun)].int32At(1);
        const QString hedefAdi = cariler->columns[size_t(cariler->indexOf(u"CARIADI"))].textAt(1);
        // Deleting its basket lines makes the basket tab's count 0 after the change.
        ortam.sql(QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {hedef});
        // A count of 12 is written first, so the reset to 0 can be seen.
        f->sekmeBasligiYaz(Sekme::StokListesi, QStringLiteral("12=Stok Listesi"));

        // Returns false when the target row is not in the list, so CariDegistir receives no
        // choice. Otherwise it reports whether CariSec accepted the dialog.
        f->setKonsolIslevi([&](Connection& bag, TSonucBilgisi& bilgi) {
            Tseccari s(bag, bilgi);
            s.CariAraListele();
            if (!satiraGit(s, u"CARINO", hedef)) return false;
            s.CariSec();
            return s.result() == QDialog::Accepted;
        });
        f->CariDegistir();
        // Cleared so that later customer changes do not call this lambda, whose captures are
        // locals of this test.
        f->setKonsolIslevi({});
        QCOMPARE(f->sbilgi().CARINO(), hedef);
        QCOMPARE(f->sbilgi().CariAdi(), hedefAdi);
        QVERIFY(!f->sbilgi().carikod().isEmpty());
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblfirma"))->text(), hedefAdi);
        QCOMPARE(f->sekmeBasligi(Sekme::StokListesi), QStringLiteral("0=Stok Listesi"));
        QCOMPARE(f->sekmeBasligi(Sekme::Sepet), QStringLiteral("0=Sepet"));
        QVERIFY(f->sekmeAktifMi(Sekme::StokListesi));
    }

    // The server's customer search is replaced by one row whose CARINO is 0. Neither choosing
    // while the list is still empty nor choosing that row may accept the dialog or change the
    // session's customer.
    void noCustomerNumberNoChoice() {
        Yerine y(ortam.uygulama().dispatcher, "CariAra", [](ServerCall& c) {
            auto t = std::make_shared<ColumnStore>();
            t->addColumn(QStringLiteral("CARINO"), FieldType::Integer);
            t->addColumn(QStringLiteral("CARIKOD"), FieldType::Text);
            t->addColumn(QStringLiteral("CARIADI"), FieldType::Text);
            t->appendRow({0, QStringLiteral("0"), QStringLiteral("TOPLAM")});
            c.result = t;
        });
        const int once = f->sbilgi().CARINO();
        Tseccari s(f->bagc(), f->sbilgi());
        s.CariSec(); // an empty list
        s.CariAraListele();
        s.grid()->setFocusedRecord(0);
        s.CariSec();
        QVERIFY(s.result() != QDialog::Accepted);
        QCOMPARE(f->sbilgi().CARINO(), once);
    }

    // Errors are collected instead of shown. With the server stopped, a new search reports exactly
    // one error, keeps the rows already listed and ends nothing. The server and the default error
    // display are restored at the end.
    void serverDownKeepsTheConsoleOpen() {
        QStringList hatalar;
        setDefaultErrorDisplay([&](std::exception_ptr e) { hatalar << errorMessage(e); });
        Tseccari s(f->bagc(), f->sbilgi());
        s.CariAraListele();
        const int satir = s.CARILER().recordCount();
        ortam.sunucuyuDurdur();
        s.CariAraListele();
        QCOMPARE(hatalar.size(), 1);
        QCOMPARE(s.CARILER().recordCount(), satir);
        QVERIFY(ortam.bitisler.isEmpty());
        QVERIFY(ortam.sunucuyuBaslat());
        setDefaultErrorDisplay(nullptr);
    }

    // The replaced RaporGetir records arguments 0, 3, 4, 5 and 6 and answers with an empty stream,
    // so no report file is written.
    void salesTableSendsTheSessionsCustomerAndTheRowsSeller() {
        QList<std::tuple<int, int, QString, double, double>> cagrilar;
        Yerine y(ortam.uygulama().dispatcher, "RaporGetir", [&](ServerCall& c) {
            cagrilar.append({c.i32(0), c.i32(3), c.str(4), c.dbl(5), c.dbl(6)});
            c.setStream(QByteArray());
        });
        Tseccari s(f->bagc(), f->sbilgi());
        s.CariAraListele();
        // A row of another customer than the session's.
        s.CARILER().first();
        // Skips rows of the session's own customer, to show that the call sends the session's
        // CARINO rather than the focused row's.
        while (!s.CARILER().eof() && s.CARILER().fieldByName(u"CARINO").asInteger() == f->sbilgi().CARINO())
            s.CARILER().next();
        s.grid()->setFocusedRecord(s.CARILER().recNo());
        const QString satici = s.CARILER().fieldByName(u"SATICISI").asString();
        // Replaces the date dialog: it gives fixed days, sets the second one only when two are
        // asked for, and returns true so the report goes ahead.
        s.setTarihSor([](bool iki, QDate& d1, QDate& d2) {
            d1 = QDate(2026, 1, 1);
            d2 = iki ? QDate(2026, 3, 31) : d1;
            return true;
        });
        s.CariAlSatTablosuSatcl1Click();
        QCOMPARE(cagrilar.size(), 1);
        const auto& [rapor, carino, saticiadi, t1, t2] = cagrilar.first();
        // 7 is the report number this menu item asks for, the same one passed to raporYolu below.
        QCOMPARE(rapor, 7);
        QCOMPARE(carino, f->sbilgi().CARINO());
        QCOMPARE(saticiadi, satici);
        // The chosen days, with the time of day the pickers started with.
        QCOMPARE(std::floor(t1), toOleDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0))));
        QCOMPARE(std::floor(t2), toOleDate(QDateTime(QDate(2026, 3, 31), QTime(0, 0))));
        // A file of length 0: nothing is written or opened.
        QVERIFY(!QFile::exists(Tseccari::raporYolu(7, carino)));
        QVERIFY(ortam.acilanlar.isEmpty());
    }

    void reportFileAndShortDownload_data() {
        QTest::addColumn<bool>("kisa");
        QTest::newRow("whole") << false;
        QTest::newRow("cut short") << true;
    }

    // The replaced RaporGetir announces the full length of a 5009-byte PDF, and the cut-short row
    // then delivers only 3000 bytes. A short download must leave no file, old or new, and open
    // nothing. A whole one must write the exact bytes and open the file once.
    void reportFileAndShortDownload() {
        QFETCH(bool, kisa);
        const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(5000, 'x');
        Yerine y(ortam.uygulama().dispatcher, "RaporGetir", [&](ServerCall& c) {
            auto* b = new QBuffer;
            b->setData(kisa ? pdf.left(3000) : pdf);
            b->open(QIODevice::ReadOnly);
            // The buffer is handed to setStream through a unique_ptr, together with the length the
            // stream should reach.
            c.setStream(std::unique_ptr<QIODevice>(b), pdf.size());
        });
        const QString yol = Tseccari::raporYolu(6, 120);
        // For report 6 and number 120, the file name ends in rapor126.pdf.
        QVERIFY(yol.endsWith(QStringLiteral("/rapor126.pdf")));
        QDir().mkpath(QFileInfo(yol).path());
        {
            QFile eski(yol); // an old report of the same name goes first
            QVERIFY(eski.open(QIODevice::WriteOnly));
            // The old content differs from the PDF, so the whole row proves the file was replaced
            // and the short row proves it was removed.
            eski.write("eski");
        }
        Tseccari s(f->bagc(), f->sbilgi());
        s.RaporAl(6, 120, QStringLiteral("Ayşe"), 46000, 46000);
        if (kisa) {
            QVERIFY(!QFile::exists(yol));
            QVERIFY(ortam.acilanlar.isEmpty());
        } else {
            QFile dosya(yol);
            QVERIFY(dosya.open(QIODevice::ReadOnly));
            QCOMPARE(dosya.readAll(), pdf);
            // One open request, recorded as the path followed by a bar with nothing after it.
            QCOMPARE(ortam.acilanlar, QStringList{yol + QLatin1Char('|')});
            QFile::remove(yol);
        }
    }

    // An old report that cannot be removed (here a folder of that name stands in for a file
    // another program holds) is said so, and nothing old is opened in place of the new one.
    void anOldReportThatCannotGoIsSaidSo() {
        Yerine y(ortam.uygulama().dispatcher, "RaporGetir",
                 [&](ServerCall& c) { c.setStream(QByteArray("%PDF-1.4\nyeni")); });
        const QString yol = Tseccari::raporYolu(6, 121);
        // A subfolder inside makes the path a non-empty folder, which cannot be removed as a file.
        QVERIFY(QDir().mkpath(yol + QStringLiteral("/icerik")));
        ortam.acilanlar.clear();
        Tseccari s(f->bagc(), f->sbilgi());
        QString mesaj;
        // Set before RaporAl, so the message box it shows is answered with Tamam and its text is
        // captured.
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        s.RaporAl(6, 121, QStringLiteral("Ayşe"), 46000, 46000);
        QVERIFY(mesaj.startsWith(QStringLiteral("Eski rapor dosyası silinemedi")));
        QVERIFY(ortam.acilanlar.isEmpty());
        // Removed so the next run starts without the folder.
        QDir(yol).removeRecursively();
    }

    // Clicking Button2 ends the program with exit code 0.
    void vazgecEndsTheProgram() {
        Tseccari s(f->bagc(), f->sbilgi());
        s.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        QCOMPARE(ortam.bitisler, QList<int>{0});
        // Closing it otherwise ends nothing.
        ortam.bitisler.clear();
        Tseccari s2(f->bagc(), f->sbilgi());
        s2.reject();
        QVERIFY(ortam.bitisler.isEmpty());
    }

    // The two-date dialog has two labels, both reading "Tarih 1:". The one-date dialog hides
    // tarih2 once shown and starts on today.
    void dateDialogLabels() {
        Ttarihsec iki(true), tek(false);
        QCOMPARE(iki.findChildren<QLabel*>().size(), 2);
        for (auto* l : iki.findChildren<QLabel*>())
            QCOMPARE(l->text(), QStringLiteral("Tarih 1:"));
        tek.show();
        QVERIFY(tek.findChild<QWidget*>(QStringLiteral("tarih2"))->isHidden());
        QCOMPARE(tek.tarih1(), QDate::currentDate());
    }
};

// QTEST_MAIN builds a full application, because the console and the main window are widgets.
QTEST_MAIN(TestConsole)
#include "test_console.moc"
