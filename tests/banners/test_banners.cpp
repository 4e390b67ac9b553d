// Banners, the scrolling text and the opening advertisements against the fixture server: the
// five start steps, the advertisement window and the scrolling strips themselves.
#include "app.h"
#include "app/anaform.h"
#include "app/girisform.h"
#include "catalogue/acilisreklam.h"
#include "catalogue/bannerlar.h"
#include "catalogue/gifresim.h"
#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "girisliform.h"
#include "platform/widgets/busyanimation.h"
#include "platform/widgets/marquee.h"
#include "server/async.h"
#include "testortami.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QThreadPool>
#include <QtTest>
#include <QVBoxLayout>

namespace {

// Runs `adim` on a worker, as the start loads do; answers the error that escaped it, if any.
QString IsciyleCalistir(const std::function<void()>& adim) {
    bool bitti = false;
    QString hata;
    Async([&] {
        try {
            adim();
        } catch (...) {
            hata = errorMessage(std::current_exception());
        }
    }).Await([&] { bitti = true; });
    if (!QTest::qWaitFor([&] { return bitti; }, 120000)) return QStringLiteral("bitmedi");
    return hata;
}

// Answers every message box with "Tamam" while it lives and keeps their texts.
class MesajSayaci {
public:
    MesajSayaci() {
        zamanlayici_.setInterval(20);
        QObject::connect(&zamanlayici_, &QTimer::timeout, [this] {
            auto* kutu = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!kutu || !kutu->isVisible()) return;
            for (QAbstractButton* b : kutu->buttons())
                if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Tamam")) {
                    metinler << kutu->text();
                    b->click();
                    return;
                }
        });
        zamanlayici_.start();
    }
    QStringList metinler;

private:
    QTimer zamanlayici_;
};

QByteArray BmpBaytlari(QSize boy) {
    QImage img(boy, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return b;
}

bool TekRenkMi(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != img.pixel(0, 0)) return false;
    return true;
}

const char* const kAyarlar[] = {"kayan_yazi", "banner_baslik", "banner_ust", "banner_alt"};
const char* const kYontemler[] = {"KayanYaziGetir", "BannerResimVer3", "AcilisReklamAdet"};

} // namespace

class TestBanners : public QObject {
    Q_OBJECT

    TestOrtami ortam;
    std::unique_ptr<TForm1> f;
    QMap<QString, QString> asilAyarlar;
    QMap<QString, Handler> asilYontemler;
    QStringList degisenYontemler;

    // The bottom of the main window as the header of bannerlar.h lays it out.
    std::unique_ptr<QWidget> cerceve;
    BannerAlanlari a;
    int acilisadet = -1;
    QPixmap yerlesik;

    // Puts a test handler in place of a server method until the test ends.
    void yontemDegistir(const char* ad, Handler h) {
        ortam.uygulama().dispatcher.add(ad, std::move(h));
        degisenYontemler << QLatin1String(ad);
    }

    void ayarla(const char* ad, const QString& deger) {
        ortam.sql(QStringLiteral("UPDATE ayarlar SET deger = ? WHERE ad = ?"), {deger, QLatin1String(ad)});
    }

    void cerceveKur() {
        cerceve = std::make_unique<QWidget>();
        cerceve->resize(900, 320);
        auto* dikey = new QVBoxLayout(cerceve.get());
        dikey->setContentsMargins(0, 0, 0, 0);
        dikey->setSpacing(0);
        auto* gif = new TGifResim(cerceve.get());
        yerlesik = QPixmap(409, 100);
        yerlesik.fill(Qt::darkRed);
        gif->setPixmap(yerlesik);
        auto* ust = new QLabel(cerceve.get());
        ust->setAlignment(Qt::AlignCenter);
        ust->setFixedHeight(37);
        dikey->addWidget(ust);
        dikey->addWidget(gif);
        dikey->addStretch(1);
        auto* panel = new QWidget(cerceve.get());
        panel->setFixedHeight(77);
        auto* alt = new QVBoxLayout(panel);
        alt->setContentsMargins(0, 0, 0, 0);
        alt->setSpacing(0);
        auto* resimli = new PictureMarquee(panel);
        resimli->setFixedHeight(0);
        resimli->hide();
        auto* yazi = new Marquee(panel);
        yazi->setFixedHeight(40);
        QFont yaziTipi(QStringLiteral("Arial"));
        yaziTipi.setPixelSize(24);
        yazi->setFont(yaziTipi);
        yazi->setItemSpacing(5);
        yazi->addItem(QStringLiteral("eski"));
        alt->addWidget(resimli, 1);
        alt->addWidget(yazi);
        dikey->addWidget(panel);
        a = BannerAlanlari{f.get(), gif, ust, panel, yazi, resimli, &acilisadet};
        acilisadet = -1;
        cerceve->show();
    }

