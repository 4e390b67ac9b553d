// Order balances with their three changes, the order movements and the reports with their
// charts, against the fixture server; the calls the server receives are recorded.
#include "account/bakiyedialoglari.h"
#include "account/bakiyelersekmesi.h"
#include "account/bakiyesiparisler.h"
#include "account/oncekisiparislersekmesi.h"
#include "account/raporform.h"
#include "account/raporgrafigi.h"
#include "account/tumsiparisler.h"
#include "app.h"
#include "catalogue/stoklistesisekmesi.h"
#include "console/seccari.h"
#include "girisliform.h"
#include "platform/dataset/columnstore.h"
#include "platform/grid/gridview.h"
#include "platform/grid/groupedgridview.h"
#include "platform/widgets/moneybox.h"
#include "server/async.h"
#include "testortami.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// The parameters of the calls of one method that reached the server, in order.
class CagriKaydi {
public:
    // Wraps the handler of one server method: it keeps the current handler in asil_, installs a
    // lambda that appends each call's parameters to cagrilar_ and then forwards the call to asil_,
    // and puts asil_ back in the destructor. Both lookups are dereferenced, so yontem must name a
    // method that findMethod knows and that the dispatcher already handles.
    CagriKaydi(AppContext& app, const char* yontem)
        : app_(app)
        , yontem_(yontem) {
        const wire::Method* m = wire::findMethod(QString::fromLatin1(yontem));
        // Keeping the old handler lets recorded calls still reach the fixture's logic, so the
        // database changes the tests check really happen.
        asil_ = *app.dispatcher.find(*m);
        // The lambda captures this, so the recorder must stay alive for as long as it is
        // installed; the destructor removes it before the members go away.
        app.dispatcher.add(yontem, [this](ServerCall& c) {
            {
                QMutexLocker k(&kilit_);
                cagrilar_ << c.params;
            }
            asil_(c);
        });
    }
    // Restoring on destruction means a recorder declared in a test slot only affects that slot,
    // even when a QCOMPARE returns early.
    ~CagriKaydi() { app_.dispatcher.add(yontem_, asil_); }
    // Returns a copy taken under the lock, so the caller can index it while further calls are
    // still being recorded.
    QList<std::vector<wire::Value>> cagrilar() {
        QMutexLocker k(&kilit_);
        return cagrilar_;
    }
    // Reads a numeric wire value as double whether it arrived as a double or as a 64-bit integer;
    // a qint64 of 3 gives 3.0. Any other alternative gives NaN, which equals nothing, so a
    // QCOMPARE against it fails.
    static double sayi(const wire::Value& v) {
        if (const auto* d = std::get_if<double>(&v)) return *d;
        if (const auto* i = std::get_if<qint64>(&v)) return double(*i);
        return qQNaN();
    }

private:
    AppContext& app_;
    // Kept as a raw pointer; the constructors here are given string literals, which outlive the
    // recorder.
    const char* yontem_;
    Handler asil_;
    QMutex kilit_;
    QList<std::vector<wire::Value>> cagrilar_;
};

// Looks for an exact match between the column title and an action text in the grid's column
// chooser menu; the menu is owned by the unique_ptr and deleted on return.
bool secicideVar(GridView* g, const QString& baslik) {
    std::unique_ptr<QMenu> m(g->createColumnChooserMenu());
    for (QAction* a : m->actions())
        if (a->text() == baslik) return true;
    return false;
}

} // namespace

// The slots run in declaration order against one dealer window and one fixture database, so data
// changed by an earlier slot, such as a balance set to 3 or a deleted line, is what later slots
// see.
class TestBalances : public QObject {
    Q_OBJECT

    TestOrtami ortam;
    // Created in initTestCase and shared by every slot; other logins are opened as locals inside
    // the slots that need them.
    std::unique_ptr<TForm1> bayi;

