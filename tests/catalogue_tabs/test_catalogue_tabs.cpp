// The new-stock, campaign and announcement tabs and the picture components, the GUI parts
// against a reference server and web host on loopback.
#include "app/anaform.h"
#include "app/girisform.h"
#include "catalogue/anahtarkelime.h"
#include "catalogue/asyncresim.h"
#include "catalogue/duyurularsekmesi.h"
#include "catalogue/gifresim.h"
#include "catalogue/hexcevir.h"
#include "catalogue/kampanyalisekmesi.h"
#include "catalogue/stokresmi.h"
#include "catalogue/yenistoklarsekmesi.h"
#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "media/media.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/busyanimation.h"
#include "session/mobilstokunit.h"
#include "testortami.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QTabWidget>
#include <QtTest>

#include "support/girisliform.h"

namespace {

// Points a connection at the fixture server's host and the deployment's server port and writes the
// BAYI login into it; AdresleriAyarla runs before sunucuadi is read into the host name parameter.
void baglantiyiAyarla(Connection& c) {
    AdresleriAyarla();
    c.params()[QLatin1String(Connection::kHostName)] = sunucuadi;
    c.params()[QLatin1String(Connection::kPort)] = QString::number(deployment().serverPort);
    GirisBilgileriniYaz(c, QStringLiteral("BAYI"));
}

// The main window's interface, recording what the tabs ask of it.
class KayitliPencere : public AnaPencere {
public:
    TSonucBilgisi& sbilgi() override { return bilgi; }
    Connection& bagc() override { return baglanti; }
    // No parent window is offered to the tabs.
    QWidget* pencere() override { return nullptr; }
    QLineEdit* araedit() override { return &kutu; }
    BusyAnimation* mesgulAnimasyonu(Sekme) override { return &mesgul; }
    // The Sekme value is written as its integer, so the campaign tab is recorded as sekme followed
    // by int(Sekme::Kampanyali).
    void sekmeyiGoster(Sekme s) override { olanlar << QStringLiteral("sekme %1").arg(int(s)); }
    bool sekmeAktifMi(Sekme) const override { return false; }
    void sekmeBasligiYaz(Sekme s, const QString& b) override { basliklar[s] = b; }
    // QMap::value gives an empty string for a tab that was never given a caption, which the
    // connection failure test relies on.
    QString sekmeBasligi(Sekme s) const override { return basliklar.value(s); }
    void stokAra(const QString& metin) override { olanlar << QStringLiteral("ara[%1]").arg(metin); }
    void SepetiAl() override {}
    // Each call is kept with its tab and stock number, so a test can count double clicks and check
    // which item was taken.
    void SepeteEkleVeyaDegistir(Sekme s, int stokno) override { eklenenler.append({s, stokno}); }