    Tacilisreklam* yeniPencere() {
        auto* w = new Tacilisreklam(f.get(), f->bagc(), f->sbilgi());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return w;
    }

    static bool yuklendi(Tacilisreklam& w) {
        return QTest::qWaitFor([&] { return !w.yukleniyor(); }, 30000);
    }

    static QString etiket(Tacilisreklam& w, const char* ad) {
        return w.findChild<QLabel*>(QLatin1String(ad))->text();
    }

private slots:
    void initTestCase() {
        QString why;
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        ortam.kimligiBagla(QStringLiteral("BAYI"));
        for (const char* ad : kAyarlar)
            asilAyarlar[QLatin1String(ad)] =
                ortam.sqlDeger(QStringLiteral("SELECT deger FROM ayarlar WHERE ad = ?"), {QLatin1String(ad)})
                    .toString();
        for (const char* ad : kYontemler)
            asilYontemler[QLatin1String(ad)] =
                *ortam.uygulama().dispatcher.find(*wire::findMethod(QString::fromLatin1(ad)));
        f = GirisliAnaPencere(ortam, QStringLiteral("BAYI"));
        QVERIFY(f);
        f->resize(1400, 900);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }

    void init() { cerceveKur(); }

    void cleanup() {
        cerceve.reset();
        for (auto it = asilAyarlar.cbegin(); it != asilAyarlar.cend(); ++it)
            ayarla(qPrintable(it.key()), it.value());
        for (const QString& ad : std::as_const(degisenYontemler))
            ortam.uygulama().dispatcher.add(qPrintable(ad), asilYontemler.value(ad));
        degisenYontemler.clear();
        ortam.sql(QStringLiteral("UPDATE acilis_ekranlari SET tur = 1 WHERE tur = 3"));
        f->sekmeBasligiYaz(Sekme::Duyurular, QStringLiteral("Duyurular"));
    }

    void cleanupTestCase() { f.reset(); }

    // --- the scrolling strips --------------------------------------------------------

    void marqueeDrawsOnlyItsItems() {
        Marquee m;
        m.resize(300, 40);
        m.setSpeed(400);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.start();
        QVERIFY(m.isRunning());
        // start() has set the strip running, but with no items it has nothing to move, so it does
        // not animate.
        QVERIFY(!m.isAnimating()); // nothing to move
        // A strip with no items paints only its background, so the grab is a single colour.
        QVERIFY(TekRenkMi(m.grab().toImage()));
        m.addItem(QStringLiteral("<b>Kampanya</b> başladı"));
        QVERIFY(m.isAnimating());
        // Speed 400 gets the offset past 150 px well within the 20 s wait; only then is the frame
        // grabbed again.
        QTRY_VERIFY_WITH_TIMEOUT(m.offset() > 150, 20000);
        QVERIFY(!TekRenkMi(m.grab().toImage()));
        // After clear() the strip is empty again and paints only its background.
        m.clear();
        QCOMPARE(m.itemCount(), 0);
        QVERIFY(TekRenkMi(m.grab().toImage()));
    }

    void stripsStopWhenHidden() {
        Marquee m;
        m.addItem(QStringLiteral("yazı"));
        m.start();
        // start() alone does not animate a hidden widget; below, isRunning stays true across
        // hide() while isAnimating follows visibility.
        QVERIFY(!m.isAnimating()); // not shown yet
        m.show();
        QVERIFY(m.isAnimating());
        m.hide();
        QVERIFY(!m.isAnimating());
        QVERIFY(m.isRunning());
        m.show();
        QVERIFY(m.isAnimating());
        // stop() ends the animation even while the strip is shown.
        m.stop();
        QVERIFY(!m.isAnimating());
    }

