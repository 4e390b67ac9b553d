/*
 * Builds the order confirmation dialog, which asks for a delivery status, a cargo type and a cargo
 * company before an order is sent. Ac builds the widgets, writes the user, account and total
 * summary, then loads the delivery and cargo-type choices from the server. Clicking a cargo type
 * loads that type's companies into the combo, and choosing a company shows its warning. Both steps
 * read the shared kargo_ dataset. Button1Click checks all three choices, copies the chosen ids
 * into td, kt and KN, and accepts, so the caller reads those fields only after exec returns
 * Accepted.
 */
#include "onaysip.h"

#include "common/utils.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The window style sets the program's font family everywhere; these labels need a fixed-pitch
// one to line up, so they say so in a style of their own.
QString sabitAralikli(int piksel, const char* renk = nullptr) {
    // Builds a style sheet string with the font size filled in. For example, sabitAralikli(14,
    // "#c62828") gives the fixed-pitch family, 14px, bold, and a colour rule.
    QString s = QStringLiteral("font-family: 'Courier New', 'Liberation Mono', 'DejaVu Sans Mono'; "
                               "font-size: %1px; font-weight: bold;")
                    .arg(piksel);
    // The colour rule is appended only when a colour is given. With the default nullptr the label
    // keeps the colour it inherits.
    if (renk) s += QStringLiteral(" color: %1;").arg(QLatin1String(renk));
    return s;
}

// Fills a radio group from a table whose first column is the number and the second the name.
void secenekleriDoldur(QGroupBox* kutu, QButtonGroup* grup, const ColumnStore& t) {
    // Existing buttons are removed and deleted first, so a second fill replaces the choices
    // instead of adding to them.
    for (auto* b : grup->buttons()) {
        grup->removeButton(b);
        delete b;
    }
    // The cast relies on the box having been made by grupKutusu in the constructor, which always
    // gives it a QVBoxLayout.
    auto* lay = static_cast<QVBoxLayout*>(kutu->layout());
    // A table with fewer than two columns, or with no rows, adds no buttons.
    for (qsizetype r = 0; r < t.rowCount && t.columns.size() >= 2; ++r) {
        auto* b = new QRadioButton(t.columns[1].valueAt(r).toString(), kutu);
        // Inserting before the last item keeps the stretch that grupKutusu added at the bottom, so
        // the buttons stack at the top. With two buttons already in place, count is 3 and the new
        // one goes in at index 2.
        lay->insertWidget(lay->count() - 1, b);
        // The button id is the number column. checkedId() therefore returns the server's number,
        // which becomes td or kt and is passed to KargolariAl.
        grup->addButton(b, t.columns[0].valueAt(r).toInt());
    }
}

} // namespace

// The dialog is built, labelled and filled from the server before it is returned. The caller only
// has to exec it and then read td, kt and KN.
std::unique_ptr<TONAYSIP> TONAYSIP::Ac(QWidget* AOwner, Connection& _c, const QString& mesaj,
                                       const TSonucBilgisi& _sbilgi, const QString& _toplam) {
    std::unique_ptr<TONAYSIP> d(new TONAYSIP(AOwner, _c, _sbilgi, _toplam));
    d->label3_->setText(mesaj);
    const QString crlf = QStringLiteral("\r\n");
    // The blanks line the colons up in the fixed-pitch font.
    d->label2_->setText(QStringLiteral("Kullanıcı: ") + _sbilgi.ADI() + crlf + QStringLiteral("Cari     : ") +
                        _sbilgi.CariAdi() + crlf + QStringLiteral("Tutar    : ") + _toplam);
    // Contacts the server while the dialog is still being built. If it cannot connect, the choice
    // groups stay empty and Button1Click will refuse to accept.
    d->TeslimKargoAl();
    return d;
}

