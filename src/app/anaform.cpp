/*
 * Builds the main window from top to bottom: an upper banner strip, the header with logo, user
 * lines, banner and menu, the search strip with one busy animation per tab that loads, the ten-tab
 * page control, the status legend and the bottom scrolling text. The constructor only builds the
 * window. FormCreate then does the start-up in order: endpoints, session identity, connection
 * settings, login (which may open the customer console), layout by user type and the background
 * start loads. The tabs reach one another through this window's methods. A tab change tells the
 * page being left Gizlendi and the page being entered Gosterildi.
 */
#include "anaform.h"

#include "girisform.h"
#include "rozet.h"

#include "account/bakiyelersekmesi.h"
#include "account/cariekstresekmesi.h"
#include "account/oncekisiparislersekmesi.h"
#include "account/raporform.h"
#include "account/tumsiparisler.h"
#include "basket/sepetsekmesi.h"
#include "catalogue/duyurularsekmesi.h"
#include "catalogue/gifresim.h"
#include "catalogue/kampanyalisekmesi.h"
#include "catalogue/stoklistesisekmesi.h"
#include "catalogue/yenistoklarsekmesi.h"
#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/simgeler.h"
#include "common/utils.h"
#include "console/seccari.h"
#include "files/dosyaindir.h"
#include "files/dosyalarsekmesi.h"
#include "files/kullanicikayit.h"
#include "files/mailform.h"
#include "files/sanalpossekmesi.h"
#include "platform/grid/gridview.h"
#include "platform/os/os.h"
#include "platform/widgets/busyanimation.h"
#include "platform/widgets/marquee.h"
#include "server/async.h"
#include "server/proxy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The busy animations of the search strip, in their order, with the tab each one serves.
struct AnimasyonTanimi {
    Sekme sekme;
    const char* ad;
};
// aramaSeridiKur indexes this table by animasyonlar_'s positions, so animasyonlar_ must have no
// more entries than it. The Bakiyeler and Sanal Pos tabs have no animation, and mesgulAnimasyonu
// returns null for them.
constexpr AnimasyonTanimi kAnimasyonlar[] = {
    {Sekme::StokListesi, "gifstokara"},   {Sekme::YeniStoklar, "gifyeniler"},
    {Sekme::Kampanyali, "gifkampanyali"}, {Sekme::Duyurular, "gifduyuru"},
    {Sekme::CariEkstre, "gifekstre"},     {Sekme::OncekiSiparisler, "gifonceki"},
    {Sekme::Dosyalar, "gifdosyalar"},     {Sekme::Sepet, "gifsepet"},
};

// Indexed by tab position. The order must match sekmeler_ in kur and the Sekme values, because
// tabs are also looked up as sekmeler_[size_t(Sekme::…)].
const char* const kSekmeBasliklari[kSekmeSayisi] = {
    "Stok Listesi",       "Sepet",     "Önceki Siparişler", "Cari Ekstre", "Yeni Stoklar",
    "Kampanyalı Stoklar", "Duyurular", "Bakiyeler",         "Sanal Pos",   "Dosyalar",
};

// Upper case as the boxes of this program force it: the Turkish dotted capital for i.
class BuyukHarfKutusu : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
};

