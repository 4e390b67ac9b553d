// Takes a picture of the main window logged in as BAYI against a fixture server, sized to the
// screen it runs on, after a stock search. Not a test: it is run by hand on a virtual display,
//   xvfb-run -s "-screen 0 1366x768x24" build/tests/app/ekran_goruntusu out.png [arama] [sekme] [sütun]
// to look at the frame at a dealer's screen size (with a column key after the tab, that tab's
// list sorted by the column, descending); with "giris" instead of a search text it takes the
// login dialog, with "onay", "sepete-ekle" or "mail" that dialog over the main window (and a
// control's name after it: that control focused).
#include "app/anaform.h"
#include "app/stil.h"
#include "basket/onaysip.h"
#include "basket/stokayarinti.h"
#include "catalogue/acilisreklam.h"
#include "files/mailform.h"
#include "girisliform.h"
#include "platform/grid/gridview.h"
#include "testortami.h"

#include <QApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UygulamayiHazirla(app);
    if (argc < 2) {
        std::fprintf(stderr, "kullanım: ekran_goruntusu çıktı.png [arama] [sekme]\n");
        return 3;
    }
    TestOrtami ortam;
    QString why;
    if (!ortam.baslat(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("giris")) {
        // The login dialog instead of the main window.
        Connection bag;
        TSonucBilgisi bilgi;
        Tgirisform giris(bag, bilgi);
        giris.show();
        QTest::qWait(1500);
        return giris.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    auto f = GirisliAnaPencere(ortam, QStringLiteral("BAYI"));
    if (!f) return 1;
    const QString kip = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (kip == QLatin1String("onay") || kip == QLatin1String("sepete-ekle") || kip == QLatin1String("mail")) {
        std::unique_ptr<QDialog> d;
        if (kip == QLatin1String("onay"))
            d = TONAYSIP::Ac(f.get(), f->bagc(), QStringLiteral("Vadesi geçmiş borcunuz var"), f->sbilgi(),
                             QStringLiteral("1.234,50"));
        else if (kip == QLatin1String("mail"))
            d = std::make_unique<Tmailform>(f.get(), f->bagc(), f->sbilgi());
        else
            d = std::make_unique<Tstokayarinti>(f.get(), 1);
        f->resize(QGuiApplication::primaryScreen()->availableGeometry().size());
        f->show();
        d->show();
        d->activateWindow();
        QTest::qWait(1500);
        // A control's name after the dialog's: the focus goes there first.
        if (argc > 3)
            if (auto* odak = d->findChild<QWidget*>(QString::fromLocal8Bit(argv[3]))) odak->setFocus();
        QTest::qWait(300);
        return d->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    f->setReklamGoster([](Tacilisreklam&) { return int(QDialog::Rejected); });
    f->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    f->show();
    bool bitti = false;
    f->AcilisYuklemeleri([&] { bitti = true; });
    if (!QTest::qWaitFor([&] { return bitti; }, 20000))
        std::fprintf(stderr, "başlangıç yüklemeleri bitmedi\n");
    f->stokAra(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("FILTRE"));
    QTest::qWait(3000);
    if (argc > 3) f->sayfalar()->setCurrentIndex(QString::fromLocal8Bit(argv[3]).toInt());
    QTest::qWait(2000);
    if (argc > 4)
        if (auto* g = f->sayfalar()->currentWidget()->findChild<GridView*>()) {
            g->sortBy(QString::fromLocal8Bit(argv[4]), Qt::DescendingOrder);
            QTest::qWait(500);
        }
    const QPixmap resim = f->grab();
    std::printf("pencere %dx%d, en küçük %dx%d\n", f->width(), f->height(), f->minimumSizeHint().width(),
                f->minimumSizeHint().height());
    // What asks for the width, widest first: the central widget's children and their children.
    for (QWidget* w : f->centralWidget()->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(f.get()) || w->minimumSizeHint().width() < 500) continue;
        std::printf("  %s %s: en küçük %d, genişlik %d\n", w->metaObject()->className(),
                    qPrintable(w->objectName()), w->minimumSizeHint().width(), w->width());
    }
    for (int i = 0; i < f->sayfalar()->count(); ++i)
        std::printf("  sekme %d %s: %d..%d ipucu %d\n", i, qPrintable(f->sayfalar()->tabText(i)),
                    f->sayfalar()->tabBar()->tabRect(i).left(), f->sayfalar()->tabBar()->tabRect(i).right(),
                    f->sayfalar()->tabBar()->fontMetrics().horizontalAdvance(f->sayfalar()->tabText(i)));
    return resim.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