    void pictureStripWrapsAround() {
        PictureMarquee m;
        // A 230 px strip and a 50 px picture: covering the strip takes five copies at rest and six
        // once the offset is not a multiple of 50.
        m.resize(230, 20);
        QPixmap p(50, 20);
        p.fill(Qt::blue);
        m.setPixmap(p);
        m.setSpeed(300);
        m.show();
        m.start();
        QVERIFY(m.isAnimating());
        // An offset above 10 means the first copy has left its start, so a copy that did not
        // follow would leave uncovered columns at one edge.
        QTRY_VERIFY_WITH_TIMEOUT(m.offset() > 10, 20000);
        // Copies follow each other: no column of the strip is left without picture.
        const QImage img = m.grab().toImage();
        // Checks row y = 10 of the 20 px strip across its whole width.
        for (int x = 0; x < img.width(); ++x)
            QCOMPARE(QColor(img.pixel(x, 10)), QColor(Qt::blue));
    }

    // --- the start steps -------------------------------------------------------------

    void marqueeText_data() {
        // Rows: the text kept exactly as given, leading and trailing blanks included, as one item;
        // blanks only and empty give no item.
        QTest::addColumn<QString>("metin");
        QTest::addColumn<int>("ogeler");
        QTest::newRow("html kept whole")
            << QStringLiteral(" <b>Kampanya</b> başladı, <i>kaçırmayın</i>  ") << 1;
        QTest::newRow("blanks only") << QStringLiteral("   ") << 0;
        QTest::newRow("empty") << QString() << 0;
    }

    void marqueeText() {
        QFETCH(QString, metin);
        QFETCH(int, ogeler);
        ayarla("kayan_yazi", metin);
        // Runs the step on a worker; an empty answer means no exception escaped.
        QCOMPARE(IsciyleCalistir([&] { KayanYaziYukle(a); }), QString());
        // The frame starts with "eski", so 0 means the step cleared the strip for blank text
        // rather than leaving the old item.
        QCOMPARE(a.kayanyazi->itemCount(), ogeler);
        // The item text must equal the setting exactly, spaces and HTML tags included.
        if (ogeler) QCOMPARE(a.kayanyazi->itemText(0), metin);
        // The strip is left running even when it holds no items.
        QVERIFY(a.kayanyazi->isRunning());
    }

    void headerBanner_data() {
        QTest::addColumn<QString>("metin");
        // Any non-empty setting stands for a banner here; the empty one stands for none.
        QTest::newRow("animated gif") << QStringLiteral("KOLVERA B2B");
        QTest::newRow("no banner") << QString();
    }

    void headerBanner() {
        QFETCH(QString, metin);
        ayarla("banner_baslik", metin);
        QCOMPARE(IsciyleCalistir([&] { BannerREsimAl(a); }), QString());
        if (metin.isEmpty()) {
            // No banner: no animation is attached and the pixmap is still the 409x100 one from
            // cerceveKur.
            QVERIFY(!a.GifResim1->animasyon());
            QCOMPARE(a.GifResim1->pixmap().toImage(), yerlesik.toImage());
        } else {
            QVERIFY(a.GifResim1->animasyon());
            // The animation must be attached, switched on and running, with frames of 409x100.
            QVERIFY(a.GifResim1->Animate());
            QCOMPARE(a.GifResim1->animasyon()->state(), QMovie::Running);
            QCOMPARE(a.GifResim1->animasyon()->frameRect().size(), QSize(409, 100));
        }
    }

    void upperBanner_data() {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<int>("yukseklik");
        // "Birinci|İkinci" gives a 60 px strip with a movie; an empty setting gives height 0 and
        // no movie.
        QTest::newRow("gif strip") << QStringLiteral("Birinci|İkinci") << 60;
        QTest::newRow("no banner") << QString() << 0;
    }

    void upperBanner() {
        QFETCH(QString, metin);
        QFETCH(int, yukseklik);
        ayarla("banner_ust", metin);
        QCOMPARE(IsciyleCalistir([&] { BannerREsimAlUst(a); }), QString());
        // QTRY because the height reaches the widget through the layout after the step returns;
        // the maximum height is then checked at once.
        QTRY_COMPARE(a.RxGIFAnimator2->height(), yukseklik);
        QCOMPARE(a.RxGIFAnimator2->maximumHeight(), yukseklik);
        QMovie* m = a.RxGIFAnimator2->movie();
        // A movie exists exactly when the strip has height.
        QCOMPARE(m != nullptr, yukseklik > 0);
        if (m) QCOMPARE(m->state(), QMovie::Running);
    }