// A header value that gives way on a narrow window: it asks for its whole text but can be made
// narrower, and then ends in "…" (the whole text stays in its tooltip and accessible name).
class KisalanEtiket : public QLabel {
public:
    using QLabel::QLabel;
    // The label may shrink to about eight average characters wide; its height stays QLabel's own.
    QSize minimumSizeHint() const override {
        return {fontMetrics().averageCharWidth() * 8, QLabel::minimumSizeHint().height()};
    }

protected:
    // Replaces QLabel's painting. Only the text is drawn, cut at the right with "…" to the
    // contents width in the label's alignment, so a pixmap or rich text would not appear.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = contentsRect();
        p.setPen(palette().color(foregroundRole()));
        p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

// Lays its items out in a row and, when the row is too narrow, in further rows: the status
// legend wraps on a small screen instead of widening the window.
class AkisDuzeni : public QLayout {
public:
    explicit AkisDuzeni(QWidget* parent)
        : QLayout(parent) {}
    // The layout owns its items. takeAt returns null once the list is empty, which ends the loop.
    ~AkisDuzeni() override {
        while (QLayoutItem* it = takeAt(0))
            delete it;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    // Never asks for extra room in either direction, so the legend keeps the height its rows need.
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Measures by running the same placement without applying it, so the height asked for always
    // matches the rows that setGeometry will make.
    int heightForWidth(int width) const override { return yerlestir(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        yerlestir(r, true);
    }
    // The natural size puts every item in one row, each followed by the 2-pixel gap.
    QSize sizeHint() const override {
        int w = 0, h = 0;
        for (QLayoutItem* it : items_) {
            w += it->sizeHint().width() + kAralik;
            h = std::max(h, it->sizeHint().height());
        }
        const QMargins m = contentsMargins();
        return {w + m.left() + m.right(), h + m.top() + m.bottom()};
    }
    // The minimum is the widest and tallest single item, so the layout may narrow to one item per
    // row.
    QSize minimumSize() const override {
        QSize s;
        for (QLayoutItem* it : items_)
            s = s.expandedTo(it->minimumSize());
        const QMargins m = contentsMargins();
        return s + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Places items left to right, starting a new row when the next one would pass the right edge.
    // For a width of 300 with margins 8,2,8,2, the row runs from x 8 to 291. Three items of 120×20
    // go at x 8 and 130, and the third (252+120 > 292) wraps to y 24. The result is 24+20−2+2+2 =
    // 46.
    int yerlestir(const QRect& alan, bool uygula) const {
        const QRect r = alan.marginsRemoved(contentsMargins());
        int x = r.x(), y = r.y(), satir = 0;
        for (QLayoutItem* it : items_) {
            const QSize s = it->sizeHint();
            // The x > r.x() test keeps an item wider than the row on a row of its own rather than
            // wrapping before it.
            if (x > r.x() && x + s.width() > r.right() + 1) {
                x = r.x();
                y += satir + kAralik;
                satir = 0;
            }
            if (uygula) it->setGeometry(QRect(QPoint(x, y), s));
            x += s.width() + kAralik;
            satir = std::max(satir, s.height());
        }
        const QMargins m = contentsMargins();
        return y + satir - r.y() + m.top() + m.bottom();
    }

    // The same gap is used between items and between rows.
    static constexpr int kAralik = 2;
    QList<QLayoutItem*> items_;
};

// The header's banner gives way first: on a narrow window it hides (a banner cut at its sides
// reads worse than none), before the user and customer lines must be shortened.
class BannerYerlestirici : public QObject {
public:
    // Parented to the panel, so it is deleted with the panel.
    BannerYerlestirici(QWidget* panel, QWidget* banner, QWidget* etiketler, int tamGenislik)
        : QObject(panel)
        , panel_(panel)
        , banner_(banner)
        , etiketler_(etiketler)
        , tam_(tamGenislik) {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // LayoutRequest is watched too, because a longer user or customer line changes the width
        // needed without any resize.
        if (o == panel_ && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) yerlestir();
        return QObject::eventFilter(o, e);
    }

private:
    // Free room is the panel width less its margins, every other item's natural width plus
    // spacing, and the labels' natural width. The banner shows only when that room holds its whole
    // width. For example, with others at 500 and labels at 300, a 1200-pixel panel leaves 384 (<
    // 409, hidden) and a 1300-pixel panel leaves 484 (shown).
    void yerlestir() {
        // What the rest of the header needs at its natural width: all but the banner and the labels.
        int digerleri = 0;
        auto* yatay = panel_->layout();
        for (int i = 0; i < yatay->count(); ++i) {
            QLayoutItem* it = yatay->itemAt(i);
            if (it->widget() == banner_ || it->widget() == etiketler_) continue;
            digerleri += it->sizeHint().width() + yatay->spacing();
        }
        const QMargins m = yatay->contentsMargins();
        const int bos = panel_->width() - m.left() - m.right() - digerleri - etiketler_->sizeHint().width();
        const bool goster = bos >= tam_;
        // Visibility changes only on a real change, so an unchanged result does not queue another
        // layout request back into this filter.
        if (banner_->isVisibleTo(panel_) != goster) banner_->setVisible(goster);
    }

    QWidget* panel_;
    QWidget* banner_;
    QWidget* etiketler_;
    int tam_;
};

} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    // Only builds the widgets; the session and server work waits for FormCreate.
    kur();
}

TForm1::~TForm1() = default;

// Order matters here: the search strip must exist before the tabs are wired to ara_ and temizle_.
// The header's banner must exist before bannerlar_ looks it up by name. All buttons must exist
// before autoDefault and the letter shortcuts are set.
void TForm1::kur() {
    setWindowTitle(QStringLiteral("Kolvera B2B Programı"));
    auto* merkez = new QWidget(this);
    merkez->setObjectName(QStringLiteral("merkez"));
    auto* dikey = new QVBoxLayout(merkez);
    dikey->setContentsMargins(0, 0, 0, 0);
    dikey->setSpacing(0);

    // 1. Upper banner strip: no height until a banner is loaded into it.
    ustSerit_ = new QLabel(merkez);
    ustSerit_->setObjectName(QStringLiteral("RxGIFAnimator2"));
    ustSerit_->setAlignment(Qt::AlignCenter);
    ustSerit_->setFixedHeight(0);
    // A banner wider than the window is cut at both sides rather than widening the window.
    ustSerit_->setMinimumWidth(0);
    // Ignored width lets the strip take whatever width the window gives it.
    ustSerit_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ustSerit_->setAccessibleName(QStringLiteral("Üst afiş"));
    dikey->addWidget(ustSerit_);

    dikey->addWidget(ustBilgiKur());
    dikey->addWidget(aramaSeridiKur());

    // 4. The page control.
    sayfalar_ = new RozetliSayfaKontrolu(merkez);
    sayfalar_->setObjectName(QStringLiteral("sPageControl1"));
    sayfalar_->setDocumentMode(true);
    sayfalar_->tabBar()->setExpanding(false);
    // All ten tabs stay in sight on a small screen: they narrow (titles cut with "…") instead
    // of scrolling out of view behind arrows.
    sayfalar_->tabBar()->setElideMode(Qt::ElideRight);
    sayfalar_->tabBar()->setUsesScrollButtons(false);
    // Each tab page receives this window, and the list order fixes both its position and its Sekme
    // index.
    sekmeler_ = {
        new StokListesiSekmesi(*this), new SepetSekmesi(*this),       new OncekiSiparislerSekmesi(*this),
        new CariEkstreSekmesi(*this),  new YeniStoklarSekmesi(*this), new KampanyaliSekmesi(*this),
        new DuyurularSekmesi(*this),   new BakiyelerSekmesi(*this),   new SanalPosSekmesi(*this),
        new DosyalarSekmesi(*this),
    };
    for (int i = 0; i < kSekmeSayisi; ++i) {
        // Each tab's grids are named after the tab for screen readers.
        sayfalar_->addTab(sekmeler_[size_t(i)], QString::fromUtf8(kSekmeBasliklari[i]));
        // A screen reader names a tab's list by the tab.
        for (GridView* g : sekmeler_[size_t(i)]->findChildren<GridView*>())
            g->setReaderName(QString::fromUtf8(kSekmeBasliklari[i]));
    }
    // Connected after the tabs are added, so the change signalled while the first tab went in is
    // not handled. oncekiSayfa_ is set by hand below instead.
    connect(sayfalar_, &QTabWidget::currentChanged, this, &TForm1::sayfaDegisti);
    auto* stokSekmesi = static_cast<StokListesiSekmesi*>(sekmeler_[size_t(Sekme::StokListesi)]);
    auto* sepetSekmesi = static_cast<SepetSekmesi*>(sekmeler_[size_t(Sekme::Sepet)]);
    // Lets the basket tab reach the list dataset of the tab an item came from. Only the stock,
    // new-stock and campaign tabs have one; any other tab gives null.
    sepetSekmesi->setListeVerisi([this](Sekme s) -> Dataset* {
        switch (s) {
        case Sekme::StokListesi:
            return &static_cast<StokListesiSekmesi*>(sekmeler_[size_t(s)])->stok();
        case Sekme::YeniStoklar:
            return &static_cast<YeniStoklarSekmesi*>(sekmeler_[size_t(s)])->yeniler();
        case Sekme::Kampanyali:
            return &static_cast<KampanyaliSekmesi*>(sekmeler_[size_t(s)])->kampstok();
        default:
            return nullptr;
        }
    });
    // The search strip's buttons act on the stock tab, whichever tab is shown.
    connect(ara_, &QToolButton::clicked, stokSekmesi, &StokListesiSekmesi::SpeedButton2Click);
    connect(baskaCariSec_, &QPushButton::clicked, this, &TForm1::CariDegistir);
    connect(temizle_, &QToolButton::clicked, stokSekmesi, &StokListesiSekmesi::SpeedButton1Click);
    // The stock tab's order-history request opens the movements window; an empty hareketlerGoster_
    // shows it modally.
    stokSekmesi->setSiparisleriGoster(
        [this](int stokno) { SiparisHareketleriGoster(*this, stokno, hareketlerGoster_); });
    oncekiSayfa_ = sekmeler_[0];
    dikey->addWidget(sayfalar_, 1);
    // Enter presses the button that has the focus ("Gönder", "Excel Kaydet", ...), as Space does;
    // Alt and the underlined letter press the buttons of the page shown ("Başka Cari Seç" is on
    // every page).
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(true);
    // Each page's letters are given together with "Başka Cari Seç", so no page button shares its
    // letter.
    for (SekmeSayfasi* sayfa : sekmeler_)
        DugmeHarfleri(QList<QPushButton*>{baskaCariSec_} + sayfa->findChildren<QPushButton*>());

    dikey->addWidget(durumAciklamasiKur());

    // 6. Bottom strip: the scrolling text and the lower banner go here.
    altPanel_ = new QFrame(merkez);
    altPanel_->setObjectName(QStringLiteral("Panel5"));
    // The bottom panel is only as tall as the scrolling text. The picture strip starts hidden with
    // zero height.
    altPanel_->setFixedHeight(kAltPanelYaziYuksekligi);
    auto* alt = new QVBoxLayout(altPanel_);
    alt->setContentsMargins(0, 0, 0, 0);
    alt->setSpacing(0);
    auto* resimSeridi = new PictureMarquee(altPanel_);
    resimSeridi->setObjectName(QStringLiteral("RealTimeMarquee1"));
    resimSeridi->hide();
    resimSeridi->setFixedHeight(0);
    alt->addWidget(resimSeridi, 1);
    auto* kayanyazi = new Marquee(altPanel_);
    kayanyazi->setObjectName(QStringLiteral("kayanyazi"));
    kayanyazi->setAccessibleName(QStringLiteral("Duyuru yazısı"));
    kayanyazi->setFixedHeight(kAltPanelYaziYuksekligi);
    kayanyazi->setItemSpacing(5);
    // The line runs on the bottom panel's navy; its text is kept readable on it.
    kayanyazi->setBandColor(QColor(0x1c, 0x41, 0x71));
    // The scrolling text has its own face: Arial (or its metric twin), 24 pixels, not bold.
    QFont yazi(QStringLiteral("Arial"));
    yazi.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    yazi.setPixelSize(24);
    yazi.setBold(false);
    kayanyazi->setFont(yazi);
    alt->addWidget(kayanyazi);
    dikey->addWidget(altPanel_);
    // Everything the start-up banner steps touch, handed over in one bundle to BaslangicAdimlari,
    // including the opening ad counter.
    bannerlar_ = {this,        findChild<TGifResim*>(QStringLiteral("GifResim1")),
                  ustSerit_,   altPanel_,
                  kayanyazi,   resimSeridi,
                  &_acilisadet};

    setCentralWidget(merkez);
}

// Header, 100 pixels high. The label block takes the spare width (stretch 1), and the banner's
// 409-pixel maximum is the width BannerYerlestirici requires before showing it.
QWidget* TForm1::ustBilgiKur() {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("ustpanel"));
    panel->setFixedHeight(100);
    auto* yatay = new QHBoxLayout(panel);
    yatay->setContentsMargins(8, 0, 8, 0);

