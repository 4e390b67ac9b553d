#include "girisform.h"

#include "ayardosyasi.h"

#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/simgeler.h"
#include "common/utils.h"
#include "files/formistekyeni.h"
#include "platform/os/os.h"
#include "platform/widgets/busyanimation.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kEtiketZemini(28, 65, 113);
constexpr int kProgramSurumu = 5;

// Boxes that show and hold what is typed as capitals.
void buyukHarfli(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString u = t.toUpper();
        if (u != t) {
            const int pos = e->cursorPosition();
            e->setText(u);
            e->setCursorPosition(pos);
        }
    });
}

QLabel* etiket(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, kEtiketZemini);
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    l->setMinimumHeight(24);
    return l;
}

} // namespace

QString DisIpAl(const QString& adres, int sinirMs) {
    // Each attempt: 15 s to connect and 1.5 s for the answer in the old client; the transfer
    // time-out here covers both. The whole lookup gives up after sinirMs.
    QDeadlineTimer sinir(sinirMs);
    QNetworkAccessManager nam;
    while (!sinir.hasExpired()) {
        QNetworkRequest req{QUrl(adres)};
        req.setTransferTimeout(int(std::min<qint64>(15000, std::max<qint64>(1, sinir.remainingTime()))));
        req.setRawHeader("Connection", "close");
        const WebTrust guven = AdresGuveni(req.url());
        applyTrust(req, guven);
        std::unique_ptr<QNetworkReply> reply(nam.get(req));
        watchTrust(reply.get(), guven);
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // An echo whose certificate is not the trusted one is not asked again.
        if (!trustError(reply.get(), guven).isEmpty()) break;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status == 200) {
            const QString ip = QString::fromUtf8(reply->readAll()).trimmed();
            if (!ip.isEmpty()) return ip;
        }
        if (sinir.remainingTime() < 1000) break;
        QThread::msleep(1000);
    }
    return {};
}

Tgirisform::Tgirisform(Connection& bagim, TSonucBilgisi& bilgim, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , bagim_(bagim)
    , Bilgim_(bilgim)
    , canli_(std::make_shared<bool>(true)) {
    setObjectName(QStringLiteral("girisform"));
    setWindowTitle(QStringLiteral("Giriş"));
    setFixedSize(368, 550);
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);

    auto* dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(24, 130, 24, 16);
    dikey->setSpacing(6);

    hatirla_ = new QCheckBox(QStringLiteral("Beni hatırla"), this);
    hatirla_->setObjectName(QStringLiteral("benihatirla"));
    hatirla_->setChecked(true);
    // White caption on the dialog's navy, but a white box with a dark check mark: the mark
    // takes the text colour, and white on white could not be seen.
    QPalette hp = hatirla_->palette();
    hp.setColor(QPalette::WindowText, Qt::white);
    hp.setColor(QPalette::Base, Qt::white);
    hp.setColor(QPalette::Text, QColor(28, 65, 113));
    hatirla_->setPalette(hp);
    dikey->addWidget(hatirla_);

    auto* kEtiket = etiket(QStringLiteral(" Kullanıcı Adı:"), this);
    kullanici_ = new QLineEdit(this);
    kullanici_->setObjectName(QStringLiteral("kullaniciadi"));
    kullanici_->setAccessibleName(QStringLiteral("Kullanıcı Adı"));
    kEtiket->setBuddy(kullanici_);
    auto* sEtiket = etiket(QStringLiteral(" Şifre:"), this);
    sifre_ = new QLineEdit(this);
    sifre_->setObjectName(QStringLiteral("sifre"));
    sifre_->setAccessibleName(QStringLiteral("Şifre"));
    sifre_->setEchoMode(QLineEdit::Password);
    // An asterisk for each character, whatever the desktop style would draw.
    sifre_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    sEtiket->setBuddy(sifre_);
    for (auto* e : {kullanici_, sifre_}) {
        e->setMinimumHeight(28);
        buyukHarfli(e);
        e->installEventFilter(this);
    }
    dikey->addWidget(kEtiket);
    dikey->addWidget(kullanici_);
    dikey->addSpacing(4);
    dikey->addWidget(sEtiket);
    dikey->addWidget(sifre_);
    dikey->addSpacing(10);

    auto* dugmeler = new QHBoxLayout;
    giris_ = new QPushButton(QStringLiteral("Giriş"), this);
    giris_->setObjectName(QStringLiteral("giris"));
    vazgec_ = new QPushButton(QStringLiteral("Vazgeç"), this);
    vazgec_->setObjectName(QStringLiteral("vazgec"));
    mesgul_ = new BusyAnimation(this);
    mesgul_->setObjectName(QStringLiteral("girisgif"));
    mesgul_->hide();
    for (auto* b : {giris_, vazgec_})
        b->setMinimumHeight(34);
    dugmeler->addWidget(giris_, 1);
    dugmeler->addWidget(mesgul_);
    dugmeler->addWidget(vazgec_, 1);
    dikey->addLayout(dugmeler);
    dikey->addStretch(1);

    adres_ = new QLabel(deployment().addressLabel, this);
    adres_->setObjectName(QStringLiteral("adres"));
    adres_->setAlignment(Qt::AlignCenter);
    adres_->setWordWrap(true);
    adres_->setStyleSheet(QStringLiteral("color: white; font-weight: normal; font-size: 11px;"));
    dikey->addWidget(adres_);

    connect(giris_, &QPushButton::clicked, this, &Tgirisform::GirisClick);
    // "Vazgeç" ends the program, also while a login step is running.
    connect(vazgec_, &QPushButton::clicked, this, [this] {
        os::endProcess(0);
        QDialog::reject();
    });

    // Enter in the boxes has its own meaning (below); elsewhere it presses "Giriş".
    DugmeYollari(*this, giris_);
    idsi_ = BilgisayarIdAl();
    BeniHatirlaYukle();
    // The typing starts in the user name box.
    kullanici_->setFocus();
}

