// The application shell against a reference server on loopback: tab badges, the layout by
// user type, closing, the login's outcomes, remember-me, the start sequence and the update.
#include "app.h"
#include "app/anaform.h"
#include "app/girisform.h"
#include "app/rozet.h"
#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "files/dosyaindir.h"
#include "files/formistekyeni.h"
#include "platform/widgets/marquee.h"
#include "platform/widgets/webview.h"
#include "server/async.h"
#include "testortami.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "support/girisliform.h"

namespace {

// The main window's connection pointed at the fixture server, as the start sequence does.
void baglantiyiAyarla(Connection& c) {
    AdresleriAyarla();
    c.params()[QLatin1String(Connection::kHostName)] = sunucuadi;
    c.params()[QLatin1String(Connection::kPort)] = QString::number(deployment().serverPort);
    GirisBilgileriniYaz(c, QStringLiteral("BAYI"));
}

} // namespace

class TestApp : public QObject {
    Q_OBJECT

    TestOrtami ortam;

    void ayarDosyasiniSil() { QFile::remove(Tgirisform::ayarDosyasi()); }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QString why;
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        ayarDosyasiniSil();
    }

    void init() {
        ortam.bitisler.clear();
        ortam.acilanlar.clear();
        ortam.uygulama().settings.version = 5;
        ortam.uygulama().settings.demoStrict = false;
    }

    void badgeSplit_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("sayi");
        QTest::addColumn<QString>("baslik");
        QTest::newRow("count 0") << "0=Sepet" << 0 << "Sepet";
        QTest::newRow("no equals sign") << "Sepet" << 0 << "Sepet";
        QTest::newRow("count 12") << "12=Yeni Stoklar" << 12 << "Yeni Stoklar";
        QTest::newRow("not a number") << "x=Duyurular" << 0 << "Duyurular";
        QTest::newRow("first equals sign") << "3=a=b" << 3 << "a=b";
        QTest::newRow("long title") << QStringLiteral("1=") + QString(150, QLatin1Char('a')) << 1
                                    << QString(100, QLatin1Char('a'));
    }

    void badgeSplit() {
        QFETCH(QString, caption);
        QFETCH(int, sayi);
        QFETCH(QString, baslik);
        const TSonuc s = BaslikAyir(caption);
        QCOMPARE(s.sayi, sayi);
        QCOMPARE(s.baslik, baslik);
    }

    void badgeIsPaintedNotSpelled() {
        RozetliSayfaKontrolu tabs;
        tabs.addTab(new QWidget, QStringLiteral("Sepet"));
        tabs.addTab(new QWidget, QStringLiteral("0=Sepet"));
        tabs.addTab(new QWidget, QStringLiteral("12=Sepet"));
        tabs.resize(600, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        // A zero count is the plain title; a count widens the tab for its badge.
        QVERIFY(qAbs(tabs.tabBar()->tabRect(1).width() - tabs.tabBar()->tabRect(0).width()) <= 1);
        QVERIFY(tabs.tabBar()->tabRect(2).width() > tabs.tabBar()->tabRect(0).width());
        const QImage img = tabs.tabBar()->grab().toImage();
        bool badgeColour = false;
        const QRect r = tabs.tabBar()->tabRect(2);
        for (int y = r.top(); y < r.bottom() && !badgeColour; ++y)
            for (int x = r.left(); x < r.right() && !badgeColour; ++x)
                badgeColour = QColor(img.pixel(x, y)) == kRozetRengi;
        QVERIFY(badgeColour);
    }

    void layoutByUserType_data() {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("baskaCari");
        QTest::addColumn<bool>("raporlar");
        QTest::addColumn<bool>("kampanya");
        QTest::newRow("representative") << 1 << true << true << true;
        QTest::newRow("manager") << 2 << true << true << true;
        QTest::newRow("dealer") << 3 << false << false << true;
        QTest::newRow("workshop") << 4 << false << false << false;
    }

    void layoutByUserType() {
        QFETCH(int, tip);
        QFETCH(bool, baskaCari);
        QFETCH(bool, raporlar);
        QFETCH(bool, kampanya);
        TForm1 f;
        f.sbilgi().SetMusteriTipi(tip);
        f.KullaniciTipiDuzeni();
        QCOMPARE(!f.baskaCariSecDugmesi()->isHidden(), baskaCari);
        QCOMPARE(f.raporlarEylemi()->isVisible(), raporlar);
        QCOMPARE(f.sayfalar()->isTabVisible(int(Sekme::Kampanyali)), kampanya);
        // A badge update does not bring the campaign tab back.
        f.sekmeBasligiYaz(Sekme::Kampanyali, QStringLiteral("4=Kampanyalı"));
        QCOMPARE(f.sayfalar()->isTabVisible(int(Sekme::Kampanyali)), kampanya);
    }

    void closeAsksFirst() {
        TForm1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QString soru;
        SonrakiPencereyiCevapla(QStringLiteral("Hayır"), &soru);
        f.close();
        QCOMPARE(soru, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
        QVERIFY(f.isVisible());
        QVERIFY(ortam.bitisler.isEmpty());
        SonrakiPencereyiCevapla(QStringLiteral("Evet"));
        f.close();
        QCOMPARE(ortam.bitisler, QList<int>{0});
    }

    void cancelledLoginEndsBeforeAnyLoad() {
        const qint64 cagrilar = ortam.cagriSayisi();
        TForm1 f;
        f.setGirisIslevi([](TForm1&) { return false; });
        QVERIFY(!f.FormCreate());
        QCOMPARE(ortam.bitisler, QList<int>{0});
        QTest::qWait(200);
        QCOMPARE(ortam.cagriSayisi(), cagrilar);
    }

    void loginOutcomes_data() {
        QTest::addColumn<QString>("bagli"); // the user this computer is bound to ("" none)
        QTest::addColumn<QString>("ad");    // typed
        QTest::addColumn<QString>("sifre"); // typed
        QTest::addColumn<int>("ayar");      // 0 none, 1 strict demo, 2 version 6, 3 server down
        QTest::addColumn<QString>("sonuc"); // "ok", a message, "guncelleme", "istek"
        const QString hatali = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");
        QTest::newRow("dealer") << "BAYI"
                                << "BAYI"
                                << "1234" << 0 << "ok";
        QTest::newRow("lower-case name") << "BAYI"
                                         << "bayi"
                                         << "1234" << 0 << "ok";
        QTest::newRow("wrong name") << "BAYI"
                                    << "BAYX"
                                    << "1234" << 0 << hatali;
        QTest::newRow("wrong password") << "BAYI"
                                        << "BAYI"
                                        << "9999" << 0 << hatali;
        QTest::newRow("inactive account") << "PASIF"
                                          << "PASIF"
                                          << "1234" << 0 << hatali;
        QTest::newRow("unknown computer") << ""
                                          << "BAYI"
                                          << "1234" << 1 << "istek";
        QTest::newRow("another version") << "BAYI"
                                         << "BAYI"
                                         << "1234" << 2 << "guncelleme";
        QTest::newRow("server down") << "BAYI"
                                     << "BAYI"
                                     << "1234" << 3 << "Bağlantı Kurulamadı !";
    }

    void loginOutcomes() {
        QFETCH(QString, bagli);
        QFETCH(QString, ad);
        QFETCH(QString, sifre);
        QFETCH(int, ayar);
        QFETCH(QString, sonuc);
        ayarDosyasiniSil();
        ortam.kimligiBagla(bagli);
        ortam.uygulama().settings.demoStrict = ayar == 1;
        ortam.uygulama().settings.version = ayar == 2 ? 6 : 5;
        if (ayar == 3) ortam.sunucuyuDurdur();

        Connection bagc;
        baglantiyiAyarla(bagc);
        TSonucBilgisi bilgi;
        Tgirisform g(bagc, bilgi);
        int guncellemeSurumu = 0;
        g.setGuncelleme([&](int surum, Connection&) { guncellemeSurumu = surum; });
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        auto* kullanici = g.findChild<QLineEdit*>(QStringLiteral("kullaniciadi"));
        auto* sifreKutusu = g.findChild<QLineEdit*>(QStringLiteral("sifre"));
        QTest::keyClicks(kullanici, ad);
        QCOMPARE(kullanici->text(), ad.toUpper());
        QTest::keyClicks(sifreKutusu, sifre);

        QString mesaj;
        QString istekAdresi, istekSayfasi;
        if (sonuc == QLatin1String("istek")) {
            // The request form shows the distributor's page inside its window; "Kapat" once it is
            // there.
            auto* zamanlayici = new QTimer(this);
            zamanlayici->setInterval(20);
            connect(zamanlayici, &QTimer::timeout, this, [&, zamanlayici] {
                auto* f = qobject_cast<Tformistekyeni*>(QApplication::activeModalWidget());
                if (!f) return;
                istekAdresi = f->sitem()->url();
                istekSayfasi = f->sitem()->title();
                if (WebView::embedded() && !istekSayfasi.startsWith(QStringLiteral("Talep Formu"))) return;
                zamanlayici->stop();
                zamanlayici->deleteLater();
                mesaj = f->windowTitle();
                f->findChild<QPushButton*>(QStringLiteral("kapat"))->click();
            });
            zamanlayici->start();
        } else if (sonuc != QLatin1String("ok") && sonuc != QLatin1String("guncelleme"))
            SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj, 20000);
        QTest::keyClick(sifreKutusu, Qt::Key_Return);

        if (sonuc == QLatin1String("ok")) {
            QTRY_COMPARE_WITH_TIMEOUT(g.result(), int(QDialog::Accepted), 20000);
            QCOMPARE(bilgi.ADI(), QStringLiteral("BAYI"));
            QVERIFY(bilgi.CARINO() > 0);
            QCOMPARE(bilgi.BILGISAYARID(), BilgisayarIdAl());
            QVERIFY(!bilgi.Disip().isEmpty());
            QVERIFY(ortam.bitisler.isEmpty());
        } else if (sonuc == QLatin1String("guncelleme")) {
            QTRY_COMPARE_WITH_TIMEOUT(guncellemeSurumu, 6, 20000);
        } else if (sonuc == QLatin1String("istek")) {
            QTRY_COMPARE_WITH_TIMEOUT(mesaj, QStringLiteral("Kolvera B2B İstek Formu"), 20000);
            QTRY_COMPARE(ortam.bitisler, QList<int>{0});
            QCOMPARE(istekAdresi, siteadresi +
                                      QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=") +
                                      BilgisayarIdAl());
            if (WebView::embedded())
                QCOMPARE(istekSayfasi, QStringLiteral("Talep Formu - Kolvera Oto Yedek Parça"));
            else
                QVERIFY(ortam.acilanlar.value(0).contains(istekAdresi));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(mesaj, sonuc, 20000);
            QTRY_VERIFY(g.findChild<QPushButton*>(QStringLiteral("giris"))->isEnabled());
            QVERIFY(ortam.bitisler.isEmpty());
            QVERIFY(g.result() != QDialog::Accepted);
        }
        if (ayar == 3) QVERIFY(ortam.sunucuyuBaslat());
    }

    // The account step's own lookup of the outside address fails (the echo service answers 503
    // from now on): the login goes on with the address the dialog's first lookup found.
    void aFailingSecondLookupKeepsTheFirstAddress() {
        QTcpServer echo;
        QVERIFY(echo.listen(QHostAddress::LocalHost));
        int cevaplanan = 0;
        connect(&echo, &QTcpServer::newConnection, &echo, [&] {
            while (QTcpSocket* s = echo.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s, &cevaplanan] {
                    s->readAll();
                    s->write(
                        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                    ++cevaplanan;
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        ortam.kimligiBagla(QStringLiteral("BAYI"));
        Connection bagc;
        baglantiyiAyarla(bagc);
        TSonucBilgisi bilgi;
        bilgi.SetDisip(QStringLiteral("203.0.113.7"));
        bool sonuc = false;
        bool bitti = false;
        const QString adres = QStringLiteral("http://127.0.0.1:%1/ip").arg(echo.serverPort());
        Async([&] { sonuc = OturumAc(bagc, bilgi, BilgisayarIdAl(), adres); }).Await([&] { bitti = true; });
        QTRY_VERIFY_WITH_TIMEOUT(bitti, 40000);
        QVERIFY(sonuc);
        QVERIFY(cevaplanan > 0);
        QCOMPARE(bilgi.ADI(), QStringLiteral("BAYI"));
        QCOMPARE(bilgi.Disip(), QStringLiteral("203.0.113.7"));
    }

    void rememberMe() {
        ayarDosyasiniSil();
        ortam.kimligiBagla(QStringLiteral("BAYI"));
        {
            Connection bagc;
            baglantiyiAyarla(bagc);
            TSonucBilgisi bilgi;
            Tgirisform g(bagc, bilgi);
            g.findChild<QCheckBox*>(QStringLiteral("benihatirla"))->setChecked(false);
            g.findChild<QLineEdit*>(QStringLiteral("kullaniciadi"))->setText(QStringLiteral("BAYI"));
            g.findChild<QLineEdit*>(QStringLiteral("sifre"))->setText(QStringLiteral("1234"));
            g.GirisClick();
            QTRY_COMPARE_WITH_TIMEOUT(g.result(), int(QDialog::Accepted), 20000);
        }
        // Name and password are stored even unchecked, but not filled in next time.
        const QString yol = Tgirisform::ayarDosyasi();
        QCOMPARE(QFile::permissions(yol) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QFile dosya(yol);
        QVERIFY(dosya.open(QIODevice::ReadOnly));
        const QString icerik = QString::fromUtf8(dosya.readAll());
        QVERIFY2(icerik.contains(QStringLiteral("[kullanici]")) &&
                     icerik.contains(QStringLiteral("isim=BAYI")) &&
                     icerik.contains(QStringLiteral("hatırla=0")),
                 qPrintable(icerik));
        dosya.close();
        Connection bagc;
        TSonucBilgisi bilgi;
        Tgirisform g(bagc, bilgi);
        QVERIFY(!g.findChild<QCheckBox*>(QStringLiteral("benihatirla"))->isChecked());
        QVERIFY(g.findChild<QLineEdit*>(QStringLiteral("kullaniciadi"))->text().isEmpty());
        QVERIFY(g.findChild<QLineEdit*>(QStringLiteral("sifre"))->text().isEmpty());
        // A file of the earlier program, in its Turkish code page, with the box checked: the next
        // dialog fills both boxes.
        QVERIFY(dosya.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dosya.write("[kullanici]\r\nisim=BAYI\r\nsifre=1234\r\nhat\xfdrla=1\r\n");
        dosya.close();
        Tgirisform g2(bagc, bilgi);
        QCOMPARE(g2.findChild<QLineEdit*>(QStringLiteral("sifre"))->text(), QStringLiteral("1234"));
    }

    void startSequenceFillsHeaderAndBadges() {
        ortam.kimligiBagla(QStringLiteral("BAYI"));
        TForm1 f;
        int reklamlar = 0;
        f.setReklamGoster([&](Tacilisreklam&) {
            ++reklamlar;
            return int(QDialog::Rejected);
        });
        f.setGirisIslevi([](TForm1& ana) {
            Tgirisform g(ana.bagc(), ana.sbilgi());
            g.findChild<QLineEdit*>(QStringLiteral("kullaniciadi"))->setText(QStringLiteral("BAYI"));
            g.findChild<QLineEdit*>(QStringLiteral("sifre"))->setText(QStringLiteral("1234"));
            g.GirisClick();
            return QTest::qWaitFor([&] { return g.result() == QDialog::Accepted; }, 20000);
        });
        QVERIFY(f.FormCreate());
        auto* firma = f.findChild<QLabel*>(QStringLiteral("lblfirma"));
        QTRY_VERIFY_WITH_TIMEOUT(!firma->text().isEmpty(), 10000);
        QCOMPARE(firma->text(), f.sbilgi().CariAdi());
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("lblkullanici"))->text(), QStringLiteral("BAYI"));
        QTRY_VERIFY_WITH_TIMEOUT(f.sekmeBasligi(Sekme::Sepet).endsWith(QStringLiteral("=Sepet")), 10000);
        QVERIFY(f.sekmeBasligi(Sekme::YeniStoklar).endsWith(QStringLiteral("=Yeni Stoklar")));
        QVERIFY(f.sekmeBasligi(Sekme::Bakiyeler).endsWith(QStringLiteral("=Bakiyeler")));
        // The counts are the server's.
        const int sepet = ortam
                              .sqlDeger(QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = ?"),
                                        {f.sbilgi().CARINO()})
                              .toInt();
        QCOMPARE(BaslikAyir(f.sekmeBasligi(Sekme::Sepet)).sayi, sepet);
        // The opening advertisements are offered once, after the start loads, with their count
        // on the announcements tab.
        QTRY_COMPARE_WITH_TIMEOUT(reklamlar, 1, 10000);
        QVERIFY(BaslikAyir(f.sekmeBasligi(Sekme::Duyurular)).sayi > 0);
        QCOMPARE(f.findChild<Marquee*>(QStringLiteral("kayanyazi"))->itemCount(), 1);
    }

    void updateProgressLine() {
        QCOMPARE(Tdosyaindir::IlerlemeYazisi(2621440, 5242880),
                 QStringLiteral("Bilgi: %50,00  İndirilen: 2,50/5,00 Mb"));
        Tdosyaindir d(nullptr, 6);
        QVERIFY(
            d.findChild<QLabel*>(QStringLiteral("sLabel1"))->text().endsWith(QStringLiteral("Version: 6-5")));
    }

    void updateDownloadsAndStartsTheSetup() {
        const QByteArray kurulum = QByteArray("#!/bin/sh\necho kuruldu\n") + QByteArray(300000, 'x');
        ortam.setKurulumIcerigi(kurulum);
        QFile::remove(Tdosyaindir::yerelDosya());
        Tdosyaindir d(nullptr, 6);
        d.show();
        QTRY_COMPARE_WITH_TIMEOUT(ortam.bitisler, QList<int>{0}, 20000);
        QCOMPARE(ortam.acilanlar, QStringList{Tdosyaindir::yerelDosya() + QStringLiteral("|/silent")});
        QFile f(Tdosyaindir::yerelDosya());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kurulum);
        QVERIFY(d.bilgiEtiketi()->text().startsWith(QStringLiteral("Bilgi: %100,00")));
    }

    void updateNotFoundIsAFailure() {
        QFile::remove(ortam.kurulumDosyasi());
        QFile::remove(Tdosyaindir::yerelDosya());
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj, 20000);
        Tdosyaindir d(nullptr, 6);
        d.show();
        QTRY_COMPARE_WITH_TIMEOUT(ortam.bitisler, QList<int>{0}, 20000);
        QVERIFY2(mesaj.startsWith(QStringLiteral("Hata Oluştu !\r\nHata: ")), qPrintable(mesaj));
        QVERIFY(mesaj.contains(QStringLiteral("404")));
        QVERIFY(ortam.acilanlar.isEmpty());
        QVERIFY(!QFile::exists(Tdosyaindir::yerelDosya()));
    }
};

QTEST_MAIN(TestApp)
#include "test_app.moc"
