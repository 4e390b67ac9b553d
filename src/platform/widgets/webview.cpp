#include "webview.h"

#include "platform/os/os.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#ifdef KOLVERA_WEBENGINE
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>

#include <unistd.h>
#endif

#ifdef KOLVERA_WEBENGINE
namespace {

QString hataSayfasiHtml(const QString& metin) {
    return QStringLiteral("<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\">"
                          "<title>Güvenli bağlantı kurulamadı</title></head>"
                          "<body style=\"font-family: sans-serif; margin: 2em; color: #1c4171\">"
                          "<h2>Sayfa güvenli olarak açılamadı</h2><p>%1</p>"
                          "<p>Güvenlik için sayfa şifresiz bağlantıyla açılmaz.</p></body></html>")
        .arg(metin.toHtmlEscaped());
}

// Asks the host for its certificate over a handshake checked against the trust's CAs and the
// host name; `sonuc` gets the certificate, or the empty one with the reason.
void sertifikaSor(const QUrl& adres, const QList<QSslCertificate>& ca, QObject* baglam,
                  std::function<void(const QSslCertificate&, const QString&)> sonuc) {
    auto* s = new QSslSocket(baglam);
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setCaCertificates(ca);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    s->setSslConfiguration(conf);
    auto bitti = std::make_shared<bool>(false);
    auto bitir = [s, bitti, sonuc](const QSslCertificate& c, const QString& neden) {
        if (*bitti) return;
        *bitti = true;
        s->abort();
        s->deleteLater();
        sonuc(c, neden);
    };
    QObject::connect(s, &QSslSocket::encrypted, s, [s, bitir] { bitir(s->peerCertificate(), {}); });
    QObject::connect(s, &QSslSocket::sslErrors, s, [bitir](const QList<QSslError>& hatalar) {
        QStringList neden;
        for (const QSslError& e : hatalar)
            neden << e.errorString();
        bitir(QSslCertificate(), neden.join(QStringLiteral("; ")));
    });
    QObject::connect(s, &QAbstractSocket::errorOccurred, s, [s, bitir](QAbstractSocket::SocketError) {
        bitir(QSslCertificate(), s->errorString());
    });
    s->connectToHostEncrypted(adres.host(), quint16(adres.port(443)));
}

} // namespace
#endif

bool WebView::embedded() {
    return os::embeddedBrowserAvailable();
}

void WebView::prepareEngine() {
#ifdef KOLVERA_WEBENGINE
    // The engine reads this when it starts, at the first page; the sandbox stays on for every
    // ordinary user.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

WebView::WebView(QWidget* parent)
    : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // With the engine, its view is made at the first page: a window that never shows a page
    // never starts the engine.
    if (embedded()) return;
    note_ = new QLabel(this);
    address_ = new QLineEdit(this);
    open_ = new QPushButton(QStringLiteral("Tarayıcıda Aç"), this);
    lay->setContentsMargins(11, 11, 11, 11);
    note_->setWordWrap(true);
    address_->setReadOnly(true);
    address_->setObjectName(QStringLiteral("adres"));
    address_->setAccessibleName(QStringLiteral("Adres"));
    lay->addStretch();
    lay->addWidget(note_);
    lay->addWidget(address_);
    lay->addWidget(open_, 0, Qt::AlignLeft);
    lay->addStretch();
    // Nothing to show until a page is asked for.
    for (QWidget* w :
         {static_cast<QWidget*>(note_), static_cast<QWidget*>(address_), static_cast<QWidget*>(open_)})
        w->hide();
    connect(open_, &QPushButton::clicked, this, [this] {
        if (!url_.isEmpty()) os::shellOpen(url_);
    });
}

WebView::~WebView() = default;

void WebView::navigate(const QString& url) {
    url_ = url;
#ifdef KOLVERA_WEBENGINE
    if (!note_) {
        if (!view_) {
            prepareEngine();
            auto* view = new QWebEngineView(this);
            view->setObjectName(QStringLiteral("sayfa"));
            layout()->addWidget(view);
            connect(view, &QWebEngineView::loadFinished, this, [this](bool ok) {
                if (hataSayfasi_) {
                    hataSayfasi_ = false;
                    return;
                }
                emit loadFinished(ok);
                if (!ok && !guvenHatasi_.isEmpty()) HataSayfasi(guvenHatasi_);
            });
            connect(view->page(), &QWebEnginePage::certificateError, this,
                    [this](const QWebEngineCertificateError& hataArg) {
                        QWebEngineCertificateError hata = hataArg;
                        const QUrl adres = hata.url();
                        const QSslCertificate sunulan = hata.certificateChain().value(0);
                        if (!guven_.hata.isEmpty()) {
                            guvenHatasi_ = guven_.hata;
                        } else if (!guven_.parmakizi.isEmpty()) {
                            if (guven_.parmakiziUyar(sunulan)) {
                                hata.acceptCertificate();
                                return;
                            }
                            guvenHatasi_ = BeklenenSertifikaDegil(adres);
                        } else if (!guven_.ca.isEmpty()) {
                            // The engine knows only the system's CAs: our own handshake decides.
                            hata.defer();
                            QPointer<WebView> ben(this);
                            sertifikaSor(adres, guven_.ca, this,
                                         [ben, hata, sunulan, adres](const QSslCertificate& c,
                                                                     const QString& neden) mutable {
                                             if (!c.isNull() && c == sunulan) {
                                                 hata.acceptCertificate();
                                                 return;
                                             }
                                             if (ben)
                                                 ben->guvenHatasi_ =
                                                     c.isNull() ? GuvenliBaglantiKurulamadi(adres, neden)
                                                                : BeklenenSertifikaDegil(adres);
                                             hata.rejectCertificate();
                                         });
                            return;
                        } else {
                            guvenHatasi_ = GuvenliBaglantiKurulamadi(adres, hata.description());
                        }
                        hata.rejectCertificate();
                    });
            view_ = view;
        }
        guvenHatasi_.clear();
        hataSayfasi_ = false;
        // Taken as typed: the engine itself escapes what an address may not hold.
        static_cast<QWebEngineView*>(view_)->setUrl(QUrl(url, QUrl::TolerantMode));
        return;
    }
#endif
    address_->setText(url);
    address_->setCursorPosition(0);
    for (QWidget* w :
         {static_cast<QWidget*>(note_), static_cast<QWidget*>(address_), static_cast<QWidget*>(open_)})
        w->show();
    const bool opened = os::shellOpen(url);
    note_->setText(opened ? QStringLiteral("Sayfa sistem tarayıcısında açıldı. Açılmadıysa aşağıdaki "
                                           "düğmeyi kullanın.")
                          : QStringLiteral("Sayfa açılamadı: bu bilgisayarda tarayıcı bulunamadı. "
                                           "Adresi kopyalayıp bir tarayıcıda açabilirsiniz."));
    emit loadFinished(opened);
}

void WebView::HataSayfasi(const QString& metin) {
#ifdef KOLVERA_WEBENGINE
    if (view_) {
        hataSayfasi_ = true;
        static_cast<QWebEngineView*>(view_)->setHtml(hataSayfasiHtml(metin));
    }
#else
    Q_UNUSED(metin);
#endif
}

QString WebView::currentUrl() const {
#ifdef KOLVERA_WEBENGINE
    if (view_) return static_cast<QWebEngineView*>(view_)->url().toString();
#endif
    return url_;
}

QString WebView::title() const {
#ifdef KOLVERA_WEBENGINE
    if (view_) return static_cast<QWebEngineView*>(view_)->title();
#endif
    return {};
}
