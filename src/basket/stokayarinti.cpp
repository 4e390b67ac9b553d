/*
 * Builds the add-to-basket dialog and keeps its price preview in step with what is typed. Each
 * change of the quantity text, and each key release in the other boxes, reruns Hesapla: it passes
 * the price, the raw quantity text, the four rates and kdvoran to the shared calculation and
 * writes the discount, the VAT-inclusive unit price and the line amount back. The quantity sent is
 * the basket line's preset one until the user edits the box; after that it is the typed text read
 * as a decimal number. accept checks that quantity and keeps the dialog open on a warning.
 * showEvent refreshes the discount rows and the preview and asks for the web picture by stock
 * number.
 */
#include "stokayarinti.h"

#include "catalogue/asyncresim.h"
#include "common/endpoints.h"
#include "common/simgeler.h"
#include "common/utils.h"
#include "platform/dataset/numberformat.h"
#include "platform/widgets/moneybox.h"
#include "platform/widgets/picturebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Every amount and rate box is made here, with a 20-pixel font and a 150 minimum width; the rate
// loop below narrows its boxes to 90.
MoneyBox* paraKutusu(QWidget* parent, const char* ad) {
    auto* m = new MoneyBox(parent);
    m->setObjectName(QLatin1String(ad));
    m->setAccessibleName(QLatin1String(ad));
    QFont f = m->font();
    f.setPixelSize(20);
    m->setFont(f);
    m->setMinimumWidth(150);
    return m;
}

} // namespace

QValidator::State AdetKutusu::validate(QString& text, int& pos) const {
    const QValidator::State s = QSpinBox::validate(text, pos);
    // Text the spin box refuses is downgraded to Intermediate while it is 12 characters or fewer,
    // so "2,5" or an empty box can stand while typing and the preview reads it; longer invalid
    // text stays refused.
    return s == QValidator::Invalid && text.size() <= 12 ? QValidator::Intermediate : s;
}

Tstokayarinti::Tstokayarinti(QWidget* AOwner)
    : QDialog(AOwner) {
    kur();
}

// stokno_ is set before kur runs, but it is only read in showEvent, when the picture address is
// built.
Tstokayarinti::Tstokayarinti(QWidget* AOwner, int _stokno)
    : QDialog(AOwner)
    , stokno_(_stokno) {
    kur();
}