TONAYSIP::TONAYSIP(QWidget* AOwner, Connection& c, const TSonucBilgisi& s, const QString& toplam)
    : QDialog(AOwner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , bagc_(c)
    , sbilgi_(s)
    , toplam_(toplam) {
    setObjectName(QStringLiteral("ONAYSIP"));
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    resize(894, 526);
    auto* dikey = new QVBoxLayout(this);

    auto* ust = new QHBoxLayout;
    // Each group box gets its stretch before any button exists, and the new QButtonGroup is handed
    // back through the reference argument.
    auto grupKutusu = [&](const QString& baslik, int genislik, QButtonGroup*& grup) {
        auto* k = new QGroupBox(baslik, this);
        k->setMinimumWidth(genislik);
        auto* l = new QVBoxLayout(k);
        l->addStretch(1);
        grup = new QButtonGroup(k);
        grup->setExclusive(true);
        ust->addWidget(k);
        return k;
    };
    teslimKutusu_ = grupKutusu(QStringLiteral("Teslim Durumu"), 135, teslim_);
    teslimKutusu_->setObjectName(QStringLiteral("teslimbox"));
    kargoKutusu_ = grupKutusu(QStringLiteral("Kargo Türleri"), 208, kargoTur_);
    kargoKutusu_->setObjectName(QStringLiteral("boxkargo"));

    auto* firma = new QGroupBox(QStringLiteral("Kargo"), this);
    firma->setObjectName(QStringLiteral("GroupBox1"));
    firma->setMinimumWidth(224);
    auto* fl = new QVBoxLayout(firma);
    kargocombo_ = new QComboBox(firma);
    kargocombo_->setObjectName(QStringLiteral("kargocombo"));
    kargocombo_->setAccessibleName(QStringLiteral("Kargo"));
    kargocombo_->setEditable(false);
    uyarikargo_ = new QLabel(firma);
    uyarikargo_->setObjectName(QStringLiteral("uyarikargo"));
    uyarikargo_->setWordWrap(true);
    uyarikargo_->setStyleSheet(QStringLiteral("color: #c62828;"));
    fl->addWidget(kargocombo_);
    fl->addWidget(uyarikargo_);
    fl->addStretch(1);
    ust->addWidget(firma);

    auto* mesajKutusu = new QGroupBox(QStringLiteral("Mesaj"), this);
    auto* ml = new QVBoxLayout(mesajKutusu);
    aciklamagir_ = new QPlainTextEdit(mesajKutusu);
    aciklamagir_->setObjectName(QStringLiteral("aciklamagir"));
    aciklamagir_->setAccessibleName(QStringLiteral("Mesaj"));
    // Tab leaves the message for the buttons; the message needs no tab characters.
    aciklamagir_->setTabChangesFocus(true);
    ml->addWidget(aciklamagir_);
    ust->addWidget(mesajKutusu, 1);
    dikey->addLayout(ust, 1);

    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setStyleSheet(sabitAralikli(16));
    label2_->setTextFormat(Qt::PlainText);
    dikey->addWidget(label2_);
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setStyleSheet(sabitAralikli(14, "#c62828"));
    label3_->setWordWrap(true);
    dikey->addWidget(label3_);
    auto* soru = new QLabel(QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"), this);
    soru->setObjectName(QStringLiteral("Label1"));
    QFont sf = soru->font();
    sf.setPixelSize(20);
    sf.setBold(true);
    soru->setFont(sf);
    soru->setAlignment(Qt::AlignCenter);
    dikey->addWidget(soru);

    auto* dugmeler = new QHBoxLayout;
    auto* evet = new QPushButton(QStringLiteral("Evet"), this);
    evet->setObjectName(QStringLiteral("Button1"));
    auto* hayir = new QPushButton(QStringLiteral("Hayır"), this);
    hayir->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {evet, hayir})
        b->setMinimumSize(140, 40);
    dugmeler->addWidget(evet);
    dugmeler->addStretch(1);
    dugmeler->addWidget(hayir);
    dikey->addLayout(dugmeler);

    // Enter answers "Evet" (outside the message box, where it starts a new line, and on "Hayır",
    // which it presses); Escape "Hayır".
    DugmeYollari(*this, evet);
    connect(evet, &QPushButton::clicked, this, &TONAYSIP::Button1Click);
    connect(hayir, &QPushButton::clicked, this, &QDialog::reject);
    // Only the cargo-type group is connected. The delivery choice is read just once, in
    // Button1Click.
    connect(kargoTur_, &QButtonGroup::idClicked, this, [this] { boxkargoClick(); });
    connect(kargocombo_, &QComboBox::currentTextChanged, this, [this] { kargocomboChange(); });
}

void TONAYSIP::TeslimKargoAl() {
    auto klon = bagc_.clone();
    // On a failed connection nothing is filled, and the tab order set by sekmeSirasi is skipped as
    // well.
    if (!Baglan(*klon, true)) return;
    {
        TServerMethods1Client proxy(klon.get());
        if (auto t = proxy.TeslimVer()) secenekleriDoldur(teslimKutusu_, teslim_, *t);
        // The second delivery type is the usual one; with fewer items the last is taken.
        const auto dugmeler = teslim_->buttons();
        // Picks index min(1, size-1). With three delivery buttons the second is checked; with one
        // button, that one is checked.
        if (!dugmeler.isEmpty()) dugmeler.at(std::min<qsizetype>(1, dugmeler.size() - 1))->setChecked(true);
    }
    {
        TServerMethods1Client proxy(klon.get());
        if (auto t = proxy.KargoVer()) secenekleriDoldur(kargoKutusu_, kargoTur_, *t);
    }
    klon->close();
    // Runs after the server's buttons exist, because the tab chain lists them by their group.
    sekmeSirasi();
}

void TONAYSIP::sekmeSirasi() {
    QList<QWidget*> sira;
    for (QAbstractButton* b : teslim_->buttons())
        sira << b;
    for (QAbstractButton* b : kargoTur_->buttons())
        sira << b;
    // The two buttons are found by the object names given to them in the constructor.
    sira << kargocombo_ << aciklamagir_ << findChild<QPushButton*>(QStringLiteral("Button1"))
         << findChild<QPushButton*>(QStringLiteral("Button2"));
    // Chains each widget to the next one, giving the order delivery buttons, cargo-type buttons,
    // combo, message, Evet, Hayır.
    for (qsizetype i = 1; i < sira.size(); ++i)
        setTabOrder(sira[i - 1], sira[i]);
    // The choosing starts at the top left.
    if (QAbstractButton* b = teslim_->checkedButton())
        b->setFocus();
    else
        sira.first()->setFocus();
}

void TONAYSIP::boxkargoClick() {
    uyarikargo_->clear();
    try {
        // The checkedButton test is there because checkedId() gives -1 when nothing is checked.
        if (kargoTur_->checkedButton()) KargolariAl(kargoTur_->checkedId());
    } catch (...) {
        showDefaultError(std::current_exception());
    }
}

void TONAYSIP::KargolariAl(int gn) {
    // Uses the main connection itself rather than a clone, and closes it afterwards.
    if (!Baglan(bagc_, true)) return;
    {
        TServerMethods1Client proxy(&bagc_);
        auto t = proxy.KargolarVer(gn);
        // When the server returns no table, kargo_ keeps its earlier rows, and the combo is
        // refilled from those rows.
        if (t) kargo_.load(std::move(*t));
    }
    bagc_.close();
    // Blocks the combo's signals so that clearing and refilling it does not run kargocomboChange
    // partway through the fill.
    QSignalBlocker engel(kargocombo_);
    kargocombo_->clear();
    // The blank first entry means "no company chosen". Button1Click accepts only an index above 0.
    kargocombo_->addItem(QStringLiteral(" "));
    if (kargo_.isOpen() && kargo_.fieldIndex(u"ADI") >= 0)
        for (kargo_.first(); !kargo_.eof(); kargo_.next())
            kargocombo_->addItem(kargo_.fieldByName(u"ADI").asString());
    kargocombo_->setCurrentIndex(0);
    engel.unblock();
    // A count of 2 means the blank entry plus exactly one company. That company is selected at
    // once and its warning is shown.
    if (kargocombo_->count() == 2) {
        kargocombo_->setCurrentIndex(1);
        kargocomboChange();
    }
}

void TONAYSIP::kargocomboChange() {
    try {
        // The row is found by the combo text. The blank entry, or a name that is not in kargo_,
        // clears the warning.
        if (kargo_.isOpen() && kargo_.locate(u"ADI", kargocombo_->currentText()))
            uyarikargo_->setText(kargo_.fieldByName(u"UYARI").asString());
        else
            uyarikargo_->clear();
    } catch (...) {
        // Any failure while looking up the row also clears the warning.
        uyarikargo_->clear();
    }
}

void TONAYSIP::Button1Click() {
    auto uyar = [this](const QString& m) {
        MesajVer(m, MesajTipi::Uyari, QMessageBox::Ok, 0, QMessageBox::Ok, this);
    };
    if (!teslim_->checkedButton()) {
        uyar(QStringLiteral("Lütfen Teslim Durumu Seçiniz !"));
        return;
    }
    if (!kargoTur_->checkedButton()) {
        uyar(QStringLiteral("Lütfen Kargo Türünü Seçiniz !"));
        return;
    }
    // All three conditions must hold, so a blank entry or a name that kargo_ cannot find falls
    // through to the warning below.
    if (kargocombo_->currentIndex() > 0 && kargo_.isOpen() &&
        kargo_.locate(u"ADI", kargocombo_->currentText())) {
        // KN takes the SIRANO of the located company row, while td and kt take the ids of the
        // checked buttons.
        KN = kargo_.fieldByName(u"SIRANO").asInteger();
        td = teslim_->checkedId();
        kt = kargoTur_->checkedId();
        accept();
        return;
    }
    // Reached when no company is chosen or its name cannot be found. Focus moves to the combo so
    // the user can pick one.
    uyar(QStringLiteral("Lütfen Kargo  Seçiniz !"));
    kargocombo_->setFocus();
}
