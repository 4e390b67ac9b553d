/*
 * Collects a subject and a body, checks that both are filled and sends them with the customer's
 * company data on a worker. Button2Click takes a copy of both texts and turns the body into one
 * comma-joined line with Satirlar and VirgulluMetin. It then hands the shared connection to
 * MailGonder through Async, and the Await callback reports the outcome, re-enables the button and
 * emits gonderimBitti. gonderiliyor_ and the disabled send button block a second send while one is
 * running, and through Button1Click they also block closing.
 */
#include "mailform.h"

#include "common/utils.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "session/baglantiu.h"
#include "session/mobilstokunit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Thrown on the worker when the connection could not be opened (Baglan has said so already).
struct BaglantiYok {};

// True when the line holds any character at or below U+0020 (space, tab and other control
// characters), a comma or a double quote. For example "a b" needs quotes and "ab" does not; an
// empty line does not either.
bool TirnakGerekir(const QString& satir) {
    for (const QChar ch : satir)
        if (ch.unicode() <= 0x20 || ch == QLatin1Char(',') || ch == QLatin1Char('"')) return true;
    return false;
}

} // namespace

Tmailform::Tmailform(QWidget* AOwner, const Connection& _c, const TSonucBilgisi& _b)
    : QDialog(AOwner)
    , con_(_c.clone())
    , baslik_(new QLineEdit(this))
    , konu_(new QPlainTextEdit(this))
    , Button2_(new QPushButton(QStringLiteral("Gönder"), this))
    , Button1_(new QPushButton(QStringLiteral("Kapat"), this)) {
    Q_UNUSED(_b); // the server finds the customer by the computer's identity
    setObjectName(QStringLiteral("mailform"));
    setWindowTitle(QStringLiteral("Mail Gönder"));
    setFixedSize(671, 451);

    baslik_->setObjectName(QStringLiteral("baslik"));
    baslik_->setFixedWidth(560);
    konu_->setObjectName(QStringLiteral("konu"));
    konu_->setFixedSize(560, 324);
    konu_->setLineWrapMode(QPlainTextEdit::NoWrap);
    konu_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button2_->setObjectName(QStringLiteral("Button2"));
    Button1_->setObjectName(QStringLiteral("Button1"));
    for (auto* b : {Button2_, Button1_})
        b->setMinimumSize(110, 32);
    // Tab goes on to the buttons; Enter in the message starts a new line.
    konu_->setTabChangesFocus(true);
    DugmeYollari(*this, Button2_);

    auto* izgara = new QGridLayout;
    izgara->setHorizontalSpacing(10);
    izgara->setVerticalSpacing(10);
    auto* konuEtiketi = new QLabel(QStringLiteral("Konu:"), this);
    konuEtiketi->setBuddy(baslik_);
    auto* mailEtiketi = new QLabel(QStringLiteral("Mail:"), this);
    mailEtiketi->setBuddy(konu_);
    izgara->addWidget(konuEtiketi, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    izgara->addWidget(baslik_, 0, 1, Qt::AlignLeft);
    izgara->addWidget(mailEtiketi, 1, 0, Qt::AlignRight | Qt::AlignTop);
    izgara->addWidget(konu_, 1, 1, Qt::AlignLeft);

    auto* dugmeler = new QHBoxLayout;
    dugmeler->addWidget(Button2_);
    dugmeler->addStretch(1);
    dugmeler->addWidget(Button1_);

    auto* dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(20, 20, 20, 16);
    dikey->addLayout(izgara);
    dikey->addStretch(1);
    dikey->addLayout(dugmeler);

    connect(Button2_, &QPushButton::clicked, this, &Tmailform::Button2Click);
    connect(Button1_, &QPushButton::clicked, this, &Tmailform::Button1Click);
    baslik_->setFocus();
    // Centred on the main window.
    if (AOwner) move(AOwner->window()->geometry().center() - rect().center());
}

Tmailform::~Tmailform() = default;

// An empty text gives no lines. "a\nb\n" splits into "a", "b", "" and the final empty entry is
// dropped, giving two lines. "\n" gives "", "" and becomes a single empty line, because the size
// check keeps at least one entry.
QStringList Tmailform::Satirlar(const QString& metin) {
    if (metin.isEmpty()) return {};
    QStringList satirlar = metin.split(QLatin1Char('\n'));
    if (satirlar.size() > 1 && satirlar.last().isEmpty()) satirlar.removeLast();
    return satirlar;
}

// Example: "a b" and "c" give "a b" in quotes followed by ",c". A single empty line gives two
// double quotes. An empty line among others is not quoted, so "a" and "" give "a,". An empty list
// joins to an empty string.
QString Tmailform::VirgulluMetin(const QStringList& satirlar) {
    if (satirlar.size() == 1 && satirlar.first().isEmpty()) return QStringLiteral("\"\"");
    QStringList parcalar;
    parcalar.reserve(satirlar.size());
    for (const QString& s : satirlar) {
        if (TirnakGerekir(s)) {
            QString t = s;
            t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parcalar << QLatin1Char('"') + t + QLatin1Char('"');
        } else {
            parcalar << s;
        }
    }
    return parcalar.join(QLatin1Char(','));
}

// Whitespace-only fields count as empty. Only the first empty field is selected, focused and
// warned about, so one click shows at most one message.
bool Tmailform::AlanKontrol() {
    if (baslik_->text().trimmed().isEmpty()) {
        baslik_->selectAll();
        baslik_->setFocus();
        MesajVer(QStringLiteral("Lütfen Başlık Giriniz !"), MesajTipi::Uyari, QMessageBox::Ok, 0,
                 QMessageBox::Ok, this);
        return false;
    }
    if (konu_->toPlainText().trimmed().isEmpty()) {
        konu_->selectAll();
        konu_->setFocus();
        MesajVer(QStringLiteral("Lütfen Konu Giriniz !"), MesajTipi::Uyari, QMessageBox::Ok, 0,
                 QMessageBox::Ok, this);
        return false;
    }
    return true;
}

// If Baglan fails, nothing was opened, so the throw comes before the try and close is skipped.
// Once connected, the catch-all closes the connection and rethrows, so the connection is closed on
// every path. The customer record is looked up by this computer's identity, and a null reply is
// turned into an error.
void Tmailform::MailGonder(Connection& con, const QString& baslik, const QString& konu) {
    if (!Baglan(con, true)) throw BaglantiYok{};
    try {
        TServerMethods1Client proxy(&con);
        const std::unique_ptr<TMobilCariBilgisi> cari = proxy.MobilCariBilgisiGetir(0, BilgisayarIdAl());
        if (!cari) throw std::runtime_error("Sunucu cari bilgisini vermedi");
        TServerMethods1Client proxy2(&con);
        proxy2.MailGonserCariNormal(BilgisayarIdAl(), baslik, cari->CARIADI(), cari->ADRES1(), cari->ADRES2(),
                                    cari->ILCE(), cari->SEHIR(), cari->TEL1(), cari->FAX1(),
                                    cari->VERGIDAIRESI(), cari->VERGINO(), cari->YETKILI(),
                                    cari->KULLANICIADI(), cari->SIFRE(), cari->MAIL(), QString(), konu);
    } catch (...) {
        con.close();
        throw;
    }
    con.close();
}

void Tmailform::Button2Click() {
    // Refuses a second send while one is in flight, and does nothing when a required field is
    // empty.
    if (gonderiliyor_ || !AlanKontrol()) return;
    Button2_->setEnabled(false);
    gonderiliyor_ = true;
    // The worker gets the texts as they are now and touches no control.
    const QString baslik = baslik_->text();
    // The body is converted here on the calling thread, so the worker only receives finished
    // strings.
    const QString konu = VirgulluMetin(Satirlar(konu_->toPlainText()));
    enum class Sonuc { Tamam, BaglantiYok, Hata };
    // Shared between the worker and the callback. It starts at Hata, so any path that sets nothing
    // reports an error.
    auto sonuc = std::make_shared<Sonuc>(Sonuc::Hata);
    // con_ is captured by value as a shared_ptr, so the connection outlives the window if the
    // window is destroyed while the worker is still running.
    Async([con = con_, baslik, konu, sonuc] {
        try {
            MailGonder(*con, baslik, konu);
            *sonuc = Sonuc::Tamam;
        } catch (const BaglantiYok&) {
            *sonuc = Sonuc::BaglantiYok;
        } catch (...) {
            *sonuc = Sonuc::Hata;
        }
    }).Await([self = QPointer<Tmailform>(this), sonuc] {
        // The window may have been destroyed during the send; in that case there is nothing to
        // report to or reset.
        if (!self) return;
        // BaglantiYok shows no message here, because Baglan has already told the user.
        if (*sonuc == Sonuc::Hata)
            MesajVer(QStringLiteral("Mail Göndermede Hata") + QStringLiteral("\r\n") +
                         QStringLiteral("Lütfen Tekrar Deneyin !"),
                     MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, self);
        else if (*sonuc == Sonuc::Tamam)
            MesajVer(QStringLiteral("Mail Gönderildi !"), MesajTipi::Bilgi, QMessageBox::Ok, 0,
                     QMessageBox::Ok, self);
        // Checked again because the window can be destroyed while the answer to the message is
        // awaited.
        if (!self) return;
        self->gonderiliyor_ = false;
        self->Button2_->setEnabled(true);
        emit self->gonderimBitti();
    });
}

// An enabled send button means no send is running; otherwise the close request is ignored.
void Tmailform::Button1Click() {
    if (Button2_->isEnabled()) QDialog::reject();
}

void Tmailform::reject() {
    // The window's close box and Escape follow "Kapat".
    Button1Click();
}
