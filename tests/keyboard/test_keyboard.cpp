// Every window and dialog of the program by keyboard alone, against the fixture server: Tab
// reaches every control and comes back round, Escape and Enter do what the buttons say, and
// the controls a screen reader lands on carry a name.
#include "account/bakiyedialoglari.h"
#include "account/bakiyesiparisler.h"
#include "account/faturaayrinti.h"
#include "account/raporform.h"
#include "account/siparisayrinti.h"
#include "account/tahsilatayrinti.h"
#include "account/tumsiparisler.h"
#include "app/anaform.h"
#include "app/girisform.h"
#include "app/stil.h"
#include "basket/onaysip.h"
#include "basket/stokayarinti.h"
#include "catalogue/acilisreklam.h"
#include "common/sekmesayfasi.h"
#include "common/utils.h"
#include "console/seccari.h"
#include "files/dosyaindir.h"
#include "files/formistekyeni.h"
#include "files/kullanicikayit.h"
#include "files/mailform.h"
#include "girisliform.h"
#include "platform/dataset/dataset.h"
#include "platform/grid/gridfilterpopup.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/gridview.h"
#include "testortami.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <map>

namespace {

// A control the user works with: what Tab must reach.
bool girisDenetimi(const QWidget* w) {
    // QScrollBar is itself a QAbstractSlider, so it is excluded before the slider test below;
    // otherwise the scroll bars of each table would count as stops Tab must reach.
    if (qobject_cast<const QScrollBar*>(w)) return false;
    // A widget counts when it derives from one of these classes; frames, labels and plain
    // containers do not.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Controls of the window that are shown and enabled; the parts of a composite control (the
// text box of a spin box, the header of a table) count as their control.
QList<QWidget*> girisDenetimleri(QWidget* pencere) {
    // Collects top-level controls only; a control's inner parts are skipped by the parent walk
    // below.
    QList<QWidget*> sonuc;
    for (QWidget* w : pencere->findChildren<QWidget*>()) {
        // w->window() != pencere drops widgets that belong to another top-level window or popup
        // parented below this one; hidden or disabled widgets cannot take focus, so they are not
        // demanded.
        if (w->window() != pencere || !w->isVisible() || !w->isEnabled() || !girisDenetimi(w)) continue;
        bool parca = false;
        // Walks up the parents until the window itself; if any ancestor is a control, w is a part
        // of it (the QLineEdit inside a QAbstractSpinBox, for example), and only the outer control
        // is listed.
        for (QWidget* p = w->parentWidget(); p && p != pencere && !parca; p = p->parentWidget())
            parca = girisDenetimi(p);
        if (!parca) sonuc << w;
    }
    return sonuc;
}

// Radio buttons of one exclusive group are one stop: Tab lands on the checked one and the
// arrows move within the group.
QList<QAbstractButton*> grubu(QAbstractButton* b) {
    // Buttons in an exclusive QButtonGroup form one stop, so all of the group's buttons are
    // returned.
    if (b->group() && b->group()->exclusive()) return b->group()->buttons();
    QList<QAbstractButton*> kardesler;
    // Without such a group, auto-exclusive buttons (a QRadioButton's default) that are direct
    // children of the same parent act as one group, b among them; a plain push button gets an
    // empty list.
    if (b->autoExclusive() && b->parentWidget())
        for (auto* k : b->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (k->autoExclusive()) kardesler << k;
    return kardesler;
}

// Label for failure messages: class name, object name and, for buttons only, the caption in
// quotes; a QLineEdit named sifre gives QLineEdit sifre "".
QString ad(QWidget* w) {
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString());
}

// Result of one walk along the focus chain.
struct Zincir {
    // Widgets in the order the focus visited them, starting with the one that had it; the start is
    // not appended again when the walk returns to it.
    QList<QWidget*> sira;
    // Set only when the focus came back to the starting widget.
    bool dondu = false;
    // Why the walk stopped early; left empty when dondu is set.
    QString neden;
};

// Presses Tab (or Shift+Tab) from the window's focus until the focus comes back where it
// started.
Zincir odakZinciri(QWidget* pencere, Qt::Key tus = Qt::Key_Tab) {
    Zincir z;
    // Without a focused widget there is no start to return to, so the walk fails at once.
    QWidget* bas = pencere->focusWidget();
    if (!bas) {
        z.neden = QStringLiteral("no control has the focus");
        return z;
    }
    z.sira << bas;
    int yerinde = 0;
    // 200 presses bound the walk; presses that a spin box keeps count toward the bound too.
    for (int i = 0; i < 200; ++i) {
        QWidget* simdi = pencere->focusWidget();
        // Backtab is sent with Shift held, which is how Shift+Tab reaches the widget.
        QTest::keyClick(simdi, tus, tus == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* sonra = pencere->focusWidget();
        // A date box takes Tab from one part of the date to the next before it lets it go.
        if (sonra == simdi && qobject_cast<QAbstractSpinBox*>(simdi) && ++yerinde < 4) continue;
        // Trace of the counter: a spin box keeping the focus is retried while ++yerinde gives 1, 2
        // or 3; on the fourth press in a row it reaches 4, falls through, is reset here, and the
        // walk fails as "Tab stays". Any move of the focus resets it.
        yerinde = 0;
        // Checked before the other cases, so returning to the start counts as success even though
        // the start is already in sira.
        if (sonra == bas) {
            z.dondu = true;
            return z;
        }
        // Focus lost from the window (null) or kept by a widget that is not a spin box ends the
        // walk.
        if (!sonra || sonra == simdi) {
            z.neden = QStringLiteral("Tab stays in %1 (%2)")
                          .arg(simdi->objectName(), QString::fromLatin1(simdi->metaObject()->className()));
            return z;
        }
        // Reaching a widget already visited, other than the start, means a loop that can never
        // include the start again.
        if (z.sira.contains(sonra)) {
            z.neden = QStringLiteral("the chain loops through %1 and never comes back").arg(ad(sonra));
            return z;
        }
        z.sira << sonra;
    }
    z.neden = QStringLiteral("no end after 200 presses");
    return z;
}

// A control counts as reached when it, or a widget along its focusProxy chain, is in the walk. For
// a button, reaching any member of its group from grubu is enough, since Tab stops on only one of
// them.
bool ulasildi(const Zincir& z, QWidget* w) {
    for (QWidget* v = w; v; v = v->focusProxy())
        if (z.sira.contains(v)) return true;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        for (QAbstractButton* k : grubu(b))
            if (z.sira.contains(k)) return true;
    return false;
}

// The name a screen reader would announce, taken from Qt's accessibility interface; a
// whitespace-only name counts as empty, and a widget with no interface gives an empty string.
QString okunanAd(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name).trimmed() : QString();
}

// Edit boxes, lists and pictures that a screen reader would read out without a name.
QStringList adsizlar(QWidget* pencere) {
    QStringList sonuc;
    for (QWidget* w : pencere->findChildren<QWidget*>()) {
        // Unlike girisDenetimleri, disabled widgets are not skipped here.
        if (w->window() != pencere || !w->isVisible()) continue;
        const auto* etiket = qobject_cast<QLabel*>(w);
        // A QLabel counts as a picture only when it holds a pixmap; text labels are not checked.
        const bool resim = etiket && !etiket->pixmap().isNull();
        // Buttons and tab bars are left out, since their text serves as their accessible name; the
        // other controls from girisDenetimi are checked as boxes.
        const bool kutu =
            (girisDenetimi(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QTabBar*>(w));
        // Parts of a composite control are skipped, as in girisDenetimleri.
        bool parca = false;
        for (QWidget* p = w->parentWidget(); p && p != pencere && !parca; p = p->parentWidget())
            parca = girisDenetimi(p);
        if ((resim || kutu) && !parca && okunanAd(w).isEmpty()) sonuc << ad(w);
    }
    return sonuc;
}

// Shows, activates and waits for the window to become active; key clicks and focusWidget() depend
// on that, so callers QVERIFY the result.
bool pencereyiAc(QWidget* w) {
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// A small dataset with one filterable text column for the grid's own windows.
void doldur(Dataset& ds) {
    ColumnStore t;
    t.addColumn(QStringLiteral("DURUM"), FieldType::Text);
    t.addColumn(QStringLiteral("ADI"), FieldType::Text);
    t.appendRow({QStringLiteral("Yolda"), QStringLiteral("Fren balatası")});
    t.appendRow({QStringLiteral("Stok mevcut"), QStringLiteral("Yağ filtresi")});
    t.appendRow({QStringLiteral("Yok"), QStringLiteral("Triger seti")});
    // The ColumnStore is moved into the dataset, so t is not used after this.
    ds.load(std::move(t));
}

} // namespace

// Logs in twice in initTestCase and reuses those main windows for each row; each dialog is built
// fresh from pencereler per data row and destroyed when the row ends, so dialog state does not
// carry over between rows.
class TestKeyboard : public QObject {
    Q_OBJECT

    TestOrtami ortam;
    // Representative's main window, used by cari seçimi and by the representative row of
    // mainWindowTabs.
    std::unique_ptr<TForm1> temsilci;
    std::unique_ptr<TForm1> f;
    // Three-row dataset filled once by doldur and shared by the two grid tests.
    Dataset kucuk;

    using Kurucu = std::function<std::unique_ptr<QWidget>()>;
    // Factories keyed by row name; std::map keeps the keys sorted, so pencereSatirlari yields rows
    // in that order. A factory may return an empty pointer, which the tests catch with QVERIFY(w).
    std::map<QString, Kurucu> pencereler;

    // The lambdas capture this and read f and temsilci only when called, so this must run after
    // both logins in initTestCase.
    void pencereleriTanit() {
        auto& p = pencereler;
        p["giris"] = [this] {
            auto d = std::make_unique<Tgirisform>(f->bagc(), f->sbilgi());
            // The name box is filled before the dialog is shown; the escapeAndEnter row that
            // presses Enter in it expects the focus to move on to sifre.
            d->findChild<QLineEdit*>(QStringLiteral("kullaniciadi"))->setText(QStringLiteral("BAYI"));
            return d;
        };
        p["sepete ekle"] = [this] { return std::make_unique<Tstokayarinti>(f.get(), 1); };
        p["sepete ekle, temsilci"] = [this] {
            auto d = std::make_unique<Tstokayarinti>(f.get(), 1);
            // Same dialog after duzenlenebilir(true, true); its escapeAndEnter row presses Enter
            // in birimfiyat.
            d->duzenlenebilir(true, true);
            return d;
        };
        p["sipariş onay"] = [this] {
            // TONAYSIP::Ac builds the dialog from a warning text and an amount; the result is held
            // as a plain QWidget.
            return TONAYSIP::Ac(f.get(), f->bagc(), QStringLiteral("Vadesi geçmiş borcunuz var"), f->sbilgi(),
                                QStringLiteral("100,00"));
        };
        p["sipariş ayrıntısı"] = [this] { return std::make_unique<Tayrinti_siparis>(f.get()); };
        p["sipariş hareketleri"] = [this] { return std::make_unique<Ttumsiparisler>(f.get()); };
        p["fatura"] = [this] { return std::make_unique<Tayrinti_fatura>(f.get()); };
        p["tahsilat"] = [this] { return std::make_unique<Tayrinti_tahsilat>(f.get()); };
        p["bakiyeler"] = [this] {
            auto d = std::make_unique<Tbakiyesiparisler>(f.get());
            d->KullaniciTipiUygula(2, Tbakiyesiparisler::Kullanim::Modal);
            return d;
        };
        p["bakiye değiştir"] = [this] { return std::make_unique<Tbakiyedegistir>(f.get()); };
        p["fiyat değiştir"] = [this] { return std::make_unique<Tfiyatdegistir>(f.get()); };
        p["raporlar"] = [this] { return std::make_unique<Traporform>(f.get()); };
        p["cari seçimi"] = [this] {
            // Built from temsilci's bagc() and sbilgi() rather than from those of the dealer's
            // window.
            return std::make_unique<Tseccari>(temsilci->bagc(), temsilci->sbilgi());
        };
        p["tarih seç"] = [this] { return std::make_unique<Ttarihsec>(true, f.get()); };
        p["mail"] = [this] { return std::make_unique<Tmailform>(f.get(), f->bagc(), f->sbilgi()); };
        p["şifre isteği"] = [this] {
            return std::make_unique<Tkullanicikayit>(f.get(), f->bagc(), f->sbilgi());
        };
        p["istek formu"] = [this] { return std::make_unique<Tformistekyeni>(f.get()); };
        p["açılış reklamı"] = [this] {
            auto d = std::make_unique<Tacilisreklam>(f.get(), f->bagc(), f->sbilgi());
            // The first advertisement has come when the paging buttons are enabled again.
            auto* sonraki = d->findChild<QPushButton*>(QStringLiteral("Button2"));
            // Waits up to 20 s; on timeout an empty unique_ptr (decltype(d)()) is returned, and
            // the test's QVERIFY(w) fails.
            if (!QTest::qWaitFor([sonraki] { return sonraki->isEnabled(); }, 20000)) return decltype(d)();
            return d;
        };
        // Captures nothing; the popup gets three values already in sorted order, an empty second
        // list and no parent.
        p["süzgeç"] = [] {
            return std::make_unique<GridFilterPopup>(
                QStringList{QStringLiteral("Stok mevcut"), QStringLiteral("Yok"), QStringLiteral("Yolda")},
                QStringList{}, nullptr);
        };
    }

    // One data row per factory; the row's name and its pencere value are both the map key.
    void pencereSatirlari() {
        QTest::addColumn<QString>("pencere");
        for (const auto& [ad, kurucu] : pencereler)
            QTest::newRow(qPrintable(ad)) << ad;
    }

private slots:
    void initTestCase() {
        // Turkish default locale, set before any window is built.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QString why;
        // ortam.baslat reports the reason of a failure through why.
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        // The login dialog's settings file is removed before either login.
        QFile::remove(Tgirisform::ayarDosyasi());
        temsilci = GirisliAnaPencere(ortam, QStringLiteral("TEMSILCI"));
        QVERIFY(temsilci);
        // The dealer last: the computer stays bound to it.
        f = GirisliAnaPencere(ortam, QStringLiteral("BAYI"));
        QVERIFY(f);
        // The hook handed to setReklamGoster ignores the dialog it receives and answers Rejected.
        f->setReklamGoster([](Tacilisreklam&) { return int(QDialog::Rejected); });
        pencereleriTanit();
        doldur(kucuk);
    }

    // Runs before each test function and before each of its data rows, so the bitisler checks see
    // only the current row.
    void init() { ortam.bitisler.clear(); }

    void tabReachesEveryControl_data() { pencereSatirlari(); }

    void tabReachesEveryControl() {
        QFETCH(QString, pencere);
        // A fresh window per row; at() cannot miss here, as the rows come from the same map.
        std::unique_ptr<QWidget> w = pencereler.at(pencere)();
        QVERIFY(w);
        QVERIFY(pencereyiAc(w.get()));
        // The walk starts from the focus the window sets for itself.
        const Zincir z = odakZinciri(w.get());
        QVERIFY2(z.dondu, qPrintable(z.neden));
        QStringList eksik;
        // Each shown, enabled control must be in the chain directly, through its focus proxy or
        // through its radio group.
        for (QWidget* d : girisDenetimleri(w.get()))
            if (!ulasildi(z, d)) eksik << ad(d);
        QVERIFY2(eksik.isEmpty(),
                 qPrintable(QStringLiteral("not reached: ") + eksik.join(QStringLiteral(", "))));
        const QStringList adsiz = adsizlar(w.get());
        QVERIFY2(adsiz.isEmpty(), qPrintable(QStringLiteral("no name: ") + adsiz.join(QStringLiteral(", "))));
        // Each captioned button of a dialog has its Alt letter.
        if (qobject_cast<QDialog*>(w.get()))
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisible() && !b->text().isEmpty())
                    QVERIFY2(b->text().contains(QLatin1Char('&')), qPrintable(ad(b)));
        // Shift+Tab goes the same way back.
        const Zincir geri = odakZinciri(w.get(), Qt::Key_Backtab);
        // The backward walk starts from the same widget, because the forward walk ended with the
        // focus back on it.
        QVERIFY2(geri.dondu, qPrintable(geri.neden));
        // Expected backward order: the forward chain reversed without its first entry, then the
        // start put in front; forward [A, B, C] gives [C, B], then [A, C, B].
        QList<QWidget*> ters(z.sira.rbegin(), z.sira.rend() - 1);
        ters.prepend(z.sira.first());
        QCOMPARE(geri.sira, ters);
    }

    void escapeAndEnter_data() {
        QTest::addColumn<QString>("pencere");
        QTest::addColumn<int>("tus");
        // kabul / ret: the dialog closes with OK / Cancel; odak:NAME: the focus goes to NAME and
        // the dialog stays; dugme:NAME: the button NAME is pressed (its message answered "Tamam").
        QTest::addColumn<QString>("beklenen");
        // The control the key is pressed in (empty: where the dialog puts the focus).
        QTest::addColumn<QString>("odakta");
        // Kept as int because the data column is int; escapeAndEnter casts it back to Qt::Key.
        const int esc = Qt::Key_Escape, enter = Qt::Key_Return;
        QTest::newRow("giris Escape ends the program") << "giris" << esc << "ret"
                                                       << "";
        QTest::newRow("giris Enter in the name") << "giris" << enter << "odak:sifre"
                                                 << "";
        QTest::newRow("sepete ekle Escape") << "sepete ekle" << esc << "ret"
                                            << "";
        QTest::newRow("sepete ekle Enter") << "sepete ekle" << enter << "kabul"
                                           << "";
        QTest::newRow("sipariş onay Escape") << "sipariş onay" << esc << "ret"
                                             << "";
        QTest::newRow("sipariş onay Enter") << "sipariş onay" << enter << "dugme:Button1"
                                            << "";
        // Escape rejects each of these seven windows.
        for (const char* kapatilan : {"sipariş ayrıntısı", "sipariş hareketleri", "fatura", "tahsilat",
                                      "bakiyeler", "raporlar", "istek formu"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 Escape").arg(QString::fromUtf8(kapatilan))))
                << QString::fromUtf8(kapatilan) << esc << "ret"
                << "";
        }
        // Enter closes these five with the Rejected result, not Accepted.
        for (const char* kapatilan :
             {"sipariş ayrıntısı", "sipariş hareketleri", "fatura", "tahsilat", "bakiyeler"})
            QTest::newRow(qPrintable(QStringLiteral("%1 Enter closes").arg(QString::fromUtf8(kapatilan))))
                << QString::fromUtf8(kapatilan) << enter << "ret"
                << "";
        // In raporlar Enter presses Button1 instead of closing.
        QTest::newRow("raporlar Enter shows") << "raporlar" << enter << "dugme:Button1"
                                              << "";
        QTest::newRow("istek formu Enter closes") << "istek formu" << enter << "kabul"
                                                  << "";
        QTest::newRow("bakiye değiştir Escape") << "bakiye değiştir" << esc << "ret"
                                                << "";
        QTest::newRow("bakiye değiştir Enter") << "bakiye değiştir" << enter << "kabul"
                                               << "";
        QTest::newRow("fiyat değiştir Escape") << "fiyat değiştir" << esc << "ret"
                                               << "";
        QTest::newRow("fiyat değiştir Enter") << "fiyat değiştir" << enter << "kabul"
                                              << "";
        QTest::newRow("cari seçimi Escape") << "cari seçimi" << esc << "ret"
                                            << "";
        // Enter in cari seçimi keeps the dialog open with the focus on NEdit1.
        QTest::newRow("cari seçimi Enter searches") << "cari seçimi" << enter << "odak:NEdit1"
                                                    << "";
        QTest::newRow("tarih seç Escape") << "tarih seç" << esc << "ret"
                                          << "";
        QTest::newRow("tarih seç Enter") << "tarih seç" << enter << "kabul"
                                         << "";
        QTest::newRow("mail Escape") << "mail" << esc << "ret"
                                     << "";
        QTest::newRow("mail Enter sends") << "mail" << enter << "dugme:Button2"
                                          << "";
        QTest::newRow("şifre isteği Escape") << "şifre isteği" << esc << "ret"
                                             << "";
        QTest::newRow("şifre isteği Enter sends") << "şifre isteği" << enter << "dugme:Button2"
                                                  << "";
        QTest::newRow("açılış reklamı Escape") << "açılış reklamı" << esc << "ret"
                                               << "";
        QTest::newRow("açılış reklamı Enter") << "açılış reklamı" << enter << "ret"
                                              << "";
        // Enter on a focused button presses that button, not the default one.
        QTest::newRow("sipariş onay Enter on Hayır") << "sipariş onay" << enter << "ret"
                                                     << "Button2";
        // With the focus moved to ParcaliTus2 first, Enter rejects instead of accepting.
        QTest::newRow("sepete ekle Enter on Vazgeç") << "sepete ekle" << enter << "ret"
                                                     << "ParcaliTus2";
        // Enter in the price box does nothing; in a message it starts a new line.
        QTest::newRow("sepete ekle, temsilci Enter in the price")
            << "sepete ekle, temsilci" << enter << "odak:birimfiyat"
            << "birimfiyat";
        QTest::newRow("mail Enter in the message") << "mail" << enter << "odak:konu"
                                                   << "konu";
        // On the picture Enter chooses the advertisement (the first has a keyword).
        QTest::newRow("açılış reklamı Enter on the picture") << "açılış reklamı" << enter << "kabul"
                                                             << "cxImage1";
        // Tab moves on instead of closing; the zoom takes its own keys.
        QTest::newRow("açılış reklamı Tab") << "açılış reklamı" << int(Qt::Key_Tab) << "odak:cxImage1"
                                            << "";
        // Up pressed in cxImage1Zoom must leave the focus where it is.
        QTest::newRow("açılış reklamı Up on the zoom")
            << "açılış reklamı" << int(Qt::Key_Up) << "odak:cxImage1Zoom"
            << "cxImage1Zoom";
    }

    void escapeAndEnter() {
        QFETCH(QString, pencere);
        QFETCH(int, tus);
        QFETCH(QString, beklenen);
        QFETCH(QString, odakta);
        std::unique_ptr<QWidget> w = pencereler.at(pencere)();
        QVERIFY(w);
        auto* d = qobject_cast<QDialog*>(w.get());
        QVERIFY(d);
        QVERIFY(pencereyiAc(d));
        // A named start control overrides the focus the dialog set for itself.
        if (!odakta.isEmpty()) d->findChild<QWidget*>(odakta)->setFocus();
        QWidget* odak = d->focusWidget();
        QVERIFY(odak);
        std::unique_ptr<QSignalSpy> basildi;
        // For dugme rows the button's clicked signal is watched, and the answer to its message is
        // armed before the key, because a modal message opened by the key would run inside
        // keyClick.
        if (beklenen.startsWith(QLatin1String("dugme:"))) {
            // mid(6) drops the "dugme:" prefix: "dugme:Button1" gives Button1.
            auto* b = d->findChild<QAbstractButton*>(beklenen.mid(6));
            QVERIFY(b);
            basildi = std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked);
            SonrakiPencereyiCevapla(QStringLiteral("Tamam"), nullptr, 3000);
        }
        // Sent to the focused widget, as a real key press would be.
        QTest::keyClick(odak, Qt::Key(tus));
        if (beklenen == QLatin1String("kabul") || beklenen == QLatin1String("ret")) {
            // Closing rows: the dialog is hidden and its result is Accepted for kabul, Rejected
            // for ret.
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(),
                     int(beklenen == QLatin1String("kabul") ? QDialog::Accepted : QDialog::Rejected));
        } else if (beklenen.startsWith(QLatin1String("odak:"))) {
            QVERIFY(d->isVisible());
            // mid(5) drops "odak:"; the dialog must stay open with that widget focused.
            QCOMPARE(d->focusWidget()->objectName(), beklenen.mid(5));
        } else {
            // The remaining case is dugme: the button must have emitted clicked exactly once.
            QCOMPARE(basildi->count(), 1);
        }
        // For giris, ortam.bitisler must hold a single 0 after Escape and nothing after Enter.
        if (pencere == QLatin1String("giris"))
            QCOMPARE(ortam.bitisler, tus == Qt::Key_Escape ? QList<int>{0} : QList<int>{});
    }

    // The update window has no button to cancel with: Escape leaves the download running.
    void updateWindowKeepsEscape() {
        // Stack object, destroyed when the test function returns.
        Tdosyaindir d(nullptr, 6);
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        // Escape must not hide the window.
        QVERIFY(d.isVisible());
        // The window then closes by itself within 20 s.
        QVERIFY(QTest::qWaitFor([&] { return !d.isVisible(); }, 20000));
        // By then ortam.bitisler holds exactly one entry, 0.
        QCOMPARE(ortam.bitisler, QList<int>{0});
        // The progress bar must carry an accessible name.
        QVERIFY(!okunanAd(d.findChild<QWidget*>(QStringLiteral("ProgressBar1"))).isEmpty());
    }

    void messageBoxByKeyboard_data() {
        QTest::addColumn<int>("tus");
        QTest::addColumn<int>("cevap");
        // MesajVer below is called with No as the default button, so Enter answers No.
        QTest::newRow("Enter: the default") << int(Qt::Key_Return) << int(QMessageBox::No);
        QTest::newRow("Escape: Hayır") << int(Qt::Key_Escape) << int(QMessageBox::No);
        // The box opens with the focus on No; Tab moves it to Yes and Space presses Yes.
        QTest::newRow("Tab then Space") << int(Qt::Key_Tab) << int(QMessageBox::Yes);
    }

    void messageBoxByKeyboard() {
        QFETCH(int, tus);
        QFETCH(int, cevap);
        Zincir z;
        QStringList eksik;
        // Zero-delay timer: it fires once MesajVer's modal loop is running, when the box exists; z
        // and eksik are captured by reference and filled there.
        QTimer::singleShot(0, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            // With no modal box open, z stays default (dondu false, neden empty) and the QVERIFY2
            // below fails.
            if (!box) return;
            z = odakZinciri(box);
            for (QWidget* d : girisDenetimleri(box))
                if (!ulasildi(z, d)) eksik << ad(d);
            QTest::keyClick(box->focusWidget(), Qt::Key(tus));
            // In the Tab row, Space then presses the button the focus moved to.
            if (tus == Qt::Key_Tab) QTest::keyClick(box->focusWidget(), Qt::Key_Space);
        });
        // Blocks until the key from the timer closes the box; c is the button chosen.
        const auto c = MesajVer(QStringLiteral("Satırı silmek istiyor musunuz "), MesajTipi::Onay,
                                QMessageBox::Yes | QMessageBox::No, 0, QMessageBox::No, f.get());
        QVERIFY2(z.dondu, qPrintable(z.neden));
        QVERIFY2(eksik.isEmpty(), qPrintable(eksik.join(QStringLiteral(", "))));
        QCOMPARE(int(c), cevap);
    }