void Tstokayarinti::kur() {
    setObjectName(QStringLiteral("stokayarinti"));
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    resize(760, 620);
    auto* dikey = new QVBoxLayout(this);

    // The item's texts.
    auto* ust = new QGridLayout;
    // Puts the caption right-aligned in column c and the value in column c + 1; plain text keeps
    // server text from being read as markup, and mouse selection lets it be copied.
    auto satir = [&](int r, int c, const QString& baslik, QLabel*& deger, const char* ad) {
        auto* b = new QLabel(baslik, this);
        deger = new QLabel(this);
        deger->setObjectName(QLatin1String(ad));
        DegerEtiketiHazirla(deger, baslik);
        deger->setTextFormat(Qt::PlainText);
        deger->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ust->addWidget(b, r, c, Qt::AlignRight);
        ust->addWidget(deger, r, c + 1);
    };
    satir(0, 0, QStringLiteral("Barkod:"), barkod, "barkod");
    satir(0, 2, QStringLiteral("Finish Kod:"), finishkod, "finishkod");
    satir(1, 0, QStringLiteral("Açıklama:"), adi, "adi");
    satir(1, 2, QStringLiteral("Marka:"), marka, "marka");
    satir(2, 2, QStringLiteral("Model:"), model, "model");
    ust->setColumnStretch(1, 2);
    ust->setColumnStretch(3, 1);
    dikey->addLayout(ust);

    // The picture: the server's picture in Image1, the web picture over it.
    auto* resimAlani = new QWidget(this);
    auto* yigin = new QStackedLayout(resimAlani);
    // StackAll shows both widgets at once, and the current one is drawn on top.
    yigin->setStackingMode(QStackedLayout::StackAll);
    Image1 = new PictureBox(resimAlani);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(Logo(349, 100));
    Image1->setStyleSheet(QStringLiteral("background: #1c4171;"));
    AsyncResim1 = new TAsyncResim(resimAlani);
    AsyncResim1->setObjectName(QStringLiteral("AsyncResim1"));
    Image1->setAccessibleName(QStringLiteral("Ürün resmi"));
    AsyncResim1->setAccessibleName(QStringLiteral("Ürün resmi"));
    yigin->addWidget(Image1);
    yigin->addWidget(AsyncResim1);
    yigin->setCurrentWidget(AsyncResim1); // on top: transparent until a picture arrives
    resimAlani->setMinimumHeight(300);
    dikey->addWidget(resimAlani, 1);

    // Quantity, rates and amounts.
    auto* alt = new QHBoxLayout;
    GridPanel2 = new QWidget(this);
    GridPanel2->setObjectName(QStringLiteral("GridPanel2"));
    auto* oranIzgara = new QGridLayout(GridPanel2);
    const char* oranAdlari[] = {"edindirim1", "edindirim2", "edindirim3", "edindirim4"};
    const char* oranBasliklari[] = {"İsk", "İsk2", "İsk3", "İsk4"};
    MoneyBox** oranKutulari[] = {&edindirim1, &edindirim2, &edindirim3, &edindirim4};
    // The name, caption and member-pointer arrays are parallel by index, so each pass fills one of
    // edindirim1 to edindirim4 through its pointer.
    for (int i = 0; i < 4; ++i) {
        auto* baslik = new QLabel(QString::fromUtf8(oranBasliklari[i]), GridPanel2);
        baslik->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        *oranKutulari[i] = paraKutusu(GridPanel2, oranAdlari[i]);
        (*oranKutulari[i])->setMinimumWidth(90);
        (*oranKutulari[i])->setAccessibleName(baslik->text());
        baslik->setBuddy(*oranKutulari[i]);
        oranIzgara->addWidget(baslik, 0, i);
        oranIzgara->addWidget(*oranKutulari[i], 1, i);
    }
    // The captions sit right above their boxes; the room the amounts beside take is left below.
    oranIzgara->setVerticalSpacing(2);
    oranIzgara->setRowStretch(2, 1);
    // The rate panel starts hidden; only duzenlenebilir shows it.
    GridPanel2->hide();
    alt->addWidget(GridPanel2);
    alt->addStretch(1);

    auto* tutarlar = new QGridLayout;
    auto* adetBasligi = new QLabel(QStringLiteral("Adet:"), this);
    tutarlar->addWidget(adetBasligi, 0, 0, Qt::AlignRight);
    adet = new AdetKutusu(this);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setAccessibleName(QStringLiteral("Adet"));
    adetBasligi->setBuddy(adet);
    adet->setRange(1, kEnCokMiktar);
    adet->setValue(1);
    QFont af = adet->font();
    af.setPixelSize(20);
    adet->setFont(af);
    tutarlar->addWidget(adet, 0, 1);
    Label2 = new QLabel(QStringLiteral("Fiyat:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    birimfiyat = paraKutusu(this, "birimfiyat");
    birimfiyat->setAccessibleName(QStringLiteral("Fiyat"));
    tutarlar->addWidget(Label2, 1, 0, Qt::AlignRight);
    tutarlar->addWidget(birimfiyat, 1, 1);
    indirimoran = new QLabel(QStringLiteral("İndirim:"), this);
    indirimoran->setObjectName(QStringLiteral("indirimoran"));
    indtutar = paraKutusu(this, "indtutar");
    indtutar->setAccessibleName(QStringLiteral("İndirim"));
    tutarlar->addWidget(indirimoran, 2, 0, Qt::AlignRight);
    tutarlar->addWidget(indtutar, 2, 1);
    Label3 = new QLabel(QStringLiteral("KDV Dahil:"), this);
    kdvdahiltutar = paraKutusu(this, "kdvdahiltutar");
    kdvdahiltutar->setAccessibleName(QStringLiteral("KDV Dahil"));
    tutarlar->addWidget(Label3, 3, 0, Qt::AlignRight);
    tutarlar->addWidget(kdvdahiltutar, 3, 1);
    sLabel6 = new QLabel(QStringLiteral("Tutar:"), this);
    geneltutar = paraKutusu(this, "geneltutar");
    geneltutar->setAccessibleName(QStringLiteral("Tutar"));
    tutarlar->addWidget(sLabel6, 4, 0, Qt::AlignRight);
    tutarlar->addWidget(geneltutar, 4, 1);
    alt->addLayout(tutarlar);
    dikey->addLayout(alt);

    auto* dugmeler = new QHBoxLayout;
    ParcaliTus1 = new QPushButton(QStringLiteral("Sipariş ekle"), this);
    ParcaliTus1->setObjectName(QStringLiteral("ParcaliTus1"));
    ParcaliTus2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    ParcaliTus2->setObjectName(QStringLiteral("ParcaliTus2"));
    for (auto* b : {ParcaliTus1, ParcaliTus2}) {
        b->setMinimumHeight(36);
        // A click keeps the focus in the quantity box, so its text is taken as typed; Tab still
        // reaches the buttons, and Space presses them.
        b->setFocusPolicy(Qt::TabFocus);
    }
    dugmeler->addStretch(1);
    dugmeler->addWidget(ParcaliTus1);
    dugmeler->addWidget(ParcaliTus2);
    dikey->addLayout(dugmeler);

    // Enter in the quantity box accepts and in the price box does nothing (below); in the other
    // boxes it presses "Sipariş ekle".
    DugmeYollari(*this, ParcaliTus1);
    connect(ParcaliTus1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ParcaliTus2, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged marks the quantity as touched, so gonderilecekMiktar stops returning the preset
    // line quantity; it also fires when ilkMiktar sets the value.
    connect(adet, &QSpinBox::textChanged, this, [this] {
        adetDegisti_ = true;
        Hesapla();
    });
    // Key releases in these boxes rerun the preview (see eventFilter); the quantity box is
    // filtered too, but only for Enter, since textChanged already covers its edits.
    for (QWidget* w : {static_cast<QWidget*>(birimfiyat), static_cast<QWidget*>(indtutar),
                       static_cast<QWidget*>(kdvdahiltutar), static_cast<QWidget*>(geneltutar),
                       static_cast<QWidget*>(edindirim1), static_cast<QWidget*>(edindirim2),
                       static_cast<QWidget*>(edindirim3), static_cast<QWidget*>(edindirim4)})
        w->installEventFilter(this);
    adet->installEventFilter(this);
    adet->setFocus();
}

std::array<double, 4> Tstokayarinti::oranlar() const {
    return {edindirim1->value(), edindirim2->value(), edindirim3->value(), edindirim4->value()};
}

QString Tstokayarinti::adetMetni() const {
    // After accept this returns the text captured there, so a later tidy-up of the box on losing
    // focus does not change the quantity read.
    return kabulEdildi_ ? kabulAdedi_ : adet->metinKutusu()->text();
}

void Tstokayarinti::ilkMiktar(double miktar) {
    // int() truncates and setValue clamps to the range: 2.5 shows as 2 and 0.5 as 1, while
    // ilkMiktar_ keeps the exact value for sending.
    adet->setValue(int(miktar));
    ilkMiktar_ = miktar;
    ilkMiktarVar_ = true;
    // Reset after setValue, whose textChanged has just set it to true.
    adetDegisti_ = false;
}

double Tstokayarinti::gonderilecekMiktar(bool* ok) const {
    // Example: a line of 2.5 opened and accepted untouched sends 2.5, not the 2 the box shows.
    if (ilkMiktarVar_ && !adetDegisti_) {
        if (ok) *ok = true;
        return ilkMiktar_;
    }
    // QLocale() is the default locale, so under a locale with a decimal comma "2,5" reads as 2.5;
    // text that is no number leaves ok false.
    return parseLocaleFloat(adetMetni().trimmed(), QLocale(), ok);
}

void Tstokayarinti::accept() {
    bool ok = false;
    const double miktar = gonderilecekMiktar(&ok);
    // MiktarUyarisi gives an empty text for an acceptable quantity and a message otherwise; on a
    // message the box is focused and selected for retyping.
    const QString uyari = MiktarUyarisi(miktar, ok);
    if (!uyari.isEmpty()) {
        MesajVer(uyari, MesajTipi::Uyari, QMessageBox::Ok, 0, QMessageBox::Ok, this);
        adet->setFocus();
        adet->selectAll();
        return;
    }
    // Captured before QDialog::accept hides the dialog, so adetMetni keeps returning exactly what
    // was accepted.
    kabulAdedi_ = adet->metinKutusu()->text();
    kabulEdildi_ = true;
    QDialog::accept();
}

void Tstokayarinti::duzenlenebilir(bool fiyat, bool oranPaneli) {
    // The rates are editable exactly when the price is; the panel's visibility is set separately.
    birimfiyat->setEditable(fiyat);
    for (auto* m : {edindirim1, edindirim2, edindirim3, edindirim4})
        m->setEditable(fiyat);
    GridPanel2->setVisible(oranPaneli);
}

void Tstokayarinti::IndirimVarmi() {
    // The scope qualifier calls the free function of the same name rather than this member.
    const bool var = ::IndirimVarmi(oranlar());
    indirimoran->setVisible(var);
    indtutar->setVisible(var);
}

void Tstokayarinti::Hesapla() {
    // Uses the raw quantity text, so the preview follows partial input before the box tidies it.
    const SatirOnizleme o = ::Hesapla(birimfiyat->value(), adetMetni(), oranlar(), kdvoran);
    indtutar->setValue(o.indirimTutari);
    kdvdahiltutar->setValue(o.kdvDahilBirim);
    geneltutar->setValue(o.genelTutar);
}

void Tstokayarinti::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    IndirimVarmi();
    Hesapla();
    // With the one-argument constructor stokno_ is 0, so the number appended to resimadresi is 0.
    AsyncResim1->setUrl(resimadresi + QString::number(stokno_));
    adet->setFocus();
    // Selecting the text lets the first keystroke replace the preset quantity.
    adet->selectAll();
}

bool Tstokayarinti::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the quantity box goes straight to accept and is consumed; Enter in the price
        // box is consumed and does nothing.
        if (enter && o == adet) {
            accept();
            return true;
        }
        if (enter && o == birimfiyat) return true;
    }
    // Rerun on key release, after the box has taken the key's change; the quantity box is left out
    // because textChanged already reruns it.
    if (e->type() == QEvent::KeyRelease && o != adet) Hesapla();
    return QDialog::eventFilter(o, e);
}
