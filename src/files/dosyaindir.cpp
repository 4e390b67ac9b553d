/*
 * Downloads the setup program into the local application-data folder, starts it and ends the
 * program. The constructor builds the caption, the progress line and the bar, and fixes the
 * download address. The first showEvent queues GuncellemeIndir on the event loop. GuncellemeIndir
 * streams the reply into a QSaveFile and updates the line and bar from downloadProgress. On finish
 * it checks the trust, then the HTTP status, then the network error; any failure discards the
 * temporary file and goes to Basarisiz, while success commits the file and goes to KurulumBaslat.
 * basladi_ keeps the download to one per window.
 */
#include "dosyaindir.h"

#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "platform/os/os.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Passed to setTransferTimeout, which counts milliseconds: a transfer in which no bytes move for
// 60 seconds is aborted and ends in the error branch of the finish handler.
constexpr int kZamanAsimi = 60000;
// Shown after the server's version in the caption, so _y = 12 reads "Version: 12-5".
constexpr int kProgramSurumu = 5;
} // namespace

Tdosyaindir::Tdosyaindir(QWidget* AOwner, int _y)
    : QDialog(AOwner, Qt::Tool | Qt::WindowTitleHint)
    , sLabel1_(new QLabel(this))
    , bilgi_(new QLabel(this))
    , ProgressBar1_(new QProgressBar(this))
    , nam_(new QNetworkAccessManager(this)) {
    setObjectName(QStringLiteral("dosyaindir"));
    setWindowTitle(QStringLiteral("Dosya İndir"));
    setFixedSize(543, 309);
    auto* dikey = new QVBoxLayout(this);
    sLabel1_->setObjectName(QStringLiteral("sLabel1"));
    sLabel1_->setAlignment(Qt::AlignCenter);
    sLabel1_->setWordWrap(true);
    QFont f = sLabel1_->font();
    f.setPixelSize(27);
    sLabel1_->setFont(f);
    sLabel1_->setStyleSheet(QStringLiteral("color: rgb(28,65,113);"));
    sLabel1_->setText(
        QStringLiteral("Kolvera B2B Programının\r\nYeni versiyonu indirilecektir\r\nLütfen Bekleyiniz...!\r\n"
                       "Version: %1-%2")
            .arg(_y)
            .arg(kProgramSurumu));
    dikey->addWidget(sLabel1_, 1);
    bilgi_->setObjectName(QStringLiteral("bilgi"));
    QFont bf = bilgi_->font();
    bf.setPixelSize(13);
    bf.setBold(true);
    bilgi_->setFont(bf);
    dikey->addWidget(bilgi_);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setFixedHeight(33);
    ProgressBar1_->setTextVisible(false);
    ProgressBar1_->setAccessibleName(QStringLiteral("İndirme"));
    bilgi_->setAccessibleName(QStringLiteral("Bilgi"));
    dikey->addWidget(ProgressBar1_);
    // Built once here; indirmeAdresi answers this same string and GuncellemeIndir requests it.
    adres_ = deployment().webScheme() + deployment().updateHost + QStringLiteral("/exe/KolveraSetup.exe");
}

Tdosyaindir::~Tdosyaindir() = default;

// Falls back to the file-system root when the system names no local folder. The mkpath result is
// not checked; a folder that cannot be made shows up as the QSaveFile open failure in
// GuncellemeIndir.
QString Tdosyaindir::yerelDosya() {
    QString klasor = os::localAppDataFolder();
    if (klasor.isEmpty()) klasor = QDir::rootPath();
    QDir().mkpath(klasor);
    return QDir(klasor).filePath(QStringLiteral("KolveraSetup.exe"));
}

// Two decimals under the user's locale with group separators removed. In an English locale,
// 1048576 of 2097152 bytes gives "Bilgi: %50.00  İndirilen: 1.00/2.00 Mb". Callers pass toplam >
// 0; the download handler skips other values.
QString Tdosyaindir::IlerlemeYazisi(qint64 alinan, qint64 toplam) {
    const QLocale l;
    const double yuzde = double(alinan) / double(toplam) * 100.0;
    auto f = [&](double v) { return l.toString(v, 'f', 2).remove(l.groupSeparator()); };
    return QStringLiteral("Bilgi: %") + f(yuzde) + QStringLiteral("  İndirilen: ") +
           f(double(alinan) / 1024 / 1024) + QLatin1Char('/') + f(double(toplam) / 1024 / 1024) +
           QStringLiteral(" Mb");
}

