#include "bakiyedialoglari.h"

#include "common/utils.h"
#include "platform/dataset/numberformat.h"
#include "platform/widgets/moneybox.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

const QString kTlBicimi = QStringLiteral(",0.00 TL;-,0.00 TL");
const QString kSonucBicimi = QStringLiteral("#,###,##00.00");

QLabel* deger(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A box's text as a number: the currency sign and blanks are not part of it.
double kutuDegeri(const MoneyBox* kutu, double enAz, double enCok) {
    QString metin = kutu->text().trimmed();
    if (metin.endsWith(QStringLiteral("TL"))) metin.chop(2);
    bool ok = false;
    const double v = parseLocaleFloat(metin.trimmed(), QLocale(), &ok);
    return ok ? std::clamp(v, enAz, enCok) : 0.0;
}

} // namespace

double NetHesapla(double fiyat, double oran) {
    return oran > 0 ? fiyat - oran * fiyat / 100 : fiyat;
}

// --- Tbakiyedegistir --------------------------------------------------------------------------

Tbakiyedegistir::Tbakiyedegistir(QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("bakiyedegistir"));
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    auto* form = new QFormLayout(this);
    barkod = deger(this);
    aciklama = deger(this);
    finishkod = deger(this);
    marka = deger(this);
    model = deger(this);
    alinan = deger(this);
    teslimEdilen = deger(this);
    elimizde = deger(this);
    eskiBakiye = deger(this);
    form->addRow(QStringLiteral("Barkod:"), barkod);
    form->addRow(QStringLiteral("Açıklama:"), aciklama);
    form->addRow(QStringLiteral("Finish Kod:"), finishkod);
    form->addRow(QStringLiteral("Marka:"), marka);
    form->addRow(QStringLiteral("Model:"), model);
    form->addRow(QStringLiteral("Alınan sipariş:"), alinan);
    form->addRow(QStringLiteral("Teslim Edilen:"), teslimEdilen);
    form->addRow(QStringLiteral("Elimizde:"), elimizde);
    form->addRow(QStringLiteral("Eski bakiye:"), eskiBakiye);
    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setRange(1, 1000);
    adet->setValue(1);
    adet->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    adet->installEventFilter(this);
    adet->findChild<QLineEdit*>()->installEventFilter(this);
    form->addRow(QStringLiteral("Yeni bakiye:"), adet);
    auto* dugmeler = new QDialogButtonBox(this);
    auto* degistir = dugmeler->addButton(QStringLiteral("Değiştir"), QDialogButtonBox::AcceptRole);
    dugmeler->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    form->addRow(dugmeler);
    // Enter in the spin box has its own rule (below).
    DugmeYollari(*this, degistir);
    connect(dugmeler, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(dugmeler, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int Tbakiyedegistir::yeniBakiye() const {
    bool ok = false;
    const int v = adet->text().trimmed().toInt(&ok);
    return ok ? v : 1;
}

bool Tbakiyedegistir::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent*>(e)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            // Enter closes with OK only for a balance above 0; a 0 keeps the dialog open.
            if (yeniBakiye() > 0) {
                adet->interpretText();
                accept();
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// --- Tfiyatdegistir ---------------------------------------------------------------------------

Tfiyatdegistir::Tfiyatdegistir(QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("fiyatdegistir"));
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setSizeGripEnabled(true);
    auto* form = new QFormLayout(this);
    _fiyat = new MoneyBox(this);
    _fiyat->setObjectName(QStringLiteral("_fiyat"));
    _iskonto = new MoneyBox(this);
    _iskonto->setObjectName(QStringLiteral("_iskonto"));
    _iskonto->setRange(0, 100);
    for (MoneyBox* k : {_fiyat, _iskonto}) {
        k->setDisplayFormat(kTlBicimi);
        k->setEditable(true);
        k->installEventFilter(this);
    }
    LBLNET = new QLabel(QStringLiteral("Net Fiyat:"), this);
    LBLNET->setObjectName(QStringLiteral("LBLNET"));
    LABELKDV = new QLabel(QStringLiteral("Net Fiyat:"), this);
    LABELKDV->setObjectName(QStringLiteral("LABELKDV"));
    form->addRow(QStringLiteral("Fiyat:"), _fiyat);
    form->addRow(QStringLiteral("İndirim Oranı %:"), _iskonto);
    form->addRow(QStringLiteral("Net Fiyat:"), LBLNET);
    form->addRow(QStringLiteral("KDV Dahil Fiyat:"), LABELKDV);
    auto* dugmeler = new QDialogButtonBox(this);
    auto* degistir = dugmeler->addButton(QStringLiteral("Değiştir"), QDialogButtonBox::AcceptRole);
    dugmeler->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    form->addRow(dugmeler);
    DugmeYollari(*this, degistir);
    connect(dugmeler, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(dugmeler, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

double Tfiyatdegistir::fiyat() const {
    return kutuDegeri(_fiyat, -1e300, 1e300);
}

double Tfiyatdegistir::iskonto() const {
    return kutuDegeri(_iskonto, 0, 100);
}

void Tfiyatdegistir::NetHesapla() {
    const double net = ::NetHesapla(fiyat(), iskonto());
    LBLNET->setText(formatFloat(kSonucBicimi, net));
    LABELKDV->setText(formatFloat(kSonucBicimi, net * 1.2));
}

bool Tfiyatdegistir::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyRelease && (o == _fiyat || o == _iskonto)) NetHesapla();
    return QDialog::eventFilter(o, e);
}