    TSonucBilgisi bilgi;
    Connection baglanti;
    QLineEdit kutu;
    BusyAnimation mesgul;
    QStringList olanlar;
    QMap<Sekme, QString> basliklar;
    QList<QPair<Sekme, int>> eklenenler;
};

// Encodes a filled image, 12 by 8 unless told otherwise, in the named format into a byte array,
// giving real picture bytes of a known size for the picture tests.
QByteArray resimBaytlari(const char* bicim, QSize boy = QSize(12, 8)) {
    QImage img(boy, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, bicim);
    return b;
}

// Keys of the visible columns in model order; the tests compare whole lists, so order counts as
// well as membership.
QStringList gorunenKolonlar(const GridView& g) {
    QStringList l;
    for (const GridColumn& c : g.columns())
        if (g.isColumnVisible(c.key())) l << c.key();
    return l;
}

void ciftTikla(GridView* g, int satir, int kolon) {
    QTableView* t = g->tableView();
    // scrollTo comes first because visualRect of a cell scrolled out of view is not valid; a
    // failed QVERIFY here returns from this helper only, after recording the failure.
    const QModelIndex i = t->model()->index(satir, kolon);
    t->scrollTo(i);
    const QRect r = t->visualRect(i);
    QVERIFY(r.isValid());
    // The press before the double click, as a real one has it.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// The weight rule on a grid: every visible weighted column has its weight times the unit, or,
// where that would cut captions and the row has room, every caption shows whole and the row
// still fits the grid.
inline void agirlikKuraliniDogrula(GridView& g, int genislik, int birim) {
    // Walks model positions rather than keys, since captionWidthNeed is asked by the position c.
    const auto& kolonlar = g.model()->columns();
    bool hepsiAgirlikla = true, basliklarTam = true;
    int toplam = 0;
    for (int c = 0; c < kolonlar.size(); ++c) {
        // Hidden columns and those with a tag of zero or below are skipped; the tag is the
        // column's weight.
        if (!g.isColumnVisible(kolonlar[c].key()) || kolonlar[c].tag <= 0) continue;
        const int w = g.columnWidth(kolonlar[c].key());
        toplam += w;
        // One counted column off weight times unit clears the weight flag for the whole grid; one
        // column narrower than its caption clears the caption flag.
        hepsiAgirlikla = hepsiAgirlikla && w == kolonlar[c].tag * birim;
        basliklarTam = basliklarTam && w >= g.header()->captionWidthNeed(c);
    }
    // Either rule holding over all counted columns passes: with unit 50, weights 1 and 3 at 50 and
    // 150 pass by weight.
    QVERIFY(hepsiAgirlikla || basliklarTam);
    // The counted widths must leave 30 pixels of the given width free, matching the 30 taken off
    // before the unit is figured.
    QVERIFY(toplam <= genislik - 30);
}

// Unlike the stock search tests, each test here builds its own window, tab or recording window, so
// only the environment started in initTestCase is shared; tests that stop the server start it
// again.
class TestCatalogueTabs : public QObject {
    Q_OBJECT

    TestOrtami ortam;

    // A main window whose session belongs to the demo dealer, as after a login.
    bool oturumluForm(TForm1& f) {
        // The connection is set before the session opens, and the computer id is written into the
        // session info first.
        baglantiyiAyarla(f.bagc());
        f.sbilgi().SetBILGISAYARID(BilgisayarIdAl());
        // True only when the session opens and yields a positive CARINO; && reads CARINO only
        // after OturumAc succeeds.
        return OturumAc(f.bagc(), f.sbilgi(), BilgisayarIdAl()) && f.sbilgi().CARINO() > 0;
    }

    // The recording window with the demo dealer's session, as after a login.
    bool oturumAc(KayitliPencere& ana) {
        // Same as oturumluForm but on the recording window, and without writing the computer id
        // into the session info.
        baglantiyiAyarla(ana.baglanti);
        return OturumAc(ana.baglanti, ana.bilgi, BilgisayarIdAl()) && ana.bilgi.CARINO() > 0;
    }

    std::unique_ptr<UrunListesiSekmesi> urunSekmesiYap(KayitliPencere& ana, Sekme s) {
        // Only Sekme::Kampanyali gets the campaign tab; any other value gives a new-stock tab.
        if (s == Sekme::Kampanyali) return std::make_unique<KampanyaliSekmesi>(ana);
        return std::make_unique<YeniStoklarSekmesi>(ana);
    }

    UrunListesiSekmesi* urunSekmesi(TForm1& f, Sekme s) {
        // qobject_cast gives null when the page is not a UrunListesiSekmesi, so callers can use
        // the result to tell product tabs from other pages.
        return qobject_cast<UrunListesiSekmesi*>(f.sekmeSayfasi(s));
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QString why;
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        ortam.kimligiBagla(QStringLiteral("BAYI"));
    }

    // --- Hexadecimal picture text ----------------------------------------------------------

    void hexCevir_data() {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hatali");
        // A lone final digit becomes its own byte, so ABC gives AB then 0C and 7 gives 07; lower
        // case is accepted, while any other character, a blank or the dotted İ, throws
        // HexCevirHatasi.
        QTest::newRow("pair") << "FFD8" << QByteArray("\xFF\xD8", 2) << false;
        QTest::newRow("odd length") << "ABC" << QByteArray("\xAB\x0C", 2) << false;
        QTest::newRow("single digit") << "7" << QByteArray("\x07", 1) << false;
        QTest::newRow("empty") << "" << QByteArray() << false;
        QTest::newRow("lower case") << "ffd8e0" << QByteArray("\xFF\xD8\xE0", 3) << false;
        QTest::newRow("zero byte") << "00" << QByteArray(1, '\0') << false;
        QTest::newRow("bad digit") << "FFZ8" << QByteArray() << true;
        QTest::newRow("bad last digit") << "FFD" + QString(QChar(u'İ')) << QByteArray() << true;
        QTest::newRow("blank") << "FF D8" << QByteArray() << true;
    }

    void hexCevir() {
        QFETCH(QString, metin);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hatali);
        // A row passes either by returning the expected bytes when no error is expected, or by
        // throwing HexCevirHatasi with a message containing onaltılık when one is.
        try {
            const QByteArray sonuc = HexCevir(metin);
            QVERIFY(!hatali);
            QCOMPARE(sonuc, bytes);
        } catch (const HexCevirHatasi& e) {
            QVERIFY2(hatali, e.what());
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("onaltılık")));
        }
    }

    void duyuruSatirlari() {
        TAcilisEkranlariki liste;
        // Three screens give three rows: a picture text becomes bytes, the odd length 0a0B0 ending
        // in a 00 byte, and a screen without a picture leaves a null duyuru cell.
        std::vector<TAcilisEkran> ekranlar(3);
        ekranlar[0].SetResim(QStringLiteral("FFD8"));
        ekranlar[0].SetArama(kKampanyaAnahtari);
        ekranlar[1].SetBaslik(QStringLiteral("resimsiz"));
        ekranlar[2].SetResim(QStringLiteral("0a0B0"));
        ekranlar[2].SetArama(QStringLiteral("FILTRE"));
        liste.SetEkranlar(ekranlar);
        const ColumnStore s = DuyurularSekmesi::DuyuruSatirlari(&liste);
        QCOMPARE(s.rowCount, 3);
        // Columns are found by name, so the row checks do not depend on column order.
        const int duyuru = s.indexOf(u"duyuru"), arama = s.indexOf(u"arama"), baslik = s.indexOf(u"baslik");
        QCOMPARE(s.columns[size_t(duyuru)].bytesAt(0).toByteArray(), QByteArray("\xFF\xD8", 2));
        QVERIFY(s.columns[size_t(duyuru)].isNull(1));
        QCOMPARE(s.columns[size_t(duyuru)].bytesAt(2).toByteArray(), QByteArray("\x0A\x0B\x00", 3));
        QCOMPARE(s.columns[size_t(baslik)].textAt(1), QStringLiteral("resimsiz"));
        QCOMPARE(s.columns[size_t(arama)].textAt(2), QStringLiteral("FILTRE"));
        // A damaged picture text ends the load.
        ekranlar[1].SetResim(QStringLiteral("XY"));
        liste.SetEkranlar(ekranlar);
        QVERIFY_THROWS_EXCEPTION(HexCevirHatasi, DuyurularSekmesi::DuyuruSatirlari(&liste));
    }

    // --- Keyword rule ----------------------------------------------------------------------

    void anahtarKelime_data() {
        QTest::addColumn<QString>("arama");
        QTest::addColumn<QString>("olan");
        QTest::newRow("campaign") << "#KAMPANYA#" << QStringLiteral("sekme %1").arg(int(Sekme::Kampanyali));
        QTest::newRow("new stock") << QStringLiteral("#YENİ#")
                                   << QStringLiteral("sekme %1").arg(int(Sekme::YeniStoklar));
        QTest::newRow("leading blank") << QStringLiteral(" #YENİ#") << QStringLiteral("ara[ #YENİ#]");
        QTest::newRow("lower case") << "#yeni#"
                                    << "ara[#yeni#]";
        QTest::newRow("undotted I") << "#YENI#"
                                    << "ara[#YENI#]";
        QTest::newRow("trailing blank") << "#KAMPANYA# "
                                        << "ara[#KAMPANYA# ]";
        QTest::newRow("text") << "FILTRE"
                              << "ara[FILTRE]";
        QTest::newRow("blanks") << "  "
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void anahtarKelime() {
        QFETCH(QString, arama);
        QFETCH(QString, olan);
        // A fresh recording window per row, so olanlar holds only what this call did.
        KayitliPencere ana;
        AnahtarKelimeUygula(ana, arama);
        QCOMPARE(ana.olanlar.join(QLatin1Char(',')), olan);
    }

    // --- Picture components ----------------------------------------------------------------

    void asyncResimTurleri_data() {
        QTest::addColumn<QString>("tur");
        QTest::addColumn<QByteArray>("govde");
        QTest::addColumn<bool>("kabul");
        const QByteArray png = resimBaytlari("PNG"), jpeg = resimBaytlari("JPEG"), bmp = resimBaytlari("BMP");
        // Accepted types are png, bmp, jpeg and jpg, in any letter case; gif, a type with a
        // parameter and no type are refused, as are bytes that do not decode as the type claimed,
        // such as PNG bytes sent as jpeg.
        QTest::newRow("image/png") << "image/png" << png << true;
        QTest::newRow("capitals") << "image/PNG" << png << true;
        QTest::newRow("image/bmp") << "image/bmp" << bmp << true;
        QTest::newRow("image/jpeg") << "image/jpeg" << jpeg << true;
        QTest::newRow("image/jpg") << "image/jpg" << jpeg << true;
        QTest::newRow("gif refused") << "image/gif" << png << false;
        QTest::newRow("parameter refused") << "image/jpeg;x" << jpeg << false;
        QTest::newRow("not a jpeg") << "image/jpeg" << png << false;
        QTest::newRow("not a png") << "image/png" << QByteArray("<html></html>") << false;
        QTest::newRow("no type") << "" << png << false;
    }

    void asyncResimTurleri() {
        QFETCH(QString, tur);
        QFETCH(QByteArray, govde);
        QFETCH(bool, kabul);
        TAsyncResim r;
        // A 3 by 3 picture is loaded first so an accepted load shows by the 12 by 8 size and a
        // refused one by the unchanged cacheKey.
        QVERIFY(r.ResimYukle(QStringLiteral("image/png"), resimBaytlari("PNG", QSize(3, 3))));
        const qint64 onceki = r.resim().cacheKey();
        QCOMPARE(r.ResimYukle(tur, govde), kabul);
        if (kabul)
            QCOMPARE(r.resim().size(), QSize(12, 8));
        else
            QCOMPARE(r.resim().cacheKey(), onceki);
    }

    void asyncResimIndirir() {
        // The fixture database gives one stock number with a picture and one without; both must
        // exist.
        const int resimli =
            ortam.sqlDeger(QStringLiteral("SELECT stokno FROM stoklar WHERE resim = 1 LIMIT 1")).toInt();
        const int resimsiz =
            ortam.sqlDeger(QStringLiteral("SELECT stokno FROM stoklar WHERE resim = 0 LIMIT 1")).toInt();
        QVERIFY(resimli > 0 && resimsiz > 0);
        const QString adres =
            QStringLiteral("http://127.0.0.1:%1/resimgoster.ashx?id=").arg(ortam.webKapisi());

        TAsyncResim r;
        int istekler = 0;
        // Counts every reply the control's network manager finishes, so repeated or extra
        // downloads show in istekler.
        connect(r.ag(), &QNetworkAccessManager::finished, this, [&] { ++istekler; });
        r.setUrl(adres + QString::number(resimli));
        // Setting the same address twice must start only one download, and Url returns the address
        // last set.
        r.setUrl(adres + QString::number(resimli));
        QTRY_VERIFY_WITH_TIMEOUT(!r.resim().isNull(), 10000);
        QCOMPARE(istekler, 1);
        QCOMPARE(r.Url(), adres + QString::number(resimli));

        // An item without a picture leaves the one shown.
        const qint64 onceki = r.resim().cacheKey();
        r.setUrl(adres + QString::number(resimsiz));
        // The request for the item without a picture must finish, raising the count to 2, yet the
        // picture shown must keep its cacheKey.
        QTRY_COMPARE_WITH_TIMEOUT(istekler, 2, 10000);
        QCOMPARE(r.resim().cacheKey(), onceki);

        // A control that goes away during its download is left alone by it.
        auto* gecici = new TAsyncResim;
        gecici->setUrl(adres + QString::number(resimli));
        delete gecici;
        // The 200 millisecond wait gives a late reply for the deleted control time to arrive while
        // the test is still running.
        QTest::qWait(200);
    }

    void gifResim() {
        TGifResim g;
        // PNG bytes load but give no animation object even with Animate on; unreadable bytes are
        // refused.
        QVERIFY(g.ResimYukle(resimBaytlari("PNG")));
        g.setAnimate(true);
        QVERIFY(g.Animate());
        QVERIFY(!g.animasyon());
        QVERIFY(!g.ResimYukle(QByteArray("bozuk")));

        // A GIF loaded while Animate is on waits for the next change of it.
        QVERIFY(g.ResimYukle(media::headerBannerGif(QStringLiteral("Kolvera"))));
        QVERIFY(g.animasyon());
        QCOMPARE(g.animasyon()->state(), QMovie::NotRunning);
        QVERIFY(!g.movie()->currentPixmap().isNull());
        // Turning Animate off and on starts the waiting animation.
        g.setAnimate(false);
        g.setAnimate(true);
        QCOMPARE(g.animasyon()->state(), QMovie::Running);

        // GizleDurdur hides the control, turns Animate off and stops the animation; GosterAnim
        // shows it and runs the animation again.
        g.GizleDurdur();
        QVERIFY(g.isHidden());
        QVERIFY(!g.Animate());
        QCOMPARE(g.animasyon()->state(), QMovie::NotRunning);
        g.GosterAnim();
        QVERIFY(!g.isHidden());
        QCOMPARE(g.animasyon()->state(), QMovie::Running);
    }

    void stokResmi_data() {
        QTest::addColumn<bool>("resimli");
        QTest::newRow("picture") << true;
        QTest::newRow("no picture") << false;
    }

    void stokResmi() {
        QFETCH(bool, resimli);
        // The same query picks a stock number with or without a picture through its bound
        // parameter.
        const int stokno = ortam
                               .sqlDeger(QStringLiteral("SELECT stokno FROM stoklar WHERE resim = ? LIMIT 1"),
                                         {resimli ? 1 : 0})
                               .toInt();
        QVERIFY(stokno > 0);
        Connection bagc;
        baglantiyiAyarla(bagc);
        QLabel image;
        // The label starts with a white 349 by 100 pixmap, so a loaded picture shows as a
        // different cacheKey and an absent one leaves the same pixmap.
        QPixmap logo(349, 100);
        logo.fill(Qt::white);
        image.setPixmap(logo);
        StokResmiYukle(bagc, stokno, &image);
        if (resimli) {
            QVERIFY(image.pixmap().cacheKey() != logo.cacheKey());
            QVERIFY(image.pixmap().width() > 1);
        } else {
            QCOMPARE(image.pixmap().cacheKey(), logo.cacheKey());
        }
        // Either way the connection must be closed when the load returns.
        QVERIFY(!bagc.isOpen());
    }

    // --- Stock tabs ------------------------------------------------------------------------

    void stokSekmesiYuklenir_data() {
        QTest::addColumn<Sekme>("sekme");
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<QString>("sayim");
        QTest::addColumn<QStringList>("kolonlar");
        // Each row gives the caption suffix, the query counting the tab's stock and the visible
        // columns in their order; the campaign tab counts only stock with a positive campaign
        // price.
        QTest::newRow("new stock") << Sekme::YeniStoklar << "=Yeni Stoklar"
                                   << "SELECT COUNT(*) FROM stoklar WHERE yeni = 1"
                                   << QStringList{"FINISHKOD", "ARAMA",       "ADI",      "BIRIM",
                                                  "MARKA",     "MODEL",       "K",        "LISTEFIYAT1",
                                                  "KAMPFIYAT", "INDIRIMYAZI", "NETFIYAT", "KDVDAHIL"};
        QTest::newRow("campaign") << Sekme::Kampanyali << QStringLiteral("=Kampanyalı")
                                  << "SELECT COUNT(*) FROM stoklar WHERE kampanya = 1 AND kampfiyat > 0"
                                  << QStringList{"FINISHKOD", "ARAMA",    "ADI",   "RESIM",
                                                 "BIRIM",     "MARKA",    "MODEL", "ESKIFIYAT",
                                                 "FIYAT",     "Y",        "K",     "INDIRIMYAZI",
                                                 "NETFIYAT",  "KDVDAHIL", "DURUM"};
    }

    void stokSekmesiYuklenir() {
        QFETCH(Sekme, sekme);
        QFETCH(QString, baslik);
        QFETCH(QString, sayim);
        QFETCH(QStringList, kolonlar);
        KayitliPencere ana;
        QVERIFY(oturumAc(ana));
        auto s = urunSekmesiYap(ana, sekme);
        s->resize(1300, 800);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        const qint64 cagrilar = ortam.cagriSayisi();
        // Showing starts the load: the tab reports loading, its grid is disabled and the window's
        // busy animation is visible.
        s->Gosterildi();
        QVERIFY(s->yukleniyor());
        QVERIFY(!s->grid()->isEnabled());
        QVERIFY(ana.mesgul.isVisible());
        // A second show during the load starts nothing.
        s->Gosterildi();
        QTRY_VERIFY_WITH_TIMEOUT(!s->yukleniyor(), 20000);
        // Only one server call may come from both shows together.
        QCOMPARE(ortam.cagriSayisi() - cagrilar, 1);

        const int beklenen = ortam.sqlDeger(sayim).toInt();
        // More than one row is needed so row 1 exists for the double click.
        QVERIFY(beklenen > 1);
        QCOMPARE(s->dataset().recordCount(), beklenen);
        QCOMPARE(s->grid()->rowCount(), beklenen);
        // The caption is the count then the suffix, so 14 new items give 14=Yeni Stoklar; the OEM1
        // footer also shows the count.
        QCOMPARE(ana.sekmeBasligi(sekme), QString::number(beklenen) + baslik);
        QVERIFY(s->grid()->isEnabled());
        QVERIFY(!ana.mesgul.isVisible());
        QCOMPARE(gorunenKolonlar(*s->grid()), kolonlar);
        QCOMPARE(s->grid()->footerText(QStringLiteral("OEM1")), QString::number(beklenen));
        const int netFiyat = s->dataset().fieldIndex(u"NETFIYAT");
        QCOMPARE(s->dataset().displayFormat(netFiyat), kOndalikBicimi);

        // A double click takes the focused item into the basket, the dataset standing on it.
        ciftTikla(s->grid(), 1, s->grid()->model()->columnOf(u"ADI"));
        QCOMPARE(ana.eklenenler.size(), 1);
        QCOMPARE(ana.eklenenler[0].first, sekme);
        const int stokno = ana.eklenenler[0].second;
        QCOMPARE(s->grid()->focusedValue(u"STOK_STOKNO").toInt(), stokno);
        QCOMPARE(s->dataset().fieldByName(u"STOK_STOKNO").asInteger(), stokno);
        QCOMPARE(s->dataset().recNo(), s->grid()->focusedRecord());
        QVERIFY(s->grid()->focusedRecord() >= 0);
    }

    void stokSekmesiBaglanamaz() {
        KayitliPencere ana;
        QVERIFY(oturumAc(ana));
        YeniStoklarSekmesi s(ana);
        s.show();
        // The server is stopped, then the answer to the next dialog is armed before the show that
        // raises it, with a 30 second limit.
        ortam.sunucuyuDurdur();
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj, 30000);
        s.Gosterildi();
        QTRY_COMPARE_WITH_TIMEOUT(mesaj, kBaglanamadiMesaji, 30000);
        // The server is started again before the remaining checks, so a check that fails and
        // returns early still leaves it running for later tests.
        QVERIFY(ortam.sunucuyuBaslat());
        QVERIFY(!s.yukleniyor());
        QVERIFY(s.grid()->isEnabled());
        QVERIFY(!ana.mesgul.isVisible());
        // After the failure the tab is back to its idle state and the caption was never written.
        QVERIFY(ana.sekmeBasligi(Sekme::YeniStoklar).isEmpty());
        // The next show loads again, with no message.
        s.Gosterildi();
        QTRY_VERIFY_WITH_TIMEOUT(!s.yukleniyor(), 20000);
        QVERIFY(ana.sekmeBasligi(Sekme::YeniStoklar).endsWith(QStringLiteral("=Yeni Stoklar")));
    }

    void kullaniciTipiDuzeni_data() {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("kalan");      // KALAN and the order figures, both grids
        QTest::addColumn<bool>("kampanyali"); // K and KAMPFIYAT of the new-stock grid
        // Types 1 and 2 keep KALAN and both order figures, 3 hides them, and 4 hides them and also
        // the new-stock grid's K and KAMPFIYAT columns.
        QTest::newRow("representative") << 1 << true << true;
        QTest::newRow("manager") << 2 << true << true;
        QTest::newRow("dealer") << 3 << false << true;
        QTest::newRow("workshop") << 4 << false << false;
    }

    void kullaniciTipiDuzeni() {
        QFETCH(int, tip);
        QFETCH(bool, kalan);
        QFETCH(bool, kampanyali);
        TForm1 f;
        // The window has no session here; KullaniciTipiDuzeni reads only the customer type set
        // just before it.
        f.sbilgi().SetMusteriTipi(tip);
        f.KullaniciTipiDuzeni();
        for (Sekme s : {Sekme::YeniStoklar, Sekme::Kampanyali}) {
            GridView* g = urunSekmesi(f, s)->grid();
            for (const char* alan : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
                QCOMPARE(g->isColumnVisible(QLatin1String(alan)), kalan);
                // A withheld column must be both hidden and kept out of the chooser, in both
                // product grids.
                QCOMPARE(g->column(QString::fromLatin1(alan))->offeredToChooser, kalan);
            }
            // The chooser itself offers no column the layout withheld.
            std::unique_ptr<QMenu> secici(g->createColumnChooserMenu());
            QStringList sunulanlar;
            for (QAction* a : secici->actions())
                sunulanlar << a->text();
            QCOMPARE(sunulanlar.contains(QStringLiteral("KALAN"), Qt::CaseInsensitive), kalan);
        }
        GridView* yeni = urunSekmesi(f, Sekme::YeniStoklar)->grid();
        for (const char* alan : {"K", "KAMPFIYAT"}) {
            QCOMPARE(yeni->isColumnVisible(QLatin1String(alan)), kampanyali);
            QCOMPARE(yeni->column(QString::fromLatin1(alan))->offeredToChooser, kampanyali);
        }
    }

    void sutunAgirligi_data() {
        QTest::addColumn<int>("ekran");
        QTest::addColumn<bool>("agirlikla");
        // Both rows use the same 1180 pixel grid; only the screen width passed to SutunAgirlikYay,
        // 1152 or 1153, chooses the mode.
        QTest::newRow("1152 fits the content") << 1152 << false;
        QTest::newRow("1153 by weight") << 1153 << true;
    }

    void sutunAgirligi() {
        QFETCH(int, ekran);
        QFETCH(bool, agirlikla);
        KayitliPencere ana;
        YeniStoklarSekmesi s(ana);
        s.grid()->resize(1180, 600);
        s.SutunAgirlikYay(ekran);
        const int adi = s.grid()->model()->columnOf(u"ADI");
        if (agirlikla) {
            // (1180 - 30) / 23 = 50 per weight; captions that 50 pixels would cut take their
            // room from the wider columns.
            QVERIFY(s.grid()->columnWidth(QStringLiteral("ADI")) <= 150);
            QVERIFY(s.grid()->columnWidth(QStringLiteral("ADI")) > 100);
            agirlikKuraliniDogrula(*s.grid(), 1180, 50);
        } else {
            // Below the boundary ADI takes exactly the header's width hint for its content.
            QCOMPARE(s.grid()->columnWidth(QStringLiteral("ADI")), s.grid()->header()->sectionWidthHint(adi));
        }
    }

    // --- Announcements ---------------------------------------------------------------------

    void duyurular_data() {
        QTest::addColumn<QString>("arama");
        QTest::addColumn<Sekme>("acilan");
        QTest::addColumn<QString>("aranan");
        // Each row names a screen by its arama text and where double-clicking it must lead: the
        // two keywords open their tabs with an empty search box, any other text opens the stock
        // list with that text in the box.
        QTest::newRow("campaign") << "#KAMPANYA#" << Sekme::Kampanyali << "";
        QTest::newRow("new stock") << QStringLiteral("#YENİ#") << Sekme::YeniStoklar << "";
        QTest::newRow("search") << "AMORTISOR" << Sekme::StokListesi << "AMORTISOR";
    }

    void duyurular() {
        QFETCH(QString, arama);
        QFETCH(Sekme, acilan);
        QFETCH(QString, aranan);
        TForm1 f;
        QVERIFY(oturumluForm(f));
        f.resize(1000, 800);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* s = qobject_cast<DuyurularSekmesi*>(f.sekmeSayfasi(Sekme::Duyurular));
        QVERIFY(s);
        // Showing the announcements tab starts its load, so its grid is disabled until the load
        // ends.
        f.sekmeyiGoster(Sekme::Duyurular);
        QVERIFY(!s->grid()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!s->yukleniyor(), 20000);
        QVERIFY(s->grid()->isEnabled());
        QVERIFY(!f.mesgulAnimasyonu(Sekme::Duyurular)->isVisible());

        const int beklenen =
            ortam.sqlDeger(QStringLiteral("SELECT COUNT(*) FROM acilis_ekranlari WHERE tur = 2")).toInt();
        QVERIFY(beklenen > 0);
        QCOMPARE(s->grid()->rowCount(), beklenen);
        // Unlike the stock tabs, this caption carries no count.
        QCOMPARE(f.sekmeBasligi(Sekme::Duyurular), QStringLiteral("Duyurular"));
        // The picture column is the only visible one, at 605 pixels.
        QCOMPARE(s->grid()->columnWidth(QStringLiteral("duyuru")), 605);
        QCOMPARE(gorunenKolonlar(*s->grid()), QStringList{QStringLiteral("duyuru")});
        // One row per screen, in the server's order.
        const QString sira =
            ortam
                .sqlDeger(QStringLiteral("SELECT GROUP_CONCAT(arama, '|') FROM (SELECT arama "
                                         "FROM acilis_ekranlari WHERE tur = 2 ORDER BY sira, sirano)"))
                .toString();
        Dataset& d = s->duyurular();
        QStringList aramalar;
        int satir = -1;
        // The walk checks every row has a picture and remembers the record of the screen whose
        // arama matches; if several match, the last one is kept.
        for (d.first(); !d.eof(); d.next()) {
            QVERIFY(!d.fieldByName(u"duyuru").isNull());
            aramalar << d.fieldByName(u"arama").asString();
            if (aramalar.last() == arama) satir = d.recNo();
        }
        // The server must send the screens in the database's sira, sirano order; both sides join
        // with the same separator, so order and content are compared at once.
        QCOMPARE(aramalar.join(QLatin1Char('|')), sira);
        QVERIFY(satir >= 0);

        // rowOfRecord maps the remembered record to its view row before the click.
        ciftTikla(s->grid(), s->grid()->model()->rowOfRecord(satir), 0);
        QVERIFY(f.sekmeAktifMi(acilan));
        QCOMPARE(f.araedit()->text(), aranan);
        // The click may have started a search, so the box must be enabled again before going on.
        QTRY_VERIFY_WITH_TIMEOUT(f.araedit()->isEnabled(), 20000);
        // Let the load the click started end before the window goes.
        if (auto* u = urunSekmesi(f, acilan)) QTRY_VERIFY_WITH_TIMEOUT(!u->yukleniyor(), 20000);
        // A short wait lets any remaining events run before the window is destroyed.
        QTest::qWait(100);
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(TestCatalogueTabs)
#include "test_catalogue_tabs.moc"
