/*
 * A form through which a customer sends a password-change request. The constructor lays out
 * fourteen line edits in a two-section grid. It fills the user and company names from the passed
 * TSonucBilgisi and the address and tax fields from the server through CariBilgisiDoldur, keyed by
 * the computer id. Gönder runs BilgiKontrol, then SifreIstegiGonder, which sends every field
 * through MailGonserCari and emits istekGonderildi. Each server call closes the dialog's own
 * connection clone first and closes it again afterwards, also when the call raises.
 */
#include "kullanicikayit.h"

#include "common/utils.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "session/baglantiu.h"
#include "session/mobilstokunit.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tkullanicikayit::Tkullanicikayit(QWidget* AOwner, const Connection& _c, const TSonucBilgisi& _b)
    : QDialog(AOwner)
    , con_(_c.clone()) {
    setObjectName(QStringLiteral("kullanicikayit"));
    setFixedSize(705, 514);

    // The object names given here are the ones alan looks the boxes up by.
    auto yeniKutu = [this](const char* ad) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(ad));
        return e;
    };
    firmaadi_ = yeniKutu("firmaadi");
    adres1_ = yeniKutu("adres1");
    adres2_ = yeniKutu("adres2");
    ilce_ = yeniKutu("ilce");
    sehir_ = yeniKutu("sehir");
    telefon_ = yeniKutu("telefon");
    fax_ = yeniKutu("fax");
    vd_ = yeniKutu("vd");
    vn_ = yeniKutu("vn");
    yetkili_ = yeniKutu("yetkili");
    kullaniciadi_ = yeniKutu("kullaniciadi");
    sifre_ = yeniKutu("sifre");
    mail_ = yeniKutu("mail");
    kargoambar_ = yeniKutu("kargoambar");

    lblid_ = new QLabel(this);
    lblid_->setObjectName(QStringLiteral("lblid"));
    lblid_->setAlignment(Qt::AlignCenter);
    lblid_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblid_->setFrameShape(QFrame::StyledPanel);

    auto* dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(16, 12, 16, 12);
    dikey->setSpacing(6);
    dikey->addWidget(lblid_);

    auto baslik = [this](const QString& metin) {
        auto* l = new QLabel(metin, this);
        QFont f = l->font();
        f.setBold(true);
        f.setPixelSize(15);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    auto* izgara = new QGridLayout;
    izgara->setHorizontalSpacing(8);
    izgara->setVerticalSpacing(6);
    izgara->setColumnStretch(1, 1);
    izgara->setColumnStretch(2, 1);
    // The next free grid row, advanced by satir and by each section caption.
    int r = 0;
    // A row of two boxes has one caption; each box says which half it is.
    const std::pair<QLineEdit*, const char*> ciftler[] = {{ilce_, "İlçe"},        {sehir_, "Şehir"},
                                                          {telefon_, "Telefon"},  {fax_, "Fax"},
                                                          {vd_, "Vergi Dairesi"}, {vn_, "Vergi No"}};
    // A row label is the buddy of the left box only, so each box of a pair carries its own
    // accessible name.
    for (const auto& [kutu, adi] : ciftler)
        kutu->setAccessibleName(QString::fromUtf8(adi));
    // A row with one box spans columns 1 and 2; the label's buddy, and so its mnemonic, is the
    // left box.
    auto satir = [&](const QString& etiket, QLineEdit* sol, QLineEdit* sag = nullptr) {
        auto* l = new QLabel(etiket, this);
        l->setBuddy(sol);
        izgara->addWidget(l, r, 0, Qt::AlignRight | Qt::AlignVCenter);
        if (sag) {
            izgara->addWidget(sol, r, 1);
            izgara->addWidget(sag, r, 2);
        } else {
            izgara->addWidget(sol, r, 1, 1, 2);
        }
        ++r;
    };
    izgara->addWidget(baslik(QStringLiteral("Firma Bilgileri")), r++, 0, 1, 3);
    satir(QStringLiteral("Firma Adı:"), firmaadi_);
    satir(QStringLiteral("Adres:"), adres1_);
    satir(QStringLiteral("Adres2:"), adres2_);
    satir(QStringLiteral("İlçe/Şehir:"), ilce_, sehir_);
    satir(QStringLiteral("Telefon/Fax:"), telefon_, fax_);
    satir(QStringLiteral("Vergi Dairesi / No:"), vd_, vn_);
    satir(QStringLiteral("Yetkili:"), yetkili_);
    izgara->addWidget(baslik(QStringLiteral("Kullanıcı Bilgileri")), r++, 0, 1, 3);
    satir(QStringLiteral("Kullanıcı Adı:"), kullaniciadi_);
    satir(QStringLiteral("Şifre:"), sifre_);
    satir(QStringLiteral("Mail:"), mail_);
    satir(QStringLiteral("Kargo Ambar:"), kargoambar_);
    dikey->addLayout(izgara);
    dikey->addStretch(1);

    auto* Button2 = new QPushButton(QStringLiteral("Gönder"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* dugmeler = new QHBoxLayout;
    for (auto* b : {Button2, Button1})
        b->setMinimumSize(110, 32);
    DugmeYollari(*this, Button2);
    dugmeler->addWidget(Button2);
    dugmeler->addStretch(1);
    dugmeler->addWidget(Button1);
    dikey->addLayout(dugmeler);
    connect(Button2, &QPushButton::clicked, this, &Tkullanicikayit::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    // Ac
    _idsi = BilgisayarIdAl();
    // The id must be set before CariBilgisiDoldur, which sends it to the server as the key.
    lblid_->setText(QStringLiteral("Bilgisayar ID: ") + _idsi);
    kullaniciadi_->setText(_b.ADI());
    firmaadi_->setText(_b.CariAdi());
    // A server error raised here leaves the constructor, since CariBilgisiDoldur raises it again
    // after closing the connection.
    CariBilgisiDoldur();
    setWindowTitle(QStringLiteral("Şifre Değiştirme İsteği"));
    // Centres the dialog over the owner's top-level window.
    if (AOwner) move(AOwner->window()->geometry().center() - rect().center());
}

Tkullanicikayit::~Tkullanicikayit() = default;

// Looks a box up by its object name, for example "mail"; null for an unknown name.
QLineEdit* Tkullanicikayit::alan(const QString& ad) const {
    return findChild<QLineEdit*>(ad);
}

void Tkullanicikayit::CariBilgisiDoldur() {
    // Closed first so that Baglan starts from a closed connection. If Baglan fails, the boxes keep
    // what they already hold.
    con_->close();
    if (!Baglan(*con_, true)) return;
    std::unique_ptr<TMobilCariBilgisi> cari;
    try {
        TServerMethods1Client proxy(con_.get());
        cari = proxy.MobilCariBilgisiGetir(0, _idsi);
    } catch (...) {
        con_->close();
        throw;
    }
    con_->close();
    // With no answer, the server-filled boxes stay empty, and the two names from the passed
    // information remain.
    if (!cari) return;
    adres1_->setText(cari->ADRES1());
    adres2_->setText(cari->ADRES2());
    ilce_->setText(cari->ILCE());
    sehir_->setText(cari->SEHIR());
    telefon_->setText(cari->TEL1());
    fax_->setText(cari->FAX1());
    vd_->setText(cari->VERGIDAIRESI());
    vn_->setText(cari->VERGINO());
}

// Checked in list order. Text of spaces only counts as empty. The first empty box gets the
// selection, the focus and its warning, and the check stops there. Adres2, Fax, the two tax boxes
// and Kargo Ambar are optional.
bool Tkullanicikayit::BilgiKontrol() {
    const std::pair<QLineEdit*, const char*> zorunlu[] = {
        {firmaadi_, "Firma Adı boş olamaz !"},
        {adres1_, "Adres boş olamaz !"},
        {ilce_, "İlçe Adı boş olamaz !"},
        {sehir_, "Şehir Adı boş olamaz !"},
        {telefon_, "Telefon  boş olamaz !"},
        {yetkili_, "Yetkili  boş olamaz !"},
        {kullaniciadi_, "Kullanıcı  boş olamaz !"},
        {sifre_, "Şifre  boş olamaz !"},
        {mail_, "Mail  boş olamaz !"},
    };
    for (const auto& [kutu, mesaj] : zorunlu) {
        if (!kutu->text().trimmed().isEmpty()) continue;
        kutu->selectAll();
        kutu->setFocus();
        MesajVer(QString::fromUtf8(mesaj), MesajTipi::Uyari, QMessageBox::Ok, 0, QMessageBox::Ok, this);
        return false;
    }
    return true;
}

void Tkullanicikayit::SifreIstegiGonder() {
    con_->close();
    // If no connection can be made, nothing is sent, nothing is emitted and no message is shown.
    if (!Baglan(*con_, true)) return;
    try {
        TServerMethods1Client proxy(con_.get());
        proxy.MailGonserCari(_idsi, QStringLiteral("Şifre Değiştirme İsteği"), firmaadi_->text(),
                             adres1_->text(), adres2_->text(), ilce_->text(), sehir_->text(),
                             telefon_->text(), fax_->text(), vd_->text(), vn_->text(), yetkili_->text(),
                             kullaniciadi_->text(), sifre_->text(), mail_->text(), kargoambar_->text());
    } catch (...) {
        con_->close();
        throw;
    }
    con_->close();
    // The signal goes out before the confirmation box, while that box is still to be shown.
    emit istekGonderildi();
    MesajVer(QStringLiteral("İsteğiniz Gönderildi!"), MesajTipi::Bilgi, QMessageBox::Ok, 0, QMessageBox::Ok,
             this);
}

void Tkullanicikayit::Button2Click() {
    // A failed check has already shown its warning and focused the box.
    if (!BilgiKontrol()) return;
    // Errors of the server call go to the program's error report; the window stays as it is.
    try {
        SifreIstegiGonder();
    } catch (...) {
        showDefaultError(std::current_exception());
    }
}
