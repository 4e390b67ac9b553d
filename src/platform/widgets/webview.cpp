/*
 * Shows a web page either inside a Qt WebEngine view or, when the engine is not available, as a
 * note, a read-only address and a button that opens the system browser. The engine view is created
 * on the first navigate, so a window that never navigates never starts the engine. Certificate
 * errors the engine raises are settled against trust_ in a fixed order: a trust error refuses,
 * then a matching pin accepts, then a CA list defers the decision to a separate handshake made by
 * askCertificate. A refusal is recorded in certificateProblem_ and, once the failed load ends, an
 * HTML error page replaces it. showingErrorPage_ keeps that error page's own load from being
 * reported as a navigation.
 */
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

// The reason is HTML-escaped before it is placed into %1, so text from a certificate error or
// socket cannot add markup to the page.
QString errorPageHtml(const QString& text) {
    return QStringLiteral("<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\">"
                          "<title>Güvenli bağlantı kurulamadı</title></head>"
                          "<body style=\"font-family: sans-serif; margin: 2em; color: #1c4171\">"
                          "<h2>Sayfa güvenli olarak açılamadı</h2><p>%1</p>"
                          "<p>Güvenlik için sayfa şifresiz bağlantıyla açılmaz.</p></body></html>")
        .arg(text.toHtmlEscaped());
}

// Asks the host for its certificate over a handshake checked against the trust's CAs and the
// host name; `result` gets the certificate, or the empty one with the reason.
void askCertificate(const QUrl& url, const QList<QSslCertificate>& ca, QObject* context,
                    std::function<void(const QSslCertificate&, const QString&)> result) {
    // The socket is a child of context, so it is deleted with the view even if none of the three
    // handlers below ever runs.
    auto* s = new QSslSocket(context);
    // Starting from the default configuration keeps its protocol settings. setCaCertificates
    // replaces the CA list, so only the trust's CAs are accepted, not the system ones.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setCaCertificates(ca);
    // With VerifyPeer, a chain that does not lead to those CAs, or a host-name mismatch, ends in
    // sslErrors instead of encrypted.
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    s->setSslConfiguration(conf);
    // The flag is shared by every handler. One failure can raise more than one signal (sslErrors
    // and then errorOccurred, or an error caused by the abort below), and only the first of them
    // may reach result.
    auto done = std::make_shared<bool>(false);
    auto finish = [s, done, result](const QSslCertificate& c, const QString& reason) {
        if (*done) return;
        *done = true;
        // Only the certificate is wanted, so the connection is dropped at once. deleteLater is
        // used because finish runs inside one of the socket's own signals.
        s->abort();
        s->deleteLater();
        result(c, reason);
    };
    QObject::connect(s, &QSslSocket::encrypted, s, [s, finish] { finish(s->peerCertificate(), {}); });
    QObject::connect(s, &QSslSocket::sslErrors, s, [finish](const QList<QSslError>& errors) {
        QStringList reason;
        for (const QSslError& e : errors)
            reason << e.errorString();
        finish(QSslCertificate(), reason.join(QStringLiteral("; ")));
    });
    // Covers failures before any certificate is seen, such as a host that cannot be resolved or a
    // refused connection; the reason is the socket's own error text.
    QObject::connect(s, &QAbstractSocket::errorOccurred, s, [s, finish](QAbstractSocket::SocketError) {
        finish(QSslCertificate(), s->errorString());
    });
    s->connectToHostEncrypted(url.host(), quint16(url.port(443)));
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

// Zero margins let the engine view fill the widget. The fallback form sets its own margins further
// down.
WebView::WebView(QWidget* parent)
    : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // With the engine, its view is made at the first page: a window that never shows a page
    // never starts the engine.
    if (embedded()) return;
    // These widgets exist only without the engine, so a non-null note_ is what marks fallback mode
    // in navigate.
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
    // The button reopens url_, the address of the last navigate, so the user can retry after the
    // automatic open failed.
    connect(open_, &QPushButton::clicked, this, [this] {
        if (!url_.isEmpty()) os::shellOpen(url_);
    });
}

WebView::~WebView() = default;

