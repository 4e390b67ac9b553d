// The application shell against a reference server on loopback: tab badges, the layout by
// user type, closing, the login's outcomes, remember-me, the start sequence and the update.
#include "app.h"
#include "app/anaform.h"
#include "app/girisform.h"
#include "app/rozet.h"
#include "app/stil.h"
#include "catalogue/stoklistesisekmesi.h"
#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "files/dosyaindir.h"
#include "files/formistekyeni.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/marquee.h"
#include "platform/widgets/webview.h"
#include "server/async.h"
#include "testortami.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "support/girisliform.h"

namespace {

// The main window's connection pointed at the fixture server, as the start sequence does.
void baglantiyiAyarla(Connection& c) {
    AdresleriAyarla();
    c.params()[QLatin1String(Connection::kHostName)] = sunucuadi;
    // The port is stored as text because the parameter map holds strings. It is read from the
    // deployment settings, so the connection follows whichever port the fixture server was given.
    c.params()[QLatin1String(Connection::kPort)] = QString::number(deployment().serverPort);
    // Writes the BAYI user's login details into the connection, so OturumAc can be called on it
    // without a dialog in front.
    GirisBilgileriniYaz(c, QStringLiteral("BAYI"));
}

} // namespace

// One TestOrtami serves every slot: the server it starts in initTestCase stays up for the whole
// run, and init clears what it records between tests.
class TestApp : public QObject {
    Q_OBJECT

    TestOrtami ortam;

    // Removes the login dialog's settings file so remember-me state from an earlier run or test
    // cannot prefill the boxes of a dialog that must start empty.
    void ayarDosyasiniSil() { QFile::remove(Tgirisform::ayarDosyasi()); }

private slots:
    void initTestCase() {
        // The Turkish locale is the default before anything formats numbers, so values such as
        // %50,00 and 2,50 in the update line come out with decimal commas.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QString why;
        // The whole run stops here if the fixture server cannot start, with its reason as the
        // message.
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        ayarDosyasiniSil();
    }

    // Runs before each test. It empties the recorded exit codes and opened paths and resets the
    // server settings that loginOutcomes changes (version 5, no strict demo), so one row's
    // settings never leak into the next.
    void init() {
        ortam.bitisler.clear();
        ortam.acilanlar.clear();
        ortam.uygulama().settings.version = 5;
        ortam.uygulama().settings.demoStrict = false;
    }