void Tdosyaindir::showEvent(QShowEvent* e) {
    // singleShot(0) runs after this event returns, so the window is drawn before the request
    // starts. basladi_ is set only inside GuncellemeIndir, so a second call queued by an early
    // re-show stops at its guard.
    QDialog::showEvent(e);
    // The download starts once, when the window first shows.
    if (!basladi_) QTimer::singleShot(0, this, &Tdosyaindir::GuncellemeIndir);
}

void Tdosyaindir::GuncellemeIndir() {
    if (basladi_) return;
    basladi_ = true;
    const QString yol = yerelDosya();
    // Removing the old setup first means a failed download leaves no earlier setup at this path to
    // be taken for the new one.
    if (QFile::exists(yol)) QFile::remove(yol);

    QNetworkRequest req{QUrl(adres_)};
    // Redirects are followed, except ones that go from https down to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(kZamanAsimi);
    req.setRawHeader("Accept",
                     "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
    // Accept-Encoding "gzip, deflate" is what the network layer sends by itself, and then it
    // also unpacks the body; setting the header by hand would leave a packed setup on disk.
    req.setRawHeader("Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
    req.setRawHeader("User-Agent",
                     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/60.0.3112.32 Safari/537.36");
    // The same trust value is applied to the request, watched on the reply, and captured by the
    // finish handler for trustError.
    const WebTrust guven = AdresGuveni(req.url());
    applyTrust(req, guven);
    nam_->setCookieJar(nullptr);
    QNetworkReply* reply = nam_->get(req);
    watchTrust(reply, guven);
    // The body goes to a temporary file beside the target, renamed into place only when whole.
    auto* dosya = new QSaveFile(yol, reply);
    // This returns before any handler is connected, so the aborted reply's finished signal reaches
    // none of them.
    if (!dosya->open(QIODevice::WriteOnly)) {
        reply->abort();
        Basarisiz(QStringLiteral("%1 yazılamıyor: %2").arg(yol, dosya->errorString()));
        return;
    }
    // Each chunk is written as it arrives, so the whole body is never held in memory.
    connect(reply, &QNetworkReply::readyRead, this, [reply, dosya] { dosya->write(reply->readAll()); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 alinan, qint64 toplam) {
        if (toplam <= 0) return; // no length announced: the line and the bar stay as they are
        bilgi_->setText(IlerlemeYazisi(alinan, toplam));
        // QProgressBar takes int; above INT_MAX bytes both values are clamped, and the bar shows
        // full once alinan passes INT_MAX.
        ProgressBar1_->setMaximum(int(std::min<qint64>(toplam, INT_MAX)));
        ProgressBar1_->setValue(int(std::min<qint64>(alinan, INT_MAX)));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, dosya, yol, guven] {
        // deleteLater keeps the reply, and the QSaveFile it owns, alive until this handler
        // returns.
        reply->deleteLater();
        // Nothing from a host that is not the trusted one is kept, let alone started.
        if (const QString hata = trustError(reply, guven); !hata.isEmpty()) {
            dosya->cancelWriting();
            Basarisiz(hata);
            return;
        }
        // Picks up the bytes that arrived after the last readyRead.
        dosya->write(reply->readAll());
        // The status is 0 when no HTTP answer came, for example on a connection failure; the error
        // check below then decides.
        const int durum = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An error page is not a setup program: only a complete 2xx answer is started.
        if (durum != 0 && (durum < 200 || durum > 299)) {
            dosya->cancelWriting();
            Basarisiz(QStringLiteral("HTTP %1 %2")
                          .arg(durum)
                          .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            dosya->cancelWriting();
            Basarisiz(reply->errorString());
            return;
        }
        // commit renames the temporary file onto the target; on failure the target is neither
        // created nor replaced.
        if (!dosya->commit()) {
            Basarisiz(QStringLiteral("%1 yazılamadı: %2").arg(yol, dosya->errorString()));
            return;
        }
        // Adds owner execute permission to whatever the file already had.
        QFile::setPermissions(yol, QFile::permissions(yol) | QFile::ExeOwner);
        KurulumBaslat(yol);
    });
}

// Shows the error modally, then calls os::endProcess(0) before closing the dialog as rejected.
void Tdosyaindir::Basarisiz(const QString& hata) {
    DuzMesajKutusu(QMessageBox::Critical, QCoreApplication::applicationName(),
                   QStringLiteral("Hata Oluştu !\r\nHata: ") + hata, this);
    os::endProcess(0);
    done(QDialog::Rejected);
}

void Tdosyaindir::KurulumBaslat(const QString& yol) {
    // The setup is opened with the "/silent" argument, then the program is ended.
    DosyaAc(yol, this, QStringLiteral("/silent"));
    os::endProcess(0);
    done(QDialog::Accepted);
}