Tgirisform::~Tgirisform() {
    *canli_ = false;
}

QString Tgirisform::ayarDosyasi() {
    return YerelKlasorAl() + QStringLiteral("/ayar.ini");
}

void Tgirisform::BeniHatirlaYukle() {
    const BeniHatirla a = AyarOku(ayarDosyasi());
    if (!a.dosyaVar) return;
    hatirla_->setChecked(a.hatirla);
    if (hatirla_->isChecked()) {
        kullanici_->setText(a.isim);
        sifre_->setText(a.sifre);
    }
}

void Tgirisform::BeniHatirlaKaydet() {
    // Name and password are stored even unchecked; they are just not filled in next time.
    AyarYaz(ayarDosyasi(), kullanici_->text(), sifre_->text(), hatirla_->isChecked());
}

void Tgirisform::BosAlanUyarisi(QLineEdit* kutu, const QString& mesaj) {
    os::playSound(os::Sound::Hand);
    UyariKutusu(mesaj, this);
    kutu->selectAll();
    kutu->setFocus();
}

bool Tgirisform::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == kullanici_) {
                if (kullanici_->text().trimmed().isEmpty()) {
                    BosAlanUyarisi(kullanici_, QStringLiteral("Lütfen kullanıcı adını giriniz !"));
                } else {
                    sifre_->selectAll();
                    sifre_->setFocus();
                }
                return true;
            }
            if (o == sifre_) {
                if (sifre_->text().trimmed().isEmpty())
                    BosAlanUyarisi(sifre_, QStringLiteral("Lütfen kullanıcı şifresini giriniz !"));
                else if (giris_->isEnabled())
                    GirisClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tgirisform::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(20, 48, 86));
    g.setColorAt(0.55, QColor(36, 82, 140));
    g.setColorAt(1, QColor(122, 24, 28));
    p.fillRect(rect(), g);
    p.drawPixmap(QPoint((width() - 300) / 2, 30), Logo(300, 76));
}

void Tgirisform::reject() {
    // Closing the dialog any other way than with a complete login ends the program.
    os::endProcess(0);
    QDialog::reject();
}

void Tgirisform::girisiAc() {
    giris_->setEnabled(true);
}

void Tgirisform::GirisClick() {
    giris_->setText(QStringLiteral("Bağlanıyor..."));
    giris_->setEnabled(false);
    mesgul_->showAndStart();
    auto ip = std::make_shared<QString>();
    const QString adres = deployment().ipEchoUrl;
    auto canli = canli_;
    Async([ip, adres] { *ip = DisIpAl(adres); }).Await([this, ip, canli] {
        if (!*canli) return;
        giris_->setText(QStringLiteral("Giriş!"));
        mesgul_->hideAndStop();
        Devamet(*ip);
    });
}