    // The caption format is count=title. A missing or non-numeric count reads as zero, and the
    // title is capped: the last row goes in with 150 letters and comes out with 100.
    void badgeSplit_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("sayi");
        QTest::addColumn<QString>("baslik");
        QTest::newRow("count 0") << "0=Sepet" << 0 << "Sepet";
        QTest::newRow("no equals sign") << "Sepet" << 0 << "Sepet";
        QTest::newRow("count 12") << "12=Yeni Stoklar" << 12 << "Yeni Stoklar";
        QTest::newRow("not a number") << "x=Duyurular" << 0 << "Duyurular";
        // Only the first equals sign splits, so 3=a=b gives the count 3 and the title a=b.
        QTest::newRow("first equals sign") << "3=a=b" << 3 << "a=b";
        QTest::newRow("long title") << QStringLiteral("1=") + QString(150, QLatin1Char('a')) << 1
                                    << QString(100, QLatin1Char('a'));
    }

    void badgeSplit() {
        QFETCH(QString, caption);
        QFETCH(int, sayi);
        QFETCH(QString, baslik);
        // BaslikAyir returns both halves in one TSonuc. They are compared separately, so a failing
        // row shows which half is wrong.
        const TSonuc s = BaslikAyir(caption);
        QCOMPARE(s.sayi, sayi);
        QCOMPARE(s.baslik, baslik);
    }

    void badgeIsPaintedNotSpelled() {
        // Three tabs: a plain title, a zero count and a count of twelve. The count is drawn as a
        // badge in kRozetRengi, not spelled into the tab text.
        RozetliSayfaKontrolu tabs;
        tabs.addTab(new QWidget, QStringLiteral("Sepet"));
        tabs.addTab(new QWidget, QStringLiteral("0=Sepet"));
        tabs.addTab(new QWidget, QStringLiteral("12=Sepet"));
        tabs.resize(600, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        // A zero count is the plain title; every tab keeps the badge's room, counted or not.
        QVERIFY(qAbs(tabs.tabBar()->tabRect(1).width() - tabs.tabBar()->tabRect(0).width()) <= 1);
        // One pixel of slack allows for rounding in the tab bar's sizing.
        QVERIFY(qAbs(tabs.tabBar()->tabRect(2).width() - tabs.tabBar()->tabRect(0).width()) <= 1);
        // The bar is grabbed to an image so the drawn pixels can be searched.
        const QImage img = tabs.tabBar()->grab().toImage();
        bool badgeColour = false;
        const QRect r = tabs.tabBar()->tabRect(2);
        // Scans the counted tab's rectangle until one pixel exactly matches the badge colour. The
        // loop stops at the first hit.
        for (int y = r.top(); y < r.bottom() && !badgeColour; ++y)
            for (int x = r.left(); x < r.right() && !badgeColour; ++x)
                badgeColour = QColor(img.pixel(x, y)) == kRozetRengi;
        QVERIFY(badgeColour);
    }

    // Each row swaps tab 1's caption between one and five digits, or from no count at all, so the
    // badge width changes as much as it can. 99,999 is the widest count tried.
    void badgeChangesDoNotMoveTabs_data() {
        QTest::addColumn<QString>("once");
        QTest::addColumn<QString>("sonra");
        QTest::newRow("9 to 10,000") << "9=Sepet"
                                     << "10000=Sepet";
        QTest::newRow("none to 99,999") << "Sepet"
                                        << "99999=Sepet";
        QTest::newRow("10,000 to 0") << "10000=Sepet"
                                     << "0=Sepet";
    }

    void badgeChangesDoNotMoveTabs() {
        QFETCH(QString, once);
        QFETCH(QString, sonra);
        // Four tabs sit side by side, so any width change in tab 1 would show up as a shift of the
        // tabs after it.
        RozetliSayfaKontrolu tabs;
        tabs.addTab(new QWidget, QStringLiteral("Stok Listesi"));
        tabs.addTab(new QWidget, once);
        tabs.addTab(new QWidget, QStringLiteral("12=Yeni Stoklar"));
        tabs.addTab(new QWidget, QStringLiteral("Dosyalar"));
        tabs.resize(1200, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        // The rectangles are recorded before the caption changes, then compared one by one after
        // the change.
        QList<QRect> oncekiler;
        for (int i = 0; i < tabs.count(); ++i)
            oncekiler << tabs.tabBar()->tabRect(i);
        tabs.setTabText(1, sonra);
        // processEvents lets the tab bar lay out again after setTabText, before the rectangles are
        // read.
        QCoreApplication::processEvents();
        for (int i = 0; i < tabs.count(); ++i)
            QCOMPARE(tabs.tabBar()->tabRect(i), oncekiler[i]);
        // The five-digit badge fits inside its tab, off the tab's right edge.
        const QRect r = tabs.tabBar()->tabRect(1);
        const QImage img = tabs.tabBar()->grab().toImage();
        // enSag ends as the rightmost column of blue ink inside the tab, or -1 if there is none.
        int enSag = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (const QColor c(img.pixel(x, y)); c.blue() - c.red() > 40) // the badge's blue ink
                    enSag = std::max(enSag, x);
        // Only a positive count draws a badge, so the 10,000-to-0 row has no ink to check. The ink
        // must lie right of the tab's centre and at least three pixels inside its right edge.
        if (BaslikAyir(sonra).sayi > 0) {
            QVERIFY(enSag > r.center().x());
            QVERIFY2(enSag <= r.right() - 3, "the badge touches the tab's edge");
        }
    }

    void mainWindowFitsSmallScreens() {
        // With the window style, as the program shows it, and a banner wider than the screen.
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        // StilUygula must succeed. The guard below clears the style sheet when the test exits, so
        // later tests are laid out without it.
        QVERIFY(StilUygula(*app));
        const auto stilsiz = qScopeGuard([app] { app->setStyleSheet(QString()); });
        TForm1 f;
        // At 1600 pixels the banner is wider than the 1024 target, so it would push the minimum
        // width past the screen unless it gives way.
        QPixmap genis(1600, 60);
        genis.fill(Qt::darkRed);
        f.bannerlar().RxGIFAnimator2->setPixmap(genis);
        f.bannerlar().RxGIFAnimator2->setFixedHeight(60);
        // Long header values must not widen the window: they give way.
        f.sbilgi().SetADI(QString(60, QLatin1Char('K')));
        f.sbilgi().SetCariAdi(
            QStringLiteral("ÇOK UZUN ADLI OTOMOTİV YEDEK PARÇA SANAYİ VE TİCARET LİMİTED ŞİRKETİ"));
        f.sbilgi().SetSaticiAdi(QStringLiteral("Temsilci Adı Soyadı"));
        f.sbilgi().SetSaticiTelefon(QStringLiteral("0 (224) 555 55 55"));
        f.sbilgi().SetSaticiMail(QStringLiteral("temsilci.adi.soyadi@dagitici.example.com"));
        // AnaBilgiAl runs after the setters, so the header labels hold the long values before the
        // minimum size is measured.
        f.AnaBilgiAl();
        // The hint is what the layout can shrink to. Both sides must fit 1024x768, and a failure
        // message prints the size that was found.
        const QSize enAz = f.minimumSizeHint();
        QVERIFY2(enAz.width() <= 1024 && enAz.height() <= 768,
                 qPrintable(QStringLiteral("%1 x %2").arg(enAz.width()).arg(enAz.height())));
        f.resize(1024, 768);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The size is checked after exposure, because the layout could still grow the window at
        // show time.
        QCOMPARE(f.size(), QSize(1024, 768));
        // The customer line keeps its place; the banner gave way for it.
        auto* firma = f.findChild<QLabel*>(QStringLiteral("lblfirma"));
        QVERIFY(firma->isVisible());
        // The firm label is not squeezed below its own minimum. Its right edge, mapped into window
        // coordinates, must stay inside the window.
        QVERIFY(firma->width() >= firma->minimumSizeHint().width());
        QVERIFY(firma->mapTo(&f, QPoint(firma->width(), 0)).x() <= f.width());
    }

    // The narrow layout applies at 1152 pixels and below. The rows test both sides of that
    // boundary: 1152 is narrow, 1153 is not.
    void narrowLayoutFromTheWindowWidth_data() {
        QTest::addColumn<int>("genislik");
        QTest::addColumn<bool>("dar");
        QTest::newRow("1024") << 1024 << true;
        QTest::newRow("1152") << 1152 << true;
        QTest::newRow("1153") << 1153 << false;
        QTest::newRow("1366") << 1366 << false;
    }

    void narrowLayoutFromTheWindowWidth() {
        QFETCH(int, genislik);
        QFETCH(bool, dar);
        TForm1 f;
        f.resize(genislik, 768);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The window takes the width it is given: the narrow layout can be reached.
        QCOMPARE(f.width(), genislik);
        // The static_cast relies on the stock list page being a StokListesiSekmesi.
        auto* stok = static_cast<StokListesiSekmesi*>(f.sekmeSayfasi(Sekme::StokListesi));
        // StokSutunDuzeni is called directly so the columns follow the current width. Narrow shows
        // FiyatBilgisi and hides KDVDAHIL; wide does the reverse.
        stok->StokSutunDuzeni();
        QCOMPARE(stok->grid()->isColumnVisible(QStringLiteral("FiyatBilgisi")), dar);
        QCOMPARE(stok->grid()->isColumnVisible(QStringLiteral("KDVDAHIL")), !dar);
        // A screen reader names the list by its tab.
        QCOMPARE(stok->grid()->tableView()->accessibleName(), QStringLiteral("Stok Listesi"));
    }

    void qtDialogsSpeakTurkish() {
        // TurkceCevirileriYukle must load Qt's own translations. The & mnemonic markers are
        // removed before each comparison, so the shortcut letter does not matter.
        QVERIFY(TurkceCevirileriYukle(*qobject_cast<QApplication*>(QCoreApplication::instance())));
        QDialogButtonBox kutu(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(kutu.button(QDialogButtonBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("Tamam"));
        QCOMPARE(kutu.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("İptal"));
        QCOMPARE(kutu.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Kaydet"));
    }

    // The rows cover text with no colour asked for, asked colours that sit too close to the band,
    // and a span with its own background. Every fragment must reach kOkunurKontrast against
    // whatever is behind it.
    void marqueeTextReadsOnItsBand_data() {
        QTest::addColumn<QColor>("bant");
        QTest::addColumn<QString>("html");
        QTest::newRow("black on navy") << QColor(0x1c, 0x41, 0x71) << "Kampanya başladı";
        QTest::newRow("asked black on navy")
            << QColor(0x1c, 0x41, 0x71) << "<font color=\"#000000\">Yeni</font> ürünler";
        QTest::newRow("asked navy on black")
            << QColor(Qt::black) << "<span style=\"color:#1c4171\">Kış</span> fırsatı";
        QTest::newRow("asked yellow on white")
            << QColor(Qt::white) << "<b><font color=\"#ffff00\">İndirim</font></b>";
        QTest::newRow("own background")
            << QColor(0x1c, 0x41, 0x71)
            << "<span style=\"background-color:#ffff66; color:#ffffff\">Dikkat</span>";
    }

    void marqueeTextReadsOnItsBand() {
        QFETCH(QColor, bant);
        QFETCH(QString, html);
        // These check contrastRatio itself. Black on white is at the top of the scale, and black
        // on the navy band falls below the threshold, so the first row really needs a colour
        // change.
        QVERIFY(contrastRatio(Qt::black, Qt::white) > 20.9);
        QVERIFY(contrastRatio(Qt::black, QColor(0x1c, 0x41, 0x71)) < kOkunurKontrast);
        Marquee m;
        m.addItem(html);
        m.setBandColor(bant);
        // A fragment with no foreground of its own is drawn in the palette colour as adjusted by
        // readableOn for the band, so that is the colour checked for it.
        const QColor varsayilan = readableOn(bant, m.palette().color(m.foregroundRole()));
        int parcalar = 0;
        // Walks every block and fragment of item 0. The text colour is the fragment's own
        // foreground or the default; the background is its solid background or else the band.
        for (QTextBlock b = m.itemDocument(0)->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat cf = it.fragment().charFormat();
                const QColor yazi =
                    cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color() : varsayilan;
                const QColor arka =
                    cf.background().style() == Qt::SolidPattern ? cf.background().color() : bant;
                QVERIFY2(contrastRatio(yazi, arka) >= kOkunurKontrast,
                         qPrintable(it.fragment().text() + QLatin1Char(' ') + yazi.name() + QLatin1Char('/') +
                                    arka.name()));
                ++parcalar;
            }
        // At least one fragment must be checked, so an empty document cannot pass.
        QVERIFY(parcalar > 0);
    }

    // Types 1 and 2 get the other-customer button and the reports. Type 3 loses both. Type 4 also
    // loses the campaign tab.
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
        // isHidden is used because the window is never shown, and isVisible would be false on
        // every row. The action and tab checks that follow use their own flags, which do not
        // depend on the window being shown.
        QCOMPARE(!f.baskaCariSecDugmesi()->isHidden(), baskaCari);
        QCOMPARE(f.raporlarEylemi()->isVisible(), raporlar);
        QCOMPARE(f.sayfalar()->isTabVisible(int(Sekme::Kampanyali)), kampanya);
        // A badge update does not bring the campaign tab back.
        f.sekmeBasligiYaz(Sekme::Kampanyali, QStringLiteral("4=Kampanyalı"));
        QCOMPARE(f.sayfalar()->isTabVisible(int(Sekme::Kampanyali)), kampanya);
    }

    // The first close is answered Hayır: the window stays and no exit is recorded. The second is
    // answered Evet and records one exit with code 0.
    void closeAsksFirst() {
        TForm1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QString soru;
        // Armed before close, so the confirmation that close raises gets this answer and its
        // question text lands in soru.
        SonrakiPencereyiCevapla(QStringLiteral("Hayır"), &soru);
        f.close();
        QCOMPARE(soru, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
        QVERIFY(f.isVisible());
        QVERIFY(ortam.bitisler.isEmpty());
        SonrakiPencereyiCevapla(QStringLiteral("Evet"));
        f.close();
        QCOMPARE(ortam.bitisler, QList<int>{0});
    }

    void closeQuestionKeepsItsQuestionMark() {
        // The question mark does not fall onto a line of its own in the large message font.
        bool goruldu = false, tekSatir = false;
        // MesajVer blocks until its box closes, so a 20 ms timer polls for the modal box and does
        // the checks from inside the box's event loop.
        QTimer bekci;
        bekci.setInterval(20);
        connect(&bekci, &QTimer::timeout, this, [&] {
            auto* kutu = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!kutu || !kutu->isVisible()) return;
            auto* etiket = kutu->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            // One line means no word wrap, a height under two line spacings and a width that holds
            // the whole text.
            tekSatir = etiket && !etiket->wordWrap() &&
                       etiket->height() < 2 * etiket->fontMetrics().lineSpacing() &&
                       etiket->width() >= etiket->fontMetrics().horizontalAdvance(etiket->text());
            goruldu = true;
            // The timer stops before No is clicked, so it does not fire again while the box
            // closes.
            bekci.stop();
            kutu->button(QMessageBox::No)->click();
        });
        bekci.start();
        MesajVer(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), MesajTipi::Onay,
                 QMessageBox::Yes | QMessageBox::No, 0, QMessageBox::Yes);
        QVERIFY(goruldu);
        QVERIFY(tekSatir);
    }

    // Three kinds of target, each with its own message: a file path, a web address, and a program
    // started with parameters.
    void aFileThatCannotBeOpenedIsTold_data() {
        QTest::addColumn<QString>("yol");
        QTest::addColumn<QString>("parametreler");
        QTest::addColumn<QString>("mesaj");
        QTest::newRow("pdf") << "/home/bayi/Belgeler/sanalposodeme12.pdf"
                             << ""
                             << "Dosya açılamadı";
        QTest::newRow("address") << "http://www.kolvera.com.tr/"
                                 << ""
                                 << "Adres açılamadı";
        QTest::newRow("program") << "/usr/bin/firefox"
                                 << "http://x/"
                                 << "Program başlatılamadı";
    }

    void aFileThatCannotBeOpenedIsTold() {
        QFETCH(QString, yol);
        QFETCH(QString, parametreler);
        QFETCH(QString, mesaj);
        // Opened: no message.
        QVERIFY(DosyaAc(yol, nullptr, parametreler));
        // The desktop cannot: the user is told in Turkish, with the path.
        ortam.acilabilir = false;
        // The guard restores acilabilir even when a check fails, so later tests can open things
        // again.
        const auto geri = qScopeGuard([this] { ortam.acilabilir = true; });
        QString metin;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &metin);
        QVERIFY(!DosyaAc(yol, nullptr, parametreler));
        QVERIFY2(metin.startsWith(mesaj), qPrintable(metin));
        // The path must appear with native separators, as the user would see it.
        QVERIFY(metin.contains(QDir::toNativeSeparators(yol)));
    }

    // The login function returns false. FormCreate then fails, one exit with code 0 is recorded,
    // and no server call follows within 200 ms.
    void cancelledLoginEndsBeforeAnyLoad() {
        // This call count, taken before the form exists, is the baseline compared after the wait.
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
        // PASIF is bound to this computer, yet it gets the same wrong-credentials message as a bad
        // name or password.
        QTest::newRow("inactive account") << "PASIF"
                                          << "PASIF"
                                          << "1234" << 0 << hatali;
        // With no user bound and strict demo on, the request form opens instead of a message box.
        QTest::newRow("unknown computer") << ""
                                          << "BAYI"
                                          << "1234" << 1 << "istek";
        // With the server at version 6 and the client at 5, the update hook is called with 6.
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
        // Each row starts with no settings file, the computer bound to the row's user, and the
        // server settings its ayar asks for. Ayar 3 stops the server, and the row restarts it at
        // the end.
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
        // The update hook only records the version it is offered, so nothing is downloaded.
        g.setGuncelleme([&](int surum, Connection&) { guncellemeSurumu = surum; });
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        auto* kullanici = g.findChild<QLineEdit*>(QStringLiteral("kullaniciadi"));
        auto* sifreKutusu = g.findChild<QLineEdit*>(QStringLiteral("sifre"));
        QTest::keyClicks(kullanici, ad);
        // The name box upper-cases input as it is typed, so bayi shows as BAYI.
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
                // With an embedded web view, the timer waits until the page title shows the form
                // has loaded. Otherwise the first sighting is enough.
                if (WebView::embedded() && !istekSayfasi.startsWith(QStringLiteral("Talep Formu"))) return;
                zamanlayici->stop();
                zamanlayici->deleteLater();
                mesaj = f->windowTitle();
                f->findChild<QPushButton*>(QStringLiteral("kapat"))->click();
            });
            zamanlayici->start();
        } else if (sonuc != QLatin1String("ok") && sonuc != QLatin1String("guncelleme"))
            SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj, 20000);
        // Return in the password box starts the login.
        QTest::keyClick(sifreKutusu, Qt::Key_Return);

        if (sonuc == QLatin1String("ok")) {
            // Once the dialog is accepted, the result holds the name, a positive account number,
            // this computer's id and a non-empty outside address, and the program has not exited.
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
            // After the form is closed, the program exits once with code 0.
            QTRY_COMPARE(ortam.bitisler, QList<int>{0});
            // No login succeeded, so the address carries carino=0, a blank kullanici and this
            // computer's id.
            QCOMPARE(istekAdresi, siteadresi +
                                      QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=") +
                                      BilgisayarIdAl());
            // Embedded, the page title is compared. Otherwise the address must be among what was
            // handed to the desktop to open.
            if (WebView::embedded())
                QCOMPARE(istekSayfasi, QStringLiteral("Talep Formu - Kolvera Oto Yedek Parça"));
            else
                QVERIFY(ortam.acilanlar.value(0).contains(istekAdresi));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(mesaj, sonuc, 20000);
            // After a failure the login button is enabled again, the dialog is not accepted and
            // the program keeps running.
            QTRY_VERIFY(g.findChild<QPushButton*>(QStringLiteral("giris"))->isEnabled());
            QVERIFY(ortam.bitisler.isEmpty());
            QVERIFY(g.result() != QDialog::Accepted);
        }
        // Restarts the server stopped for the server-down row, so later rows and tests can reach
        // it.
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
        // The address the dialog's first lookup would have stored is set by hand.
        bilgi.SetDisip(QStringLiteral("203.0.113.7"));
        bool sonuc = false;
        bool bitti = false;
        // The lookup address points at the local server, on whichever port it was given.
        const QString adres = QStringLiteral("http://127.0.0.1:%1/ip").arg(echo.serverPort());
        // OturumAc runs through Async so the event loop keeps serving the local server meanwhile.
        // bitti is set once the call returns.
        Async([&] { sonuc = OturumAc(bagc, bilgi, BilgisayarIdAl(), adres); }).Await([&] { bitti = true; });
        QTRY_VERIFY_WITH_TIMEOUT(bitti, 40000);
        QVERIFY(sonuc);
        // The failing lookup was reached at least once, yet the login succeeded and Disip kept the
        // first address.
        QVERIFY(cevaplanan > 0);
        QCOMPARE(bilgi.ADI(), QStringLiteral("BAYI"));
        QCOMPARE(bilgi.Disip(), QStringLiteral("203.0.113.7"));
    }

    void passwordShowsAsterisks() {
        Connection bagc;
        TSonucBilgisi bilgi;
        Tgirisform g(bagc, bilgi);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        auto* sifre = g.findChild<QLineEdit*>(QStringLiteral("sifre"));
        QStyleOptionFrame secenek;
        secenek.initFrom(sifre);
        // The style's password-character hint is queried with the box's own options, and it must
        // be an asterisk.
        QCOMPARE(sifre->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &secenek, sifre), int('*'));
    }

    void rememberMe() {
        ayarDosyasiniSil();
        ortam.kimligiBagla(QStringLiteral("BAYI"));
        {
            Connection bagc;
            baglantiyiAyarla(bagc);
            TSonucBilgisi bilgi;
            Tgirisform g(bagc, bilgi);
            // The box is unchecked. The login must still store the name and password, but mark
            // them as not to be filled in.
            g.findChild<QCheckBox*>(QStringLiteral("benihatirla"))->setChecked(false);
            g.findChild<QLineEdit*>(QStringLiteral("kullaniciadi"))->setText(QStringLiteral("BAYI"));
            g.findChild<QLineEdit*>(QStringLiteral("sifre"))->setText(QStringLiteral("1234"));
            // GirisClick logs in directly, without the dialog being shown.
            g.GirisClick();
            QTRY_COMPARE_WITH_TIMEOUT(g.result(), int(QDialog::Accepted), 20000);
        }
        // Name and password are stored even unchecked, but not filled in next time.
        const QString yol = Tgirisform::ayarDosyasi();
        // Neither group nor others may read or write the file.
        QCOMPARE(QFile::permissions(yol) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QFile dosya(yol);
        QVERIFY(dosya.open(QIODevice::ReadOnly));
        const QString icerik = QString::fromUtf8(dosya.readAll());
        // The file is read as UTF-8, so the key hatırla must be stored with its Turkish letter
        // intact.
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
        // Raw bytes with CRLF line ends, a stored password and the box checked. The next dialog
        // must read this older form too.
        dosya.write("[kullanici]\r\nisim=BAYI\r\nsifre=1234\r\nhat\xfdrla=1\r\n");
        dosya.close();
        Tgirisform g2(bagc, bilgi);
        QCOMPARE(g2.findChild<QLineEdit*>(QStringLiteral("sifre"))->text(), QStringLiteral("1234"));
    }

    void startSequenceFillsHeaderAndBadges() {
        ortam.kimligiBagla(QStringLiteral("BAYI"));
        TForm1 f;
        int reklamlar = 0;
        // The advert hook counts each offer and declines it, so no advert dialog blocks the test.
        f.setReklamGoster([&](Tacilisreklam&) {
            ++reklamlar;
            return int(QDialog::Rejected);
        });
        // The login function drives a real dialog on the main window's connection and result
        // holder, and succeeds once the dialog is accepted within 20 seconds.
        f.setGirisIslevi([](TForm1& ana) {
            Tgirisform g(ana.bagc(), ana.sbilgi());
            g.findChild<QLineEdit*>(QStringLiteral("kullaniciadi"))->setText(QStringLiteral("BAYI"));
            g.findChild<QLineEdit*>(QStringLiteral("sifre"))->setText(QStringLiteral("1234"));
            g.GirisClick();
            return QTest::qWaitFor([&] { return g.result() == QDialog::Accepted; }, 20000);
        });
        QVERIFY(f.FormCreate());
        auto* firma = f.findChild<QLabel*>(QStringLiteral("lblfirma"));
        // The header fills in after FormCreate returns, so the test waits for the firm label.
        QTRY_VERIFY_WITH_TIMEOUT(!firma->text().isEmpty(), 10000);
        QCOMPARE(firma->text(), f.sbilgi().CariAdi());
        auto* kullanici = f.findChild<QLabel*>(QStringLiteral("lblkullanici"));
        QCOMPARE(kullanici->text(), QStringLiteral("BAYI"));
        // A screen reader hears caption and value.
        QCOMPARE(QAccessible::queryAccessibleInterface(kullanici)->text(QAccessible::Name),
                 QStringLiteral("Kullanıcı: BAYI"));
        QCOMPARE(firma->accessibleName(), QStringLiteral("Firma: ") + f.sbilgi().CariAdi());
        // The badges arrive later as well: the basket caption gains a count= prefix.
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
        // The scrolling text holds exactly one item.
        QCOMPARE(f.findChild<Marquee*>(QStringLiteral("kayanyazi"))->itemCount(), 1);
    }

    void updateProgressLine() {
        // 2621440 of 5242880 bytes is half, giving %50,00. Dividing by 1048576 gives 2,50 of 5,00
        // Mb, written with Turkish decimal commas.
        QCOMPARE(Tdosyaindir::IlerlemeYazisi(2621440, 5242880),
                 QStringLiteral("Bilgi: %50,00  İndirilen: 2,50/5,00 Mb"));
        Tdosyaindir d(nullptr, 6);
        // For an update to version 6, the label ends with the pair 6-5.
        QVERIFY(
            d.findChild<QLabel*>(QStringLiteral("sLabel1"))->text().endsWith(QStringLiteral("Version: 6-5")));
    }

    void updateDownloadsAndStartsTheSetup() {
        const QByteArray kurulum = QByteArray("#!/bin/sh\necho kuruldu\n") + QByteArray(300000, 'x');
        // The fixture server hands out this content as the setup file, and the download must save
        // it byte for byte.
        ortam.setKurulumIcerigi(kurulum);
        // The local file is removed first, so the checks below see only what this run wrote.
        QFile::remove(Tdosyaindir::yerelDosya());
        Tdosyaindir d(nullptr, 6);
        d.show();
        QTRY_COMPARE_WITH_TIMEOUT(ortam.bitisler, QList<int>{0}, 20000);
        // The saved file is started once with /silent, its path and parameters joined by a bar.
        // The program then exits with code 0.
        QCOMPARE(ortam.acilanlar, QStringList{Tdosyaindir::yerelDosya() + QStringLiteral("|/silent")});
        QFile f(Tdosyaindir::yerelDosya());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kurulum);
        // Progress ends at %100,00.
        QVERIFY(d.bilgiEtiketi()->text().startsWith(QStringLiteral("Bilgi: %100,00")));
    }

    void updateNotFoundIsAFailure() {
        // With the setup file removed from the server, the download gets a 404. Expected: an error
        // message naming it, an exit with code 0, nothing started and no local file left.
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

// QTEST_MAIN builds a main that creates a QApplication, which the widget tests need, and then runs
// every slot.
QTEST_MAIN(TestApp)
#include "test_app.moc"