    // The cast relies on the Bakiyeler page being a BakiyelerSekmesi.
    BakiyelerSekmesi* bakiyeler() {
        return static_cast<BakiyelerSekmesi*>(bayi->sekmeSayfasi(Sekme::Bakiyeler));
    }
    // The expected row count of a balances window, counted straight from the database: lines of
    // that customer with something remaining (kalan > 0) that are not closed (kapali = 0).
    int acikBakiyeler(int carino) {
        return ortam
            .sqlDeger(QStringLiteral("SELECT COUNT(*) FROM siparis_satirlari WHERE carino = ? AND kalan > 0 "
                                     "AND kapali = 0"),
                      {carino})
            .toInt();
    }
    // Showing another tab first and then Bakiyeler again makes the tab build a fresh window,
    // because the window is destroyed on hide; the returned pointer is only valid while the tab
    // stays shown.
    Tbakiyesiparisler* sekmedekiPencere() {
        bayi->sekmeyiGoster(Sekme::StokListesi);
        bayi->sekmeyiGoster(Sekme::Bakiyeler);
        return bakiyeler()->benimbakiyesiparisler();
    }

private slots:
    // The Turkish locale gives comma decimals, which the expected texts such as "0,00" and
    // "225,45" depend on.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QString why;
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        bayi = GirisliAnaPencere(ortam, QStringLiteral("BAYI"));
        QVERIFY(bayi);
        bayi->resize(1300, 800);
        bayi->show();
        // Waiting for exposure makes later isVisible checks on child widgets meaningful.
        QVERIFY(QTest::qWaitForWindowExposed(bayi.get()));
    }

    // Destroys the dealer window while the fixture server is still running.
    void cleanupTestCase() { bayi.reset(); }
    // Other users' logins bind this computer to them; the dealer's calls need it back.
    void init() { ortam.kimligiBagla(QStringLiteral("BAYI")); }

    // Showing the tab builds a window with its close button hidden, one row per open balance and
    // the row count in the VERILISTARIHI footer; hiding the tab destroys it.
    void tabWindowIsBuiltOnShowAndDestroyedOnHide() {
        QPointer<Tbakiyesiparisler> ilk = sekmedekiPencere();
        QVERIFY(ilk);
        QVERIFY(!ilk->kapatDugmesi()->isVisible());
        QVERIFY(ilk->isVisible());
        QCOMPARE(ilk->bakiyesepet().recordCount(), acikBakiyeler(bayi->sbilgi().CARINO()));
        QVERIFY(ilk->bakiyesepet().recordCount() > 0);
        QCOMPARE(ilk->grid()->footerText(QStringLiteral("VERILISTARIHI")),
                 QString::number(ilk->bakiyesepet().recordCount()));
        bayi->sekmeyiGoster(Sekme::StokListesi);
        // The QPointer becomes null once the window is deleted, which proves the hide destroyed it
        // rather than only hiding it.
        QVERIFY(!ilk);
        QVERIFY(!bakiyeler()->benimbakiyesiparisler());
        Tbakiyesiparisler* ikinci = sekmedekiPencere();
        QVERIFY(ikinci);
        // The focused row brings its order's footer.
        const int son = ikinci->bakiyesepet().recordCount() - 1;
        // Grid focus and the dataset cursor are set separately, so fieldByName below reads the
        // same row whose footer the focus loaded.
        ikinci->grid()->setFocusedRecord(son);
        ikinci->bakiyesepet().setRecNo(son);
        const int idno = ikinci->bakiyesepet().fieldByName(u"IDNO").asInteger();
        QCOMPARE(ikinci->alaninNotu()->toPlainText(),
                 ortam.sqlDeger(QStringLiteral("SELECT alan_notu FROM siparisler WHERE idno = ?"), {idno})
                     .toString());
        QCOMPARE(
            ikinci->veren()->text(),
            ortam.sqlDeger(QStringLiteral("SELECT veren FROM siparisler WHERE idno = ?"), {idno}).toString());
    }

    // A window that never loaded anything shows an empty status and "00,00" as the grand total,
    // and a load that returns no rows leaves it in the same state.
    void footerIsEmptyBeforeAnyRowAndWithoutRows() {
        Tbakiyesiparisler bos;
        QVERIFY(bos.durumu()->text().isEmpty());
        QCOMPARE(bos.genelToplam()->text(), QStringLiteral("00,00"));
        // A customer without open balances: no rows, no footer, zero totals.
        const int carino = bayi->sbilgi().CARINO();
        // Adding 10 makes every line of the customer fail the kapali = 0 filter, and subtracting
        // 10 afterwards returns each line to its previous value, e.g. 0 -> 10 -> 0 and 1 -> 11 ->
        // 1.
        ortam.sql(QStringLiteral("UPDATE siparis_satirlari SET kapali = kapali + 10 WHERE carino = ?"),
                  {carino});
        Tbakiyesiparisler w;
        w.bagim = &bayi->bagc();
        w.bilgi = &bayi->sbilgi();
        w.BakiyeAlalim();
        // The data is restored before any assertion, so a failing QCOMPARE cannot leave the
        // dealer's lines closed for later slots.
        ortam.sql(QStringLiteral("UPDATE siparis_satirlari SET kapali = kapali - 10 WHERE carino = ?"),
                  {carino});
        QCOMPARE(w.bakiyesepet().recordCount(), 0);
        QVERIFY(w.durumu()->text().isEmpty());
        QCOMPARE(w.toplam()->text(), QStringLiteral("0,00"));
        QCOMPARE(w.genelToplam()->text(), QStringLiteral("00,00"));
    }

    // A dealer has no status column in the balances window or its column chooser, no price change
    // action and no first price column, and the movements window opened from previous orders has
    // no status column either.
    void dealerSeesNoStatusColumnAnywhere() {
        Tbakiyesiparisler* w = sekmedekiPencere();
        QVERIFY(w);
        QVERIFY(!w->grid()->isColumnVisible(QStringLiteral("DURUM")));
        QVERIFY(!secicideVar(w->grid(), QStringLiteral("Durum")));
        QVERIFY(!w->fiyatDegistirEylemi()->isVisible());
        QVERIFY(!w->grid()->isColumnVisible(QStringLiteral("ILKFIYAT")));
        bool goruldu = false;
        auto* onceki = static_cast<OncekiSiparislerSekmesi*>(bayi->sekmeSayfasi(Sekme::OncekiSiparisler));
        // The hook receives the movements window in place of the normal display; resetting it to
        // {} afterwards restores normal behaviour for later slots, and goruldu proves it ran.
        onceki->setHareketlerGoster([&](Ttumsiparisler& t) {
            goruldu = true;
            QVERIFY(!t.grid()->isColumnVisible(QStringLiteral("DURUM")));
            QVERIFY(!secicideVar(t.grid(), QStringLiteral("Durum")));
        });
        onceki->T1Click();
        onceki->setHareketlerGoster({});
        QVERIFY(goruldu);
    }

    // From the previous orders menu the balances open as a modal window placed 50 from the left
    // and 100 narrower and 150 shorter than the screen (on 1920x1080 that is 1820x930), with the
    // close button shown.
    void previousOrdersMenuOpensTheModalBalances() {
        auto* onceki = static_cast<OncekiSiparislerSekmesi*>(bayi->sekmeSayfasi(Sekme::OncekiSiparisler));
        QRect yer;
        int satirlar = -1;
        bool kapatVar = false;
        onceki->setBakiyelerGoster([&](Tbakiyesiparisler& w) {
            yer = w.geometry();
            satirlar = w.bakiyesepet().recordCount();
            // isHidden checks the button's own hidden flag, which does not depend on whether the
            // window itself is on screen yet.
            kapatVar = !w.kapatDugmesi()->isHidden();
        });
        onceki->SipariBakiyeleriniz1Click();
        onceki->setBakiyelerGoster({});
        const QRect ekran = bayi->screen()->geometry();
        QCOMPARE(yer.left(), 50);
        QCOMPARE(yer.size(), QSize(ekran.width() - 100, ekran.height() - 150));
        QCOMPARE(satirlar, acikBakiyeler(bayi->sbilgi().CARINO()));
        QVERIFY(kapatVar);
    }

    // Moving focus while the server is stopped makes the footer load fail: exactly one error is
    // reported and the footer is cleared instead of keeping row 0's values.
    void footerThatDoesNotLoadIsEmptyAndReported() {
        Tbakiyesiparisler* w = sekmedekiPencere();
        QVERIFY(w && w->bakiyesepet().recordCount() > 1);
        w->grid()->setFocusedRecord(0);
        QVERIFY(!w->durumu()->text().isEmpty());
        int hatalar = 0;
        // Counting errors replaces the normal display, which would otherwise show a dialog and
        // stop the test.
        setDefaultErrorDisplay([&](std::exception_ptr) { ++hatalar; });
        ortam.sunucuyuDurdur();
        w->grid()->setFocusedRecord(1);
        // The server is restarted before any further assertion so later slots have a server even
        // if this slot fails.
        QVERIFY(ortam.sunucuyuBaslat());
        setDefaultErrorDisplay(nullptr);
        QCOMPARE(hatalar, 1);
        QVERIFY(w->durumu()->text().isEmpty());
        QVERIFY(w->alaninNotu()->toPlainText().isEmpty());
    }

    // The change dialog starts at 1 within 1..1000, shows the focused barcode and the old balance
    // without a decimal comma; accepting 3 sends 3 as both quantity (index 4) and balance (index
    // 5) together with the line's stock movement number (index 3).
    void balanceChangeSendsTheNewBalanceAsQuantityAndBalance() {
        Tbakiyesiparisler* w = sekmedekiPencere();
        QVERIFY(w && w->bakiyesepet().recordCount() > 0);
        w->grid()->setFocusedRecord(0);
        const int stokhar = w->grid()->focusedValue(u"STOKHAR_NO").toInt();
        CagriKaydi kayit(ortam.uygulama(), "BakiyeDegistir");
        QString soru, bilgi;
        // Armed before B2Click, this answers the confirmation box and stores its text in soru.
        SonrakiPencereyiCevapla(QStringLiteral("Evet"), &soru);
        w->setBakiyeDialogu([&](Tbakiyedegistir& d) {
            // QCOMPARE returns on failure, which cannot compile inside a lambda returning int, so
            // the checks run in an inner void lambda.
            [&] {
                QCOMPARE(d.adet->value(), 1);
                QCOMPARE(d.adet->minimum(), 1);
                QCOMPARE(d.adet->maximum(), 1000);
                QCOMPARE(d.barkod->text(), w->grid()->focusedValue(u"BARKOD").toString());
                QVERIFY(!d.eskiBakiye->text().contains(QLatin1Char(',')));
            }();
            d.adet->setValue(3);
            // Armed inside the dialog hook, so it answers the message that follows the accepted
            // dialog rather than the confirmation.
            SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &bilgi);
            return int(QDialog::Accepted);
        });
        w->B2Click();
        QCOMPARE(soru, QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"));
        // QTRY_COMPARE keeps polling because the success message may only arrive after the server
        // replies.
        QTRY_COMPARE(bilgi, QStringLiteral("Bakiye Değiştirildi !"));
        const auto cagrilar = kayit.cagrilar();
        QCOMPARE(cagrilar.size(), 1);
        QCOMPARE(CagriKaydi::sayi(cagrilar[0][4]), 3.0);
        QCOMPARE(CagriKaydi::sayi(cagrilar[0][5]), 3.0);
        QCOMPARE(CagriKaydi::sayi(cagrilar[0][3]), double(stokhar));
        QCOMPARE(ortam
                     .sqlDeger(QStringLiteral("SELECT kalan FROM siparis_satirlari WHERE stokhar_no = ?"),
                               {stokhar})
                     .toDouble(),
                 3.0);
        // The list was reloaded.
        QVERIFY(w->bakiyesepet().locate(u"STOKHAR_NO", stokhar));
        QCOMPARE(w->bakiyesepet().fieldByName(u"KALAN").asFloat(), 3.0);
    }

    // Answering "Hayır" sends nothing; answering "Evet" sends one BakiyeDuzenle call, drops the
    // row from the list and sets the line's remaining amount to 0.
    void deleteAsksWithNoFocusedAndRemovesOnYes() {
        Tbakiyesiparisler* w = sekmedekiPencere();
        QVERIFY(w && w->bakiyesepet().recordCount() > 0);
        const int once = w->bakiyesepet().recordCount();
        w->grid()->setFocusedRecord(0);
        const int stokhar = w->grid()->focusedValue(u"STOKHAR_NO").toInt();
        CagriKaydi kayit(ortam.uygulama(), "BakiyeDuzenle");
        // Enter answers the focused "Hayır".
        QString soru;
        SonrakiPencereyiCevapla(QStringLiteral("Hayır"), &soru);
        w->B1Click();
        QCOMPARE(soru, QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"));
        QVERIFY(kayit.cagrilar().isEmpty());
        SonrakiPencereyiCevapla(QStringLiteral("Evet"));
        w->B1Click();
        QCOMPARE(kayit.cagrilar().size(), 1);
        QCOMPARE(w->bakiyesepet().recordCount(), once - 1);
        QCOMPARE(ortam
                     .sqlDeger(QStringLiteral("SELECT kalan FROM siparis_satirlari WHERE stokhar_no = ?"),
                               {stokhar})
                     .toDouble(),
                 0.0);
        // The short wait lets any late message box appear, so the next check would see it as the
        // active modal widget.
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Typing 0 and Enter leaves the dialog open; typing 7 and Enter accepts it with the value 7.
    void spinBoxEnterNeedsAValueAboveZero() {
        Tbakiyedegistir d;
        d.show();
        // Keys go to the spin box's inner line edit, where typed text is handled.
        QLineEdit* e = d.adet->findChild<QLineEdit*>();
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("0"));
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(d.isVisible());
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("7"));
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.adet->value(), 7);
    }

    // Each row gives a price, a discount rate and the expected net and VAT-included labels. For
    // 250,50 at 10: 250,50 × 0,90 = 225,45 and 225,45 × 1,20 = 270,54. An unreadable price shows
    // "00,00", and an unreadable rate gives the same results as a rate of 0.
    void netPrice_data() {
        QTest::addColumn<QString>("fiyat");
        QTest::addColumn<QString>("oran");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("kdvDahil");
        QTest::newRow("rate 0") << "100"
                                << "0"
                                << "100,00"
                                << "120,00";
        QTest::newRow("rate 100") << "100"
                                  << "100"
                                  << "00,00"
                                  << "00,00";
        QTest::newRow("rate 10") << "250,50"
                                 << "10"
                                 << "225,45"
                                 << "270,54";
        QTest::newRow("unreadable price") << "abc"
                                          << "10"
                                          << "00,00"
                                          << "00,00";
        QTest::newRow("unreadable rate") << "100"
                                         << "x"
                                         << "100,00"
                                         << "120,00";
    }
    void netPrice() {
        QFETCH(QString, fiyat);
        QFETCH(QString, oran);
        QFETCH(QString, net);
        QFETCH(QString, kdvDahil);
        Tfiyatdegistir d;
        // A value set in code before showing leaves the label on its caption; only the typed edits
        // below recompute it.
        d._fiyat->setValue(1);
        d.show();
        QCOMPARE(d.LBLNET->text(), QStringLiteral("Net Fiyat:"));
        // Clearing first makes the typed keys replace the value instead of being added to it.
        d._fiyat->clear();
        QTest::keyClicks(d._fiyat, fiyat);
        d._iskonto->clear();
        QTest::keyClicks(d._iskonto, oran);
        QCOMPARE(d.LBLNET->text(), net);
        QCOMPARE(d.LABELKDV->text(), kdvDahil);
    }

    // A manager (customer type 2) gets the price change action and the first price, chooser and
    // status columns. A price change sends stock 0 (index 1), the line's quantity twice (indexes 4
    // and 5), the new price (index 7) and the discount (index 8), and stores the price in the
    // database.
    void managerChangesPriceWithStockZeroAndQuantityTwice() {
        auto mudur = GirisliAnaPencere(ortam, QStringLiteral("MUDUR"));
        QVERIFY(mudur);
        QCOMPARE(mudur->sbilgi().MusteriTipi(), 2);
        // A copy of the manager's info pointed at the dealer's customer lists the dealer's
        // balances without changing the manager's own info.
        std::unique_ptr<TSonucBilgisi> bilgi = mudur->sbilgi().Kopya();
        bilgi->SetCARINO(bayi->sbilgi().CARINO());
        // w keeps raw pointers to mudur's connection and to bilgi; both are declared before w, so
        // they are destroyed after it.
        Tbakiyesiparisler w(mudur.get());
        w.bagim = &mudur->bagc();
        w.bilgi = bilgi.get();
        w.KullaniciTipiUygula(2, Tbakiyesiparisler::Kullanim::Modal);
        QVERIFY(w.fiyatDegistirEylemi()->isVisible());
        QVERIFY(w.grid()->isColumnVisible(QStringLiteral("ILKFIYAT")));
        QVERIFY(secicideVar(w.grid(), QStringLiteral("İlk Fiyat")));
        QVERIFY(w.grid()->isColumnVisible(QStringLiteral("DURUM")));
        w.BakiyeAlalim();
        QVERIFY(w.bakiyesepet().recordCount() > 0);
        w.grid()->setFocusedRecord(0);
        const double miktar = w.grid()->focusedValue(u"MIKTAR").toDouble();
        const int stokhar = w.grid()->focusedValue(u"STOKHAR_NO").toInt();
        // Installed after BakiyeAlalim, so only the price change call is recorded.
        CagriKaydi kayit(ortam.uygulama(), "BakiyeFiyatDegistir");
        QString bilgiMetni;
        w.setFiyatDialogu([&](Tfiyatdegistir& d) {
            [&] { QCOMPARE(d._fiyat->value(), w.grid()->focusedValue(u"BIRIMFIYAT").toDouble()); }();
            d._fiyat->setValue(123.45);
            d._iskonto->setValue(7);
            SonrakiPencereyiCevapla(QStringLiteral("OK"), &bilgiMetni);
            return int(QDialog::Accepted);
        });
        w.F1Click();
        QTRY_COMPARE(bilgiMetni, QStringLiteral("Fiyat Değiştirildi !"));
        const auto cagrilar = kayit.cagrilar();
        QCOMPARE(cagrilar.size(), 1);
        QCOMPARE(CagriKaydi::sayi(cagrilar[0][1]), 0.0);
        QCOMPARE(CagriKaydi::sayi(cagrilar[0][4]), miktar);
        QCOMPARE(CagriKaydi::sayi(cagrilar[0][5]), miktar);
        QCOMPARE(CagriKaydi::sayi(cagrilar[0][7]), 123.45);
        QCOMPARE(CagriKaydi::sayi(cagrilar[0][8]), 7.0);
        QCOMPARE(
            ortam
                .sqlDeger(QStringLiteral("SELECT birimfiyat FROM siparis_satirlari WHERE stokhar_no = ?"),
                          {stokhar})
                .toDouble(),
            123.45);
    }

    // Movements opened from the stock list send the focused stock number and list that customer's
    // lines of that stock; opened from previous orders they send 0.
    void movementsSendTheStockNumber() {
        CagriKaydi kayit(ortam.uygulama(), "TumSiparislerVer");
        auto* stok = static_cast<StokListesiSekmesi*>(bayi->sekmeSayfasi(Sekme::StokListesi));
        // Any stock the dealer has lines for will do, so LIMIT 1 picks one.
        const int stokno =
            ortam
                .sqlDeger(QStringLiteral("SELECT stokno FROM siparis_satirlari WHERE carino = ? LIMIT 1"),
                          {bayi->sbilgi().CARINO()})
                .toInt();
        const QString barkod =
            ortam.sqlDeger(QStringLiteral("SELECT barkod FROM stoklar WHERE stokno = ?"), {stokno})
                .toString();
        bayi->sekmeyiGoster(Sekme::StokListesi);
        bayi->araedit()->setText(barkod);
        QTest::keyClick(bayi->araedit(), Qt::Key_Return);
        // The search box is disabled during the search; the wait, up to 20 seconds, takes its
        // re-enabling as the end of the search.
        QVERIFY(QTest::qWaitFor([&] { return bayi->araedit()->isEnabled(); }, 20000));
        QVERIFY(stok->stok().locate(u"STOK_STOKNO", stokno));
        stok->grid()->setFocusedRecord(stok->stok().recNo());
        int satirlar = -1;
        QString baslik;
        bayi->setHareketlerGoster([&](Ttumsiparisler& t) {
            satirlar = t.bakiyesepet().recordCount();
            baslik = t.windowTitle();
        });
        stok->S3Click();
        bayi->setHareketlerGoster({});
        QCOMPARE(baslik, QStringLiteral("Sipariş Hareketleri"));
        QCOMPARE(satirlar,
                 ortam
                     .sqlDeger(QStringLiteral(
                                   "SELECT COUNT(*) FROM siparis_satirlari WHERE carino = ? AND stokno = ?"),
                               {bayi->sbilgi().CARINO(), stokno})
                     .toInt());
        auto* onceki = static_cast<OncekiSiparislerSekmesi*>(bayi->sekmeSayfasi(Sekme::OncekiSiparisler));
        // An empty hook keeps the window from being shown while still letting its call reach the
        // recorder.
        onceki->setHareketlerGoster([](Ttumsiparisler&) {});
        onceki->T1Click();
        onceki->setHareketlerGoster({});
        const auto cagrilar = kayit.cagrilar();
        QCOMPARE(cagrilar.size(), 2);
        QCOMPARE(CagriKaydi::sayi(cagrilar[0][1]), double(stokno));
        QCOMPARE(CagriKaydi::sayi(cagrilar[1][1]), 0.0);
    }

    // The customer picker opens the focused customer's balances maximized, with the in-hand and
    // received-order columns, and the representative's own customer number stays unchanged.
    void consoleOpensTheFocusedCustomersBalances() {
        auto temsilci = GirisliAnaPencere(ortam, QStringLiteral("TEMSILCI"));
        QVERIFY(temsilci);
        const int asil = temsilci->sbilgi().CARINO();
        Tseccari s(temsilci->bagc(), temsilci->sbilgi());
        s.CariAraListele();
        QVERIFY(s.CARILER().recordCount() > 0);
        s.grid()->setFocusedRecord(0);
        const int carino = s.grid()->focusedValue(u"CARINO").toInt();
        int gorulen = -1, satirlar = -1;
        bool buyuk = false, eldeki = false;
        s.setBakiyeGoster([&](Tbakiyesiparisler& w) {
            gorulen = w.bilgi->CARINO();
            satirlar = w.bakiyesepet().recordCount();
            buyuk = w.windowState() & Qt::WindowMaximized;
            eldeki = w.grid()->isColumnVisible(QStringLiteral("ELDEKI")) &&
                     w.grid()->isColumnVisible(QStringLiteral("ALINANSIPARIS"));
        });
        s.B1Click();
        QCOMPARE(gorulen, carino);
        QCOMPARE(satirlar, acikBakiyeler(carino));
        QVERIFY(buyuk && eldeki);
        QCOMPARE(temsilci->sbilgi().CARINO(), asil);
    }

    // Report dates are sent as day numbers counted from 1899-12-30, exactly as entered even when
    // the range runs backwards. Empty results hide the chart; otherwise groups start collapsed
    // with one bar per group, and the stock chart shows at most 10 bars in descending order that
    // follow the grid's filter.
    void reportsSendDayNumbersAndCollapseGroups() {
        auto mudur = GirisliAnaPencere(ortam, QStringLiteral("MUDUR"));
        QVERIFY(mudur);
        QVERIFY(mudur->raporlarEylemi()->isVisible());
        CagriKaydi siparis(ortam.uygulama(), "RaporAlinanSiparisler");
        CagriKaydi stok(ortam.uygulama(), "RaporEnCokSatilanStoklar");
        bool goruldu = false;
        mudur->setRaporGoster([&](Traporform& w) {
            goruldu = true;
            const QDate bugun = QDate::currentDate();
            QCOMPARE(w.tarih1()->date(), bugun);
            QCOMPARE(w.tarih2()->date(), bugun);
            // The same day twice, then a range given backwards: sent as they are.
            w.Button1Click();
            w.tarih1()->setDate(bugun);
            w.tarih2()->setDate(bugun.addDays(-400));
            w.Button1Click();
            const auto c = siparis.cagrilar();
            QCOMPARE(c.size(), 2);
            // The day count from 1899-12-30 is the expected whole part; for 1900-01-01 it is 2.
            // floor drops any time fraction the sent value may carry.
            const double gun0 = QDate(1899, 12, 30).daysTo(bugun);
            QCOMPARE(std::floor(CagriKaydi::sayi(c[0][1])), gun0);
            QCOMPARE(CagriKaydi::sayi(c[0][1]), CagriKaydi::sayi(c[0][2]));
            QCOMPARE(std::floor(CagriKaydi::sayi(c[1][2])), gun0 - 400);
            // A range without orders: the chart is hidden.
            w.tarih1()->setDate(QDate(2001, 1, 1));
            w.tarih2()->setDate(QDate(2001, 1, 2));
            w.Button1Click();
            QCOMPARE(w.siparis().recordCount(), 0);
            QVERIFY(w.siparisGrafigi()->isHidden());

            w.tarih1()->setDate(bugun.addDays(-400));
            w.tarih2()->setDate(bugun);
            w.Button1Click();
            GroupedGridView* g = w.siparisGrid();
            QVERIFY(g->groupCount() > 0);
            const auto& cubuklar = w.siparisGrafigi()->cubuklar();
            QCOMPARE(cubuklar.size(), g->groupCount());
            for (int i = 0; i < g->groupCount(); ++i) {
                QVERIFY(!g->isGroupExpanded(i));
                QCOMPARE(cubuklar[i].first, g->groupValue(i));
                QCOMPARE(cubuklar[i].second, g->groupSum(i));
            }
            QVERIFY(!w.siparisGrafigi()->isHidden());

            // "Göster" on the second tab asks for the sold stock only.
            w.sayfalar()->setCurrentIndex(1);
            w.Button1Click();
            // Four order report calls: the four clicks made while the first tab was current.
            QCOMPARE(siparis.cagrilar().size(), 4);
            QCOMPARE(stok.cagrilar().size(), 1);
            const auto& enCok = w.stokGrafigi()->cubuklar();
            QVERIFY(!enCok.isEmpty() && enCok.size() <= 10);
            double enBuyuk = 0;
            // The expected top bar is the largest TUTAR over every row of the stock result.
            for (w.stok().first(); !w.stok().eof(); w.stok().next())
                enBuyuk = std::max(enBuyuk, w.stok().fieldByName(u"TUTAR").asFloat());
            QCOMPARE(enCok.first().second, enBuyuk);
            for (int i = 1; i < enCok.size(); ++i)
                QVERIFY(enCok[i - 1].second >= enCok[i].second);
            // The chart follows the grid's filter.
            const QStringList departmanlar = w.stokGrid()->filterValues(QStringLiteral("DEPARTMAN"));
            QVERIFY(departmanlar.size() > 1);
            w.stokGrid()->setFilter(QStringLiteral("DEPARTMAN"), {departmanlar.last()});
            double suzulmus = 0;
            // The department is checked on each row, so the expected value does not depend on
            // whether the dataset itself is filtered.
            for (w.stok().first(); !w.stok().eof(); w.stok().next())
                if (w.stok().fieldByName(u"DEPARTMAN").asString() == departmanlar.last())
                    suzulmus = std::max(suzulmus, w.stok().fieldByName(u"TUTAR").asFloat());
            QCOMPARE(w.stokGrafigi()->cubuklar().first().second, suzulmus);
            // This holds only if the chosen department does not contain the overall top seller,
            // which the fixture data is expected to ensure.
            QVERIFY(suzulmus < enBuyuk);
        });
        // Triggering the action opens the report form, which runs the hook above; goruldu proves
        // it ran.
        mudur->raporlarEylemi()->trigger();
        QVERIFY(goruldu);
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, with init
// before each one.
QTEST_MAIN(TestBalances)
#include "test_balances.moc"