    void lowerBanner_data() {
        // Expected panel heights: a bitmap adds the 48 px picture strip to the 40 px text strip
        // (88); no banner leaves the text strip alone (40); a broken stream leaves the 77 from
        // cerceveKur.
        QTest::addColumn<int>("durum"); // 0 demo bitmap, 1 none, 2 ten bytes, 3 short stream
        QTest::addColumn<int>("panel");
        QTest::addColumn<bool>("kayiyor");
        QTest::newRow("bitmap") << 0 << 48 + 40 << true;
        QTest::newRow("no banner") << 1 << 40 << false;
        QTest::newRow("ten bytes") << 2 << 77 << false;
        QTest::newRow("shorter than announced") << 3 << 77 << false;
    }

    void lowerBanner() {
        QFETCH(int, durum);
        QFETCH(int, panel);
        QFETCH(bool, kayiyor);
        // Row 0 uses the fixture's own setting and method untouched.
        if (durum == 1) ayarla("banner_alt", QString());
        if (durum == 2)
            yontemDegistir("BannerResimVer3", [](ServerCall& c) { c.setStream(QByteArray(10, 'B')); });
        if (durum == 3)
            yontemDegistir("BannerResimVer3", [](ServerCall& c) {
                const QByteArray bmp = BmpBaytlari(QSize(300, 30));
                auto kaynak = std::make_unique<QBuffer>();
                kaynak->setData(bmp);
                kaynak->open(QIODevice::ReadOnly);
                // A valid BMP, but the announced length is 100 bytes more than the buffer holds,
                // so reading it comes up short.
                c.setStream(std::move(kaynak), bmp.size() + 100);
            });
        // Neither broken stream lets an error escape the step.
        QCOMPARE(IsciyleCalistir([&] { BannerREsimAlAlt(a); }), QString());
        QCOMPARE(a.Panel5->maximumHeight(), panel);
        QCOMPARE(a.RealTimeMarquee1->isVisible(), kayiyor);
        QCOMPARE(a.RealTimeMarquee1->isRunning(), kayiyor);
        if (kayiyor) {
            // The bitmap scrolls in a 48 px strip whose pixmap is 1600x48.
            QCOMPARE(a.RealTimeMarquee1->maximumHeight(), 48);
            QCOMPARE(a.RealTimeMarquee1->pixmap().size(), QSize(1600, 48));
            QVERIFY(a.RealTimeMarquee1->isAnimating());
        }
    }

    void advertisementCount_data() {
        // Row 1 hides the type 1 rows by moving them to type 3; row 2 makes the count method throw
        // a ServerError.
        QTest::addColumn<int>("durum"); // 0 demo, 1 none, 2 server error
        QTest::addColumn<int>("adet");
        QTest::addColumn<QString>("baslik");
        QTest::newRow("five") << 0 << 5 << "5=Duyurular";
        QTest::newRow("none") << 1 << 0 << "0=Duyurular";
        // On a server error the count becomes 0 but the tab title keeps its plain text.
        QTest::newRow("server error") << 2 << 0 << "Duyurular";
    }