void Tgirisform::Devamet(const QString& i) {
    if (i.trimmed().isEmpty()) {
        MesajVer(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"), MesajTipi::Hata,
                 QMessageBox::Ok, 0, QMessageBox::Ok, this);
        girisiAc();
        return;
    }
    Bilgim_.SetDisip(i);
    bagim_.params()[QLatin1String(Connection::kHostName)] = sunucuadi;
    // The typed name and password go with every connection opened from now on: the server
    // checks them at the hello and answers the account's password only when they match.
    bagim_.params()[QLatin1String(Connection::kIdentity)] = idsi_;
    bagim_.params()[QLatin1String(Connection::kAuthUser)] = kullanici_->text();
    bagim_.params()[QLatin1String(Connection::kAuthPassword)] = sifre_->text();
    mesgul_->showAndStart();
    auto dogrusonuc = std::make_shared<bool>(false);
    auto canli = canli_;
    // The step touches only the main window's connection and record, which outlive this dialog.
    Async([dogrusonuc, &bagim = bagim_, &bilgim = Bilgim_, idsi = idsi_] {
        *dogrusonuc = OturumAc(bagim, bilgim, idsi);
    }).Await([this, dogrusonuc, canli] {
        if (!*canli) return;
        mesgul_->hideAndStop();
        if (!*dogrusonuc) {
            MesajVer(QStringLiteral("Bağlantı Kurulamadı !"), MesajTipi::Hata, QMessageBox::Ok, 0,
                     QMessageBox::Ok, this);
            girisiAc();
            kullanici_->selectAll();
            kullanici_->setFocus();
            return;
        }
        if (Bilgim_.Version() != kProgramSurumu) {
            // The update window ends the process in every case.
            if (guncelleme_) guncelleme_(Bilgim_.Version(), bagim_);
            QDialog::reject();
            return;
        }
        if (!Bilgim_.Varmi()) {
            Tformistekyeni form(this);
            form.setWindowTitle(QStringLiteral("Kolvera B2B İstek Formu"));
            form.Ac(siteadresi + QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=") + idsi_);
            form.exec();
            os::endProcess(0);
            QDialog::reject();
            return;
        }
        const bool eslesti = kullanici_->text() == Bilgim_.ADI() && sifre_->text() == Bilgim_.SIFRE();
        if (eslesti) {
            BeniHatirlaKaydet();
            if (Bilgim_.AKTIF() == 1) {
                const int tip = Bilgim_.MusteriTipi();
                if (tip == 1 || tip == 2) {
                    if (!konsol_ || !konsol_(bagim_, Bilgim_)) {
                        os::endProcess(0);
                        QDialog::reject();
                        return;
                    }
                }
                accept();
                return;
            }
        }
        MesajVer(QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"), MesajTipi::Uyari,
                 QMessageBox::Ok, 0, QMessageBox::Ok, this);
        girisiAc();
        kullanici_->selectAll();
        kullanici_->setFocus();
    });
}

bool OturumAc(Connection& bagim, TSonucBilgisi& bilgim, const QString& idsi, const QString& ipAdresi) {
    // The address the dialog's own lookup found; the server's record does not carry it.
    const QString ilkDisip = bilgim.Disip();
    auto klon = bagim.clone();
    if (!Baglan(*klon, false)) return false;
    try {
        TServerMethods1Client proxy(klon.get());
        auto kayit = proxy.BuyukGetir(idsi);
        if (!kayit) return false;
        bilgim.Kopyala(*kayit);
    } catch (...) {
        const QString mesaj = errorMessage(std::current_exception());
        RunOnUi([&] {
            DuzMesajKutusu(QMessageBox::Information, QCoreApplication::applicationName(), mesaj, nullptr);
        });
        return false;
    }
    klon->close();
    // This computer's own identity replaces whatever the server stored.
    bilgim.SetBilgiSayarAdi(BilgisayarAdiAl());
    bilgim.SetBilgisayarKullanici(KullaniciAdiAl());
    bilgim.SetIcip(YerelIpAl());
    bilgim.SetBILGISAYARID(BilgisayarIdAl());
    // A second lookup that fails keeps the first one's address: a correct login goes on.
    const QString disip = DisIpAl(ipAdresi.isEmpty() ? deployment().ipEchoUrl : ipAdresi);
    bilgim.SetDisip(disip.trimmed().isEmpty() ? ilkDisip : disip);
    return true;
}