    auto* logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(Logo(300, 70));
    logo->setAccessibleName(QStringLiteral("Kolvera B2B"));
    yatay->addWidget(logo);
    yatay->addSpacing(16);

    auto* etiketler = new QWidget(panel);
    etiketler->setObjectName(QStringLiteral("ustetiketler"));
    auto* izgara = new QGridLayout(etiketler);
    izgara->setContentsMargins(0, 0, 0, 0);
    izgara->setVerticalSpacing(4);
    // One header row: a right-aligned caption and a shortening value label. The caption is the
    // value's buddy, and the caption text is also handed to DegerEtiketiHazirla.
    auto satir = [&](int r, const QString& baslik, const char* ad) {
        auto* b = new QLabel(baslik, etiketler);
        b->setObjectName(QStringLiteral("baslik_") + QLatin1String(ad));
        auto* v = new KisalanEtiket(etiketler);
        v->setObjectName(QLatin1String(ad));
        v->setTextFormat(Qt::PlainText);
        DegerEtiketiHazirla(v, baslik);
        b->setBuddy(v);
        izgara->addWidget(b, r, 0, Qt::AlignRight);
        izgara->addWidget(v, r, 1);
        return v;
    };
    kullaniciDegeri_ = satir(0, QStringLiteral("Kullanıcı: "), "lblkullanici");
    firmaDegeri_ = satir(1, QStringLiteral("Firma: "), "lblfirma");
    temsilciDegeri_ = satir(2, QStringLiteral("Temsilci: "), "lbltemsilci");
    izgara->setColumnStretch(1, 1);
    yatay->addWidget(etiketler, 1);