    void advertisementCount() {
        QFETCH(int, durum);
        QFETCH(int, adet);
        QFETCH(QString, baslik);
        // cleanup moves these rows back to type 1.
        if (durum == 1) ortam.sql(QStringLiteral("UPDATE acilis_ekranlari SET tur = 3 WHERE tur = 1"));
        if (durum == 2)
            yontemDegistir("AcilisReklamAdet",
                           [](ServerCall&) { throw wire::ServerError(QStringLiteral("sayılamadı")); });
        // Answers and records any box; the empty list checked below shows that a server error in
        // this step raises no message box.
        MesajSayaci mesajlar;
        QCOMPARE(IsciyleCalistir([&] { AcilisReklamAdetAl(a); }), QString());
        // Written by the step through the pointer held in `a`.
        QCOMPARE(acilisadet, adet);
        QCOMPARE(f->sekmeBasligi(Sekme::Duyurular), baslik);
        QCOMPARE(mesajlar.metinler, QStringList());

        // The opening window comes only with a count; released at once, its load is dropped.
        int gosterilen = 0;
        // The callback stands in for showing the window: it counts its calls and closes at once
        // with Rejected.
        AcilisReklamGoster(*f, acilisadet, [&](Tacilisreklam&) {
            ++gosterilen;
            return int(QDialog::Rejected);
        });
        // The window is created only for a positive count.
        QCOMPARE(gosterilen, adet > 0 ? 1 : 0);
        // Lets any thread-pool work the window started finish, then delivers what it posted back,
        // before the next row begins.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    void startStepsInOrder() {
        // All five steps run in one call; each check below matches the effect of one step on the
        // demo data.
        QCOMPARE(IsciyleCalistir([&] { BaslangicAdimlari(a); }), QString());
        QCOMPARE(a.kayanyazi->itemCount(), 1);
        // The text is the setting as stored in the fixture, saved by initTestCase.
        QCOMPARE(a.kayanyazi->itemText(0), asilAyarlar.value(QStringLiteral("kayan_yazi")));
        QVERIFY(a.GifResim1->animasyon());
        QCOMPARE(a.RxGIFAnimator2->maximumHeight(), 60);
        // 88 = 48 px picture strip + 40 px text strip.
        QCOMPARE(a.Panel5->maximumHeight(), 88);
        QCOMPARE(acilisadet, 5);
        QCOMPARE(f->sekmeBasligi(Sekme::Duyurular), QStringLiteral("5=Duyurular"));
    }

    void marqueeErrorEndsTheStartSteps() {
        // The first step's method throws a ServerError carrying its own message.
        yontemDegistir("KayanYaziGetir",
                       [](ServerCall&) { throw wire::ServerError(QStringLiteral("Kayan yazı okunamadı")); });
        // Unlike the count step, this step lets the error out, and its text becomes the answer of
        // IsciyleCalistir.
        QCOMPARE(IsciyleCalistir([&] { BaslangicAdimlari(a); }), QStringLiteral("Kayan yazı okunamadı"));
        QCOMPARE(a.kayanyazi->itemText(0), QStringLiteral("eski"));
        // Later steps did not run: no header animation, count still -1, tab title unchanged.
        QVERIFY(!a.GifResim1->animasyon());
        QCOMPARE(acilisadet, -1);
        QCOMPARE(f->sekmeBasligi(Sekme::Duyurular), QStringLiteral("Duyurular"));
    }

    void serverDownAtAStep_data() {
        QTest::addColumn<int>("adim");
        QTest::newRow("KayanYaziYukle") << 0;
        QTest::newRow("BannerREsimAl") << 1;
        QTest::newRow("BannerREsimAlUst") << 2;
        QTest::newRow("BannerREsimAlAlt") << 3;
        QTest::newRow("AcilisReklamAdetAl") << 4;
    }

    void serverDownAtAStep() {
        QFETCH(int, adim);
        // Same order as the data rows, so `adim` picks the step the row names.
        const std::function<void(BannerAlanlari&)> adimlar[] = {
            KayanYaziYukle, BannerREsimAl, BannerREsimAlUst, BannerREsimAlAlt, AcilisReklamAdetAl};
        // With the server stopped, the chosen step cannot connect.
        ortam.sunucuyuDurdur();
        MesajSayaci mesajlar;
        QCOMPARE(IsciyleCalistir([&] { adimlar[adim](a); }), QString());
        // Restarted before any check: a failing QCOMPARE returns at once and would leave the
        // server down for the tests that follow.
        QVERIFY(ortam.sunucuyuBaslat());
        // Exactly one box, with the connection-failure text, and no error escaped the step.
        QCOMPARE(mesajlar.metinler, QStringList{kBaglanamadiMesaji});
        QCOMPARE(a.kayanyazi->itemText(0), QStringLiteral("eski"));
        QVERIFY(!a.GifResim1->animasyon());
        // 37 and 77 are the heights cerceveKur set, so no widget was changed.
        QCOMPARE(a.RxGIFAnimator2->maximumHeight(), 37);
        QCOMPARE(a.Panel5->maximumHeight(), 77);
        // The count step writes 0 when the server cannot be reached; the other steps leave -1.
        QCOMPARE(acilisadet, adim == 4 ? 0 : -1);
    }

    // --- the advertisement window ----------------------------------------------------