    // Each tab of the main window, walked from the search box.
    // Each tab of the main window, walked from the search box; the representative's window
    // has "Başka Cari Seç" besides.
    void mainWindowTabs_data() {
        // Row names come from the tab titles of the dealer's window, which exists because QtTest
        // runs initTestCase before the _data functions.
        QTest::addColumn<int>("sekme");
        QTest::addColumn<bool>("temsilciMi");
        for (Sekme s :
             {Sekme::StokListesi, Sekme::Sepet, Sekme::OncekiSiparisler, Sekme::CariEkstre,
              Sekme::YeniStoklar, Sekme::Kampanyali, Sekme::Duyurular, Sekme::Bakiyeler, Sekme::Dosyalar})
            QTest::newRow(qPrintable(f->sayfalar()->tabText(int(s)))) << int(s) << false;
        // In the representative's window only the stock list is checked.
        QTest::newRow("Stok Listesi, representative") << int(Sekme::StokListesi) << true;
    }

    void mainWindowTabs() {
        QFETCH(int, sekme);
        QFETCH(bool, temsilciMi);
        // The local f shadows the member, which is reached here as this->f.
        TForm1* f = temsilciMi ? temsilci.get() : this->f.get();
        // A fixed size, so the same controls are laid out on each run.
        f->resize(1280, 800);
        QVERIFY(pencereyiAc(f));
        f->sekmeyiGoster(Sekme(sekme));
        // The tab's load has ended when its grid takes input again.
        QWidget* sayfa = f->sekmeSayfasi(Sekme(sekme));
        // Waits up to 20 s until each visible grid of the page is enabled; hidden grids do not
        // hold the wait.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto izgaralar = sayfa->findChildren<GridView*>();
                return std::all_of(izgaralar.begin(), izgaralar.end(),
                                   [](GridView* g) { return !g->isVisible() || g->isEnabled(); });
            },
            20000));
        // The search box is both the start and the end of the chain.
        f->araedit()->setFocus();
        const Zincir z = odakZinciri(f);
        QVERIFY2(z.dondu, qPrintable(z.neden));
        QStringList eksik;
        for (QWidget* d : girisDenetimleri(f))
            if (!ulasildi(z, d)) eksik << ad(d);
        QVERIFY2(eksik.isEmpty(),
                 qPrintable(QStringLiteral("not reached: ") + eksik.join(QStringLiteral(", "))));
        if (temsilciMi) QVERIFY(ulasildi(z, f->baskaCariSecDugmesi()));
        const QStringList adsiz = adsizlar(f);
        QVERIFY2(adsiz.isEmpty(), qPrintable(QStringLiteral("no name: ") + adsiz.join(QStringLiteral(", "))));
        // Escape on the tab's last control leaves the page as it is.
        QWidget* son = nullptr;
        for (QWidget* d : z.sira)
            if (sayfa->isAncestorOf(d)) son = d;
        QVERIFY(son);
        son->setFocus();
        // Escape must neither hide that control nor close the main window.
        QTest::keyClick(son, Qt::Key_Escape);
        QVERIFY(son->isVisible());
        QVERIFY(f->isVisible());
    }

    // A grid's filter list and column chooser open from the keyboard and close with Escape.
    void gridPopupsFromTheKeyboard() {
        // Stack-built grid with DURUM and ADI columns over kucuk, with header filters on.
        GridView g;
        g.setColumns({{.field = QStringLiteral("DURUM"), .caption = QStringLiteral("Durum"), .tag = 1},
                      {.field = QStringLiteral("ADI"), .caption = QStringLiteral("Açıklama"), .tag = 2}});
        g.setHeaderFiltersEnabled(true);
        g.setDataset(&kucuk);
        g.resize(400, 200);
        QVERIFY(pencereyiAc(&g));
        g.tableView()->setFocus();
        // Current cell in DURUM, so Alt+Down opens that column's filter list.
        g.tableView()->setCurrentIndex(g.model()->index(0, 0));
        QTest::keyClick(g.tableView(), Qt::Key_Down, Qt::AltModifier);
        auto* suzgec = qobject_cast<GridFilterPopup*>(QApplication::activePopupWidget());
        QVERIFY(suzgec);
        // The three DURUM values of kucuk, distinct and in sorted order.
        QCOMPARE(suzgec->values(), QStringList({QStringLiteral("Stok mevcut"), QStringLiteral("Yok"),
                                                QStringLiteral("Yolda")}));
        QVERIFY(!okunanAd(suzgec->focusWidget()).isEmpty());
        QTest::keyClick(suzgec->focusWidget(), Qt::Key_Escape);
        // Escape closes the filter list and no popup is left open.
        QVERIFY(!QApplication::activePopupWidget());

        // The menu key: the row menu, and the focused row stays the focused one.
        QMenu satirMenusu;
        satirMenusu.addAction(QStringLiteral("Sepete Ekle"));
        g.setContextMenu(&satirMenusu);
        g.tableView()->setCurrentIndex(g.model()->index(2, 1));
        // A context-menu event with the Keyboard reason, as the menu key produces, delivered
        // straight to the table.
        QContextMenuEvent menuTusu(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                   g.tableView()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(g.tableView(), &menuTusu);
        QCOMPARE(QApplication::activePopupWidget(), &satirMenusu);
        // Opening the menu must not move the current row away from 2.
        QCOMPARE(g.tableView()->currentIndex().row(), 2);
        QTest::keyClick(&satirMenusu, Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        // Shift+F10 opens the same row menu.
        QTest::keyClick(g.tableView(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(QApplication::activePopupWidget(), &satirMenusu);
        QTest::keyClick(&satirMenusu, Qt::Key_Escape);

        // Ctrl+Shift+S opens the column chooser as a QMenu popup.
        QTest::keyClick(g.tableView(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        auto* secici = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(secici);
        // With no action highlighted, Down highlights the menu's first action and Return triggers
        // it; the test expects that to hide DURUM and close the menu.
        QTest::keyClick(secici, Qt::Key_Down);
        QTest::keyClick(secici, Qt::Key_Return);
        QVERIFY(!g.isColumnVisible(QStringLiteral("DURUM")));
        QVERIFY(!QApplication::activePopupWidget());
    }

    // The sort arrow never covers the caption, also when the section is narrow; in a header tall
    // enough it goes above a caption that would be cut beside it.
    void sortArrowBesideTheCaption_data() {
        QTest::addColumn<int>("genislik");
        QTest::addColumn<bool>("stil");
        QTest::addColumn<int>("yukseklik"); // 0: the grid's own
        QTest::newRow("wide") << 200 << false << 0;
        QTest::newRow("narrow") << 60 << false << 0;
        QTest::newRow("tight") << 46 << false << 0;
        QTest::newRow("narrow, window style") << 60 << true << 0;
        QTest::newRow("tight, window style") << 46 << true << 0;
        QTest::newRow("narrow, tall header") << 60 << true << 40;
        QTest::newRow("wide, tall header") << 200 << true << 40;
    }

    void sortArrowBesideTheCaption() {
        QFETCH(int, genislik);
        QFETCH(bool, stil);
        QFETCH(int, yukseklik);
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (stil) QVERIFY(StilUygula(*app));
        // Clears the application style sheet on each exit from the test, also when a failing
        // QVERIFY returns early.
        const auto stilsiz = qScopeGuard([app] { app->setStyleSheet(QString()); });
        GridView g;
        g.setColumns({{.field = QStringLiteral("DURUM"), .caption = QStringLiteral("Durum"), .tag = 1},
                      {.field = QStringLiteral("ADI"), .caption = QStringLiteral("Açıklama"), .tag = 2}});
        g.setHeaderFiltersEnabled(true);
        if (yukseklik > 0) g.setHeaderHeight(yukseklik);
        g.setDataset(&kucuk);
        // A descending sort on DURUM gives its header section an arrow to lay out.
        g.sortBy(QStringLiteral("DURUM"), Qt::DescendingOrder);
        g.resize(500, 200);
        QVERIFY(pencereyiAc(&g));
        // The width under test is applied after the grid is shown.
        g.setColumnWidth(QStringLiteral("DURUM"), genislik);
        const int c = g.model()->columnOf(u"DURUM");
        // Rectangles of the arrow, caption and filter button of the section.
        const GridHeader::SectionLayout y = g.header()->sectionLayout(c);
        QVERIFY(!y.arrow.isEmpty());
        // At 46 pixels the caption may vanish; from 60 on it must stay.
        if (genislik >= 60) QVERIFY(!y.caption.isEmpty());
        const auto kutu = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        QVERIFY2(!y.arrow.intersects(y.caption),
                 qPrintable(QStringLiteral("arrow %1, caption %2").arg(kutu(y.arrow), kutu(y.caption))));
        QVERIFY(!y.arrow.intersects(y.button));
        // The section's rectangle in the header's viewport coordinates; the arrow must lie inside
        // it.
        const QRect bolum(g.header()->sectionViewportPosition(c), 0, g.header()->sectionSize(c),
                          g.header()->height());
        QVERIFY(bolum.contains(y.arrow));
        // In a 40-pixel header the whole caption must fit without being elided.
        if (yukseklik >= 40) {
            QVERIFY2(!y.elide, qPrintable(y.text));
            QCOMPARE(y.text, QStringLiteral("Durum"));
        }
    }
};

// Creates the application object QtTest needs and runs the test functions of TestKeyboard.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