    // The header banner (loaded at start) sits right of the labels, and gives way first.
    auto* banner = new TGifResim(panel);
    banner->setObjectName(QStringLiteral("GifResim1"));
    banner->setFixedHeight(100);
    banner->setMinimumWidth(1);
    banner->setMaximumWidth(409);
    banner->setAlignment(Qt::AlignCenter);
    banner->setPixmap(VarsayilanBanner());
    banner->setAccessibleName(QStringLiteral("Afiş"));
    yatay->addWidget(banner);
    new BannerYerlestirici(panel, banner, etiketler, 409);

    genelMenu_ = new QMenu(this);
    genelMenu_->setObjectName(QStringLiteral("genelmenu"));
    auto* mail = genelMenu_->addAction(QStringLiteral("Mail Gönder"));
    genelMenu_->addSeparator();
    auto* sifre = genelMenu_->addAction(QStringLiteral("Şifre Değiştirme İsteği"));
    genelMenu_->addSeparator();
    // Left without text; FormCreate writes the site address into it.
    siteBaglantisi_ = genelMenu_->addAction(QString());
    genelMenu_->addSeparator();
    auto* cikis = genelMenu_->addAction(QStringLiteral("Çıkış"));
    genelMenu_->addSeparator();
    raporlar_ = genelMenu_->addAction(QStringLiteral("Raporlar"));
    // Hidden until KullaniciTipiDuzeni shows it for user types 1 and 2.
    raporlar_->setVisible(false);
    connect(mail, &QAction::triggered, this, [this] {
        Tmailform f(this, bagc_, sbilgi_);
        f.exec();
    });
    // Only the construction is guarded; exec runs outside the try block.
    connect(sifre, &QAction::triggered, this, [this] {
        // An error while the window fills itself keeps it from opening.
        std::unique_ptr<Tkullanicikayit> f;
        try {
            f = std::make_unique<Tkullanicikayit>(this, bagc_, sbilgi_);
        } catch (...) {
            showDefaultError(std::current_exception());
            return;
        }
        f->exec();
    });
    connect(raporlar_, &QAction::triggered, this, [this] { guvenli([this] { R1Click(); }); });
    connect(cikis, &QAction::triggered, this, &QWidget::close);
    // After the site opens, focus returns to the search box with its text selected, ready for a
    // new search.
    connect(siteBaglantisi_, &QAction::triggered, this, [this] {
        DosyaAc(SanalPosSekmesi::AnaSayfaAdresi(deployment().siteHost), this);
        araedit_->selectAll();
        araedit_->setFocus();
    });