    void advertisementPaging() {
        // The QPointer turns null if the window deletes itself on close.
        QPointer<Tacilisreklam> w = yeniPencere();
        QVERIFY(yuklendi(*w));
        QCOMPARE(etiket(*w, "Label1"), QStringLiteral("Fren Balatalarında Kampanya"));
        QCOMPARE(etiket(*w, "Label2"), QStringLiteral("1 / 5"));
        // `arama` holds page 1's search keyword.
        QCOMPARE(w->arama, QStringLiteral("#KAMPANYA#"));
        // Once the load has ended the picture is 600x400, the next-page button is enabled and the
        // busy animation hidden.
        QCOMPARE(w->resim().size(), QSize(600, 400));
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("Button2"))->isEnabled());
        QVERIFY(w->findChild<BusyAnimation*>(QStringLiteral("gifstokara"))->isHidden());

        // Left on the first does nothing; the slider under the focus does not get the key.
        auto* zoom = w->findChild<QSlider*>(QStringLiteral("cxImage1Zoom"));
        const int zoomDegeri = zoom->value();
        // Left on page 1 changes neither the page nor the slider's value and starts no load.
        QTest::keyClick(zoom, Qt::Key_Left);
        QCOMPARE(w->sirasi(), 1);
        QVERIFY(!w->yukleniyor());
        QCOMPARE(zoom->value(), zoomDegeri);

        auto* sonraki = w->findChild<QPushButton*>(QStringLiteral("Button2"));
        // Pages 2 to 5: while each one loads, the next-page button is disabled and the busy
        // animation shown.
        for (int i = 2; i <= 5; ++i) {
            sonraki->click();
            // The page number changes at once, the rest when the load ends.
            QCOMPARE(etiket(*w, "Label2"), QStringLiteral("%1 / 5").arg(i));
            QVERIFY(!sonraki->isEnabled());
            QVERIFY(!w->findChild<BusyAnimation*>(QStringLiteral("gifstokara"))->isHidden());
            QVERIFY(yuklendi(*w));
        }
        QCOMPARE(etiket(*w, "Label1"), QStringLiteral("Kolvera B2B'ye Hoş Geldiniz"));
        // Page 5 has no keyword.
        QCOMPARE(w->arama, QString());
        // Next by button and by the Right key on the last page keep page 5 and start no load.
        sonraki->click();
        QTest::keyClick(sonraki, Qt::Key_Right);
        QCOMPARE(w->sirasi(), 5);
        QVERIFY(!w->yukleniyor());
        // Left goes back to page 4, which loads.
        QTest::keyClick(sonraki, Qt::Key_Left);
        QCOMPARE(w->sirasi(), 4);
        QVERIFY(yuklendi(*w));
        QCOMPARE(etiket(*w, "Label1"), QStringLiteral("Triger Setleri"));
        QVERIFY(w->isVisible());
        // Closing deletes the window, since WA_DeleteOnClose is still set.
        w->close();
    }

    void otherKeysCloseWithCancel_data() {
        QTest::addColumn<int>("tus");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("letter") << int(Qt::Key_A);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void otherKeysCloseWithCancel() {
        QFETCH(int, tus);
        QPointer<Tacilisreklam> w = yeniPencere();
        QVERIFY(yuklendi(*w));
        // Kept alive after closing so result() can still be read.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // The key goes to the close button; Escape, a letter and Return each hide the window with
        // Rejected.
        QTest::keyClick(w->findChild<QPushButton*>(QStringLiteral("Button1xxx")), Qt::Key(tus));
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        delete w;
    }

    void modifierKeysAloneKeepTheWindow_data() {
        QTest::addColumn<int>("tus");
        QTest::newRow("Shift") << int(Qt::Key_Shift);
        QTest::newRow("Ctrl") << int(Qt::Key_Control);
        QTest::newRow("Alt") << int(Qt::Key_Alt);
        QTest::newRow("AltGr") << int(Qt::Key_AltGr);
        QTest::newRow("Meta") << int(Qt::Key_Meta);
        QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock);
    }

    void modifierKeysAloneKeepTheWindow() {
        QFETCH(int, tus);
        QPointer<Tacilisreklam> w = yeniPencere();
        QVERIFY(yuklendi(*w));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Sent as a bare key event: QTest has no text for a modifier alone.
        QKeyEvent basildi(QEvent::KeyPress, tus, Qt::NoModifier);
        QApplication::sendEvent(w->findChild<QPushButton*>(QStringLiteral("Button1xxx")), &basildi);
        // A modifier pressed alone leaves the window open.
        QVERIFY(w->isVisible());
        delete w;
    }

    // Keys pressed before the count has arrived, and pressed again and again, never page past it.
    void nextPageStaysWithinTheCount() {
        QPointer<Tacilisreklam> w = yeniPencere();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Clicked before the first load ends, while adet() may still be 0.
        for (int i = 0; i < 8; ++i)
            w->Button2Click(); // the count (5) may not be known yet
        // qMax(1, adet()) covers a count not yet known: the page then may not pass 1.
        QVERIFY(w->sirasi() <= qMax(1, w->adet()));
        QVERIFY(yuklendi(*w));
        // Once loaded, page 1 plus eight clicks would be 9, but each click stops at 5.
        for (int i = 0; i < 8; ++i) {
            w->Button2Click();
            QVERIFY(w->sirasi() <= 5);
        }
        QVERIFY(yuklendi(*w));
        QCOMPARE(w->sirasi(), 5);
        QCOMPARE(etiket(*w, "Label2"), QStringLiteral("5 / 5"));
        delete w;
    }

    void pictureClick_data() {
        // Columns: page to open, dialog result, tab expected active after the click, text expected
        // in the search box.
        QTest::addColumn<int>("sayfa");
        QTest::addColumn<int>("sonuc");
        QTest::addColumn<int>("sekme");
        QTest::addColumn<QString>("arama");
        // Page 1's keyword opens the campaign tab, page 2's the new-stock tab, page 3's search
        // text goes into the search box on the stock list; page 5 has no keyword, so the click
        // closes with Rejected and nothing changes.
        QTest::newRow("campaign keyword")
            << 1 << int(QDialog::Accepted) << int(Sekme::Kampanyali) << QString();
        QTest::newRow("new keyword") << 2 << int(QDialog::Accepted) << int(Sekme::YeniStoklar) << QString();
        QTest::newRow("search text") << 3 << int(QDialog::Accepted) << int(Sekme::StokListesi) << "FILTRE";
        QTest::newRow("blank keyword") << 5 << int(QDialog::Rejected) << int(Sekme::StokListesi) << QString();
    }

    void pictureClick() {
        QFETCH(int, sayfa);
        QFETCH(int, sonuc);
        QFETCH(int, sekme);
        QFETCH(QString, arama);
        // Starts on the stock list with an empty search box, the state the blank-keyword row
        // expects to keep.
        f->sekmeyiGoster(Sekme::StokListesi);
        f->araedit()->clear();
        int donen = -1;
        // With a count of 5 the callback gets the window: it shows it, waits for each load, pages
        // forward sayfa - 1 times and clicks the middle of the picture.
        AcilisReklamGoster(*f, 5, [&](Tacilisreklam& w) {
            w.show();
            yuklendi(w);
            for (int i = 1; i < sayfa; ++i) {
                w.Button2Click();
                yuklendi(w);
            }
            // The clickable part is the widget inside the cxImage1 scroll area.
            auto* resim = w.findChild<QScrollArea*>(QStringLiteral("cxImage1"))->widget();
            QTest::mouseClick(resim, Qt::LeftButton, {}, resim->rect().center());
            donen = w.result();
            return donen;
        });
        QCOMPARE(donen, sonuc);
        QVERIFY(f->sekmeAktifMi(Sekme(sekme)));
        QCOMPARE(f->araedit()->text(), arama);
        // Whatever opened loads itself; let it end before the next case.
        for (Sekme s : {Sekme::Kampanyali, Sekme::YeniStoklar, Sekme::StokListesi})
            QTRY_VERIFY_WITH_TIMEOUT(f->mesgulAnimasyonu(s)->isHidden(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f->araedit()->isEnabled(), 30000);
    }

    void closeButtonCancels() {
        QPointer<Tacilisreklam> w = yeniPencere();
        QVERIFY(yuklendi(*w));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Clicking the close button closes with Rejected.
        w->findChild<QPushButton*>(QStringLiteral("Button1xxx"))->click();
        QCOMPARE(w->result(), int(QDialog::Rejected));
        delete w;
    }
};

// QTEST_MAIN creates the application object the fixture and the widgets need, then runs the test
// slots.
QTEST_MAIN(TestBanners)
#include "test_banners.moc"
