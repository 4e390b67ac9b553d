#include "webview.h"

#include "platform/os/os.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#ifdef KOLVERA_WEBENGINE
#include <QWebEngineView>

#include <unistd.h>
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
            // The screen reader names the page by the window part it fills.
            view->setAccessibleName(accessibleName());
            layout()->addWidget(view);
            connect(view, &QWebEngineView::loadFinished, this, &WebView::loadFinished);
            view_ = view;
        }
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