    auto* menuDugmesi = new QToolButton(panel);
    menuDugmesi->setObjectName(QStringLiteral("sSplitButton1"));
    menuDugmesi->setText(QStringLiteral("Menü"));
    menuDugmesi->setAccessibleName(QStringLiteral("Menü"));
    menuDugmesi->setPopupMode(QToolButton::MenuButtonPopup);
    menuDugmesi->setMenu(genelMenu_);
    menuDugmesi->setMinimumSize(90, 40);
    // Both halves of the split button open the menu, because a click on the main part also calls
    // showMenu.
    connect(menuDugmesi, &QToolButton::clicked, menuDugmesi, &QToolButton::showMenu);
    yatay->addWidget(menuDugmesi, 0, Qt::AlignVCenter);
    return panel;
}

QWidget* TForm1::aramaSeridiKur() {
    auto* serit = new QFrame;
    serit->setObjectName(QStringLiteral("aramaserit"));
    serit->setFixedHeight(35);
    auto* yatay = new QHBoxLayout(serit);
    yatay->setContentsMargins(6, 2, 6, 2);
    yatay->setSpacing(4);

    araedit_ = new BuyukHarfKutusu(serit);
    araedit_->setObjectName(QStringLiteral("araedit"));
    araedit_->setAccessibleName(QStringLiteral("Stok arama"));
    // The search box keeps a fixed 340-pixel width with a 20-pixel font, whatever the window's
    // width.
    araedit_->setFixedWidth(340);
    QFont f = araedit_->font();
    f.setPixelSize(20);
    araedit_->setFont(f);
    yatay->addWidget(araedit_);

    ara_ = new QToolButton(serit);
    ara_->setObjectName(QStringLiteral("SpeedButton2"));
    ara_->setToolTip(QStringLiteral("Ara"));
    ara_->setAccessibleName(QStringLiteral("Ara"));
    ara_->setText(QStringLiteral("Ara"));
    ara_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    temizle_ = new QToolButton(serit);
    temizle_->setObjectName(QStringLiteral("SpeedButton1"));
    temizle_->setToolTip(QStringLiteral("Temizle"));
    temizle_->setAccessibleName(QStringLiteral("Temizle"));
    temizle_->setText(QStringLiteral("Temizle"));
    temizle_->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    yatay->addWidget(ara_);
    yatay->addWidget(temizle_);

    // One hidden animation per entry, in kAnimasyonlar's order, so mesgulAnimasyonu can find an
    // animation by position.
    for (size_t i = 0; i < animasyonlar_.size(); ++i) {
        auto* a = new BusyAnimation(serit);
        a->setObjectName(QLatin1String(kAnimasyonlar[i].ad));
        a->hide();
        animasyonlar_[i] = a;
        yatay->addWidget(a);
    }
    yatay->addStretch(1);

    baskaCariSec_ = new QPushButton(QStringLiteral("Başka Cari Seç"), serit);
    baskaCariSec_->setObjectName(QStringLiteral("musteritus"));
    // Hidden until KullaniciTipiDuzeni shows it for user types 1 and 2.
    baskaCariSec_->hide();
    yatay->addWidget(baskaCariSec_);
    return serit;
}

QWidget* TForm1::durumAciklamasiKur() {
    auto* serit = new QFrame;
    serit->setObjectName(QStringLiteral("durumaciklama"));
    auto* akis = new AkisDuzeni(serit);
    akis->setContentsMargins(8, 2, 8, 2);
    akis->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:    "), serit));
    // The legend's order differs from the code order: code 5 comes before 4, and "Yok" (0) comes
    // last.
    const std::pair<int, const char*> ogeler[] = {
        {1, " Stok mevcut  "},      {2, " Telefon Açınız  "}, {3, " Yolda  "},
        {5, " Tedarik Sürecinde "}, {4, " Özel Sipariş  "},   {0, " Yok  "},
    };
    // Each icon stays with its label when the legend wraps.
    for (const auto& [kod, yazi] : ogeler) {
        auto* cift = new QWidget(serit);
        auto* yatay = new QHBoxLayout(cift);
        yatay->setContentsMargins(0, 0, 0, 0);
        yatay->setSpacing(2);
        auto* simge = new QLabel(cift);
        simge->setPixmap(DurumSimgesi(kod, 18));
        // The trimmed label text names the icon, without the padding spaces used for the visible
        // label.
        simge->setAccessibleName(QString::fromUtf8(yazi).trimmed());
        yatay->addWidget(simge);
        yatay->addWidget(new QLabel(QString::fromUtf8(yazi), cift));
        akis->addWidget(cift);
    }
    return serit;
}

BusyAnimation* TForm1::mesgulAnimasyonu(Sekme s) {
    for (size_t i = 0; i < animasyonlar_.size(); ++i)
        if (kAnimasyonlar[i].sekme == s) return animasyonlar_[i];
    return nullptr;
}

// Looked up by page rather than by fixed index, because a tab's position and visibility depend on
// the user type.
void TForm1::sekmeyiGoster(Sekme s) {
    // A tab hidden for this user type (the campaign tab of a workshop) is never shown.
    const int i = sayfalar_->indexOf(sekmeler_[size_t(s)]);
    if (sayfalar_->isTabVisible(i)) sayfalar_->setCurrentIndex(i);
}

bool TForm1::sekmeAktifMi(Sekme s) const {
    return sayfalar_->currentWidget() == sekmeler_[size_t(s)];
}

void TForm1::sekmeBasligiYaz(Sekme s, const QString& baslik) {
    sayfalar_->setTabText(sayfalar_->indexOf(sekmeler_[size_t(s)]), baslik);
}

QString TForm1::sekmeBasligi(Sekme s) const {
    return sayfalar_->tabText(sayfalar_->indexOf(sekmeler_[size_t(s)]));
}

// Goes through the button, so a programmatic search takes the same path as a user's click on
// "Ara".
void TForm1::stokAra(const QString& metin) {
    araedit_->setText(metin);
    ara_->click();
}

void TForm1::SepetiAl() {
    // The basket tab is the one place that knows the basket.
    static_cast<SepetSekmesi*>(sekmeler_[size_t(Sekme::Sepet)])->SepetiAl();
}

void TForm1::SepeteEkleVeyaDegistir(Sekme kaynak, int stokno) {
    static_cast<SepetSekmesi*>(sekmeler_[size_t(Sekme::Sepet)])->SepeteEkleVeyaDegistir(kaynak, stokno);
}

// qobject_cast gives null for a page that is not a SekmeSayfasi. The page being left is told only
// when it really changes.
void TForm1::sayfaDegisti(int index) {
    auto* yeni = qobject_cast<SekmeSayfasi*>(sayfalar_->widget(index));
    if (oncekiSayfa_ && oncekiSayfa_ != yeni) oncekiSayfa_->Gizlendi();
    oncekiSayfa_ = yeni;
    if (yeni) yeni->Gosterildi();
}

// The reports dialog gets its own connection clone and lives only for this call. raporGoster_
// replaces the modal run when it is set.
void TForm1::R1Click() {
    Traporform w(this);
    w.bag = bagc_.clone();
    w.sbilgi = &sbilgi_;
    if (raporGoster_)
        raporGoster_(w);
    else
        w.exec();
}

// The representative line joins name, phone and email into one value.
void TForm1::AnaBilgiAl() {
    DegerYaz(kullaniciDegeri_, sbilgi_.ADI());
    DegerYaz(firmaDegeri_, sbilgi_.CariAdi());
    DegerYaz(temsilciDegeri_, sbilgi_.SaticiAdi() + QStringLiteral(" Telefonu: ") + sbilgi_.SaticiTelefon() +
                                  QStringLiteral(" email: ") + sbilgi_.SaticiMail());
}

// Returns false when the program must not go on. The identity and connection settings are written
// before login, because the login dialog works on bagc_ and sbilgi_.
bool TForm1::FormCreate() {
    // 1-2. Endpoints, titles.
    AdresleriAyarla();
    _acilisadet = 0;
    QApplication::setApplicationDisplayName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Kolvera B2B"));
    setWindowTitle(QStringLiteral("Kolvera B2B Programı"));

    // 3. The session record with this computer's identity.
    sbilgi_ = TSonucBilgisi();
    sbilgi_.SetBilgiSayarAdi(BilgisayarAdiAl());
    sbilgi_.SetBilgisayarKullanici(KullaniciAdiAl());
    sbilgi_.SetIcip(YerelIpAl());
    sbilgi_.SetBILGISAYARID(BilgisayarIdAl());

    // 4. The server endpoint and the site link.
    bagc_.params()[QLatin1String(Connection::kHostName)] = sunucuadi;
    bagc_.params()[QLatin1String(Connection::kPort)] = QString::number(deployment().serverPort);
    // TLS is switched on by "1" and off by an empty value.
    bagc_.params()[QLatin1String(Connection::kTls)] =
        deployment().serverTls ? QStringLiteral("1") : QString();
    bagc_.params()[QLatin1String(Connection::kTlsCaFile)] = deployment().serverTlsCaFile;
    bagc_.params()[QLatin1String(Connection::kTlsFingerprint)] = deployment().serverTlsFingerprint;
    siteBaglantisi_->setText(siteadresi);

    // 5. Login; a cancelled login or no outside address ends the program.
    if (!GirisYap()) return false;
    // After a successful login, an empty outside address ends the process.
    if (sbilgi_.Disip().trimmed().isEmpty()) {
        os::endProcess(0);
        return false;
    }
    // 6. Layout by user type.
    KullaniciTipiDuzeni();
    // 7. Start loads.
    AcilisYuklemeleri();
    return true;
}

// giris_ replaces the login dialog when set. Otherwise the dialog gets the console and update
// callbacks. Any outcome other than Accepted ends the process.
bool TForm1::GirisYap() {
    bool ok = false;
    if (giris_) {
        ok = giris_(*this);
    } else {
        Tgirisform giris(bagc_, sbilgi_);
        giris.setKonsol([this](Connection& bag, TSonucBilgisi& bilgi) { return KonsoluAc(bag, bilgi); });
        // Captures the login dialog by reference. This holds because the callback can only run
        // during that dialog's exec, and the download window is parented to it.
        giris.setGuncelleme([&giris](int surum, Connection& bag) {
            Tdosyaindir d(&giris, surum);
            d.bag = &bag;
            d.exec();
        });
        ok = giris.exec() == QDialog::Accepted;
    }
    if (!ok) os::endProcess(0);
    return ok;
}

// konsol_ replaces the console dialog when set. Otherwise the console writes its basket count and
// key results before it is shown.
bool TForm1::KonsoluAc(Connection& bag, TSonucBilgisi& bilgi) {
    if (konsol_) return konsol_(bag, bilgi);
    Tseccari konsol(bag, bilgi, this);
    konsol.SepetSayisiYaz();
    konsol.TusSonuclari();
    return konsol.exec() == QDialog::Accepted;
}

// The console's answer is ignored, and the screens are refreshed either way. A basket load error
// is shown but does not stop the stock tab refresh, the switch to that tab or the return of focus
// to the search box.
void TForm1::CariDegistir() {
    KonsoluAc(bagc_, sbilgi_);
    // Whatever the console's answer, the screens follow the session's customer.
    AnaBilgiAl();
    try {
        SepetiAl();
    } catch (...) {
        showDefaultError(std::current_exception());
    }
    static_cast<StokListesiSekmesi*>(sekmeler_[size_t(Sekme::StokListesi)])->CariDegisti();
    sekmeyiGoster(Sekme::StokListesi);
    araedit_->selectAll();
    araedit_->setFocus();
}

// Each tab adjusts itself first. Then types 1 and 2 get the customer switch and "Raporlar", type 3
// and type 4 lose "Raporlar", and type 4 also loses the campaign tab. Other types keep the
// construction state, where both stay hidden.
void TForm1::KullaniciTipiDuzeni() {
    const int tip = sbilgi_.MusteriTipi();
    for (auto* s : sekmeler_)
        s->KullaniciTipiUygula(tip);
    if (tip == 1 || tip == 2) {
        baskaCariSec_->show();
        raporlar_->setVisible(true);
    } else if (tip == 3) {
        raporlar_->setVisible(false);
    } else if (tip == 4) {
        sayfalar_->setTabVisible(sayfalar_->indexOf(sekmeler_[size_t(Sekme::Kampanyali)]), false);
        raporlar_->setVisible(false);
    }
}

// The worker runs the header text (on the UI thread), the banner steps and then the badge titles.
// The continuation given to Await offers the opening ad and then calls bitince.
void TForm1::AcilisYuklemeleri(std::function<void()> bitince) {
    // The badge load's connection and session copy are made here: the worker must not read
    // the session record while a representative may be changing it.
    std::shared_ptr<Connection> klon = bagc_.clone();
    std::shared_ptr<TSonucBilgisi> kopya = sbilgi_.Kopya();
    Async([this, klon, kopya] {
        RunOnUi([this] { AnaBilgiAl(); });
        BaslangicAdimlari(bannerlar_);
        BalonYaz(*klon, *kopya);
    }).Await([this, bitince = std::move(bitince)] {
        // Offered once, when every start load has ended.
        AcilisReklamGoster(*this, _acilisadet, reklamGoster_);
        if (bitince) bitince();
    });
}

// Returns without changes if the connection does not open. A missing column reads as an empty
// value, so its count shows as 0 (for example "0=Sepet"). Column 3 is not read. Every row rewrites
// the same four titles, so the last row's values stay. The balance is written in shortest form, so
// 1250.5 gives "1250.5=Bakiyeler".
void TForm1::BalonYaz(Connection& klon, const TSonucBilgisi& kopya) {
    if (!Baglan(klon, true)) return;
    TServerMethods1Client proxy(&klon);
    auto tablo = proxy.BalonGetir(kopya.Kopya());
    if (tablo) {
        auto sayi = [&](int kolon, qsizetype satir) -> QVariant {
            if (kolon >= int(tablo->columns.size())) return {};
            return tablo->columns[size_t(kolon)].valueAt(satir);
        };
        for (qsizetype r = 0; r < tablo->rowCount; ++r) {
            const QString sepet = QString::number(sayi(0, r).toLongLong()) + QStringLiteral("=Sepet");
            const QString yeni = QString::number(sayi(1, r).toLongLong()) + QStringLiteral("=Yeni Stoklar");
            const QString kamp = QString::number(sayi(2, r).toLongLong()) + QStringLiteral("=Kampanyalı");
            const QString bakiye =
                QString::number(sayi(4, r).toDouble(), 'g', QLocale::FloatingPointShortest) +
                QStringLiteral("=Bakiyeler");
            RunOnUi([&] {
                sekmeBasligiYaz(Sekme::Sepet, sepet);
                sekmeBasligiYaz(Sekme::YeniStoklar, yeni);
                sekmeBasligiYaz(Sekme::Kampanyali, kamp);
                sekmeBasligiYaz(Sekme::Bakiyeler, bakiye);
            });
        }
    }
    klon.close();
}

// Asks for confirmation. Yes ends the process at once; No ignores the event and the window stays
// open.
void TForm1::closeEvent(QCloseEvent* e) {
    if (MesajVer(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), MesajTipi::Onay,
                 QMessageBox::Yes | QMessageBox::No, 0, QMessageBox::Yes, this) == QMessageBox::Yes) {
        // Nothing is saved and no server call is made.
        os::endProcess(0);
        e->accept();
    } else {
        e->ignore();
    }
}