void WebView::navigate(const QString& url) {
    // Stored in both modes, so url() always returns the address that was asked for, even when the
    // engine redirects.
    url_ = url;
#ifdef KOLVERA_WEBENGINE
    // note_ is null only when the constructor returned early because the engine is available.
    if (!note_) {
        if (!view_) {
            // Called before the first QWebEngineView is made, because the engine reads the
            // environment when it starts.
            prepareEngine();
            auto* view = new QWebEngineView(this);
            view->setObjectName(QStringLiteral("sayfa"));
            // The screen reader names the page by the window part it fills.
            view->setAccessibleName(accessibleName());
            layout()->addWidget(view);
            // The error page's own load is swallowed. For a real page, loadFinished is emitted
            // first, so listeners see ok false while certificateProblem() already holds the
            // reason. Only then is the error page shown.
            connect(view, &QWebEngineView::loadFinished, this, [this](bool ok) {
                if (showingErrorPage_) {
                    showingErrorPage_ = false;
                    return;
                }
                emit loadFinished(ok);
                if (!ok && !certificateProblem_.isEmpty()) showErrorPage(certificateProblem_);
            });
            connect(view->page(), &QWebEnginePage::certificateError, this,
                    [this](const QWebEngineCertificateError& errorArg) {
                        // A copy is made because accept, reject and defer are not const. The copy
                        // is also what the deferred callback keeps and later settles.
                        QWebEngineCertificateError certError = errorArg;
                        const QUrl url = certError.url();
                        // value(0) is the leaf certificate, or a null certificate when the chain
                        // is empty; a null one never matches a pin or the handshake result.
                        const QSslCertificate presented = certError.certificateChain().value(0);
                        // A trust that carries an error refuses every certificate the engine
                        // questions, and shows that error as the reason.
                        if (!trust_.error.isEmpty()) {
                            certificateProblem_ = trust_.error;
                        } else if (!trust_.pin.isEmpty()) {
                            if (trust_.matchesPin(presented)) {
                                certError.acceptCertificate();
                                return;
                            }
                            certificateProblem_ = unexpectedCertificate(url);
                        } else if (!trust_.ca.isEmpty()) {
                            // The engine knows only the system's CAs: our own handshake decides.
                            certError.defer();
                            // The handshake ends later on the event loop. The callback writes the
                            // problem only if the view still exists, but it settles certError
                            // either way.
                            QPointer<WebView> self(this);
                            askCertificate(url, trust_.ca, this,
                                           [self, certError, presented, url](const QSslCertificate& c,
                                                                             const QString& reason) mutable {
                                               // Accepted only when our own verified handshake
                                               // produced the very certificate the engine was
                                               // shown. A valid certificate that differs, for
                                               // example one served to a different client, is still
                                               // refused.
                                               if (!c.isNull() && c == presented) {
                                                   certError.acceptCertificate();
                                                   return;
                                               }
                                               if (self)
                                                   self->certificateProblem_ =
                                                       c.isNull() ? secureConnectionFailed(url, reason)
                                                                  : unexpectedCertificate(url);
                                               certError.rejectCertificate();
                                           });
                            // Returns here so the deferred error is not rejected by the shared
                            // rejectCertificate below.
                            return;
                        } else {
                            // Without a pin or CAs the engine's refusal stands, with its own
                            // description as the reason.
                            certificateProblem_ = secureConnectionFailed(url, certError.description());
                        }
                        certError.rejectCertificate();
                    });
            view_ = view;
        }
        // Cleared on every navigation, so certificateProblem() only ever describes the latest
        // page.
        certificateProblem_.clear();
        showingErrorPage_ = false;
        // Taken as typed: the engine itself escapes what an address may not hold.
        static_cast<QWebEngineView*>(view_)->setUrl(QUrl(url, QUrl::TolerantMode));
        return;
    }
#endif
    address_->setText(url);
    // Moves the cursor to the start, so the beginning of a long address stays visible.
    address_->setCursorPosition(0);
    for (QWidget* w :
         {static_cast<QWidget*>(note_), static_cast<QWidget*>(address_), static_cast<QWidget*>(open_)})
        w->show();
    // Whether the system browser could be asked decides both the note's text and the ok value of
    // loadFinished.
    const bool opened = os::shellOpen(url);
    note_->setText(opened ? QStringLiteral("Sayfa sistem tarayıcısında açıldı. Açılmadıysa aşağıdaki "
                                           "düğmeyi kullanın.")
                          : QStringLiteral("Sayfa açılamadı: bu bilgisayarda tarayıcı bulunamadı. "
                                           "Adresi kopyalayıp bir tarayıcıda açabilirsiniz."));
    // Emitted before navigate returns, so only listeners connected beforehand receive it.
    emit loadFinished(opened);
}

void WebView::showErrorPage(const QString& text) {
#ifdef KOLVERA_WEBENGINE
    if (view_) {
        // Set before setHtml, so the loadFinished of this HTML is swallowed rather than reported.
        showingErrorPage_ = true;
        static_cast<QWebEngineView*>(view_)->setHtml(errorPageHtml(text));
    }
#else
    Q_UNUSED(text);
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
