#pragma once
// Stand-in for the embedded web browser control. With the browser engine built in (Qt
// WebEngine) the page is shown inside the view; a build or machine without it shows the
// address and opens it in the system's browser.

#include "webtrust.h"

#include <QWidget>

class QLineEdit;
class QLabel;
class QPushButton;

class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Whether pages are shown inside the view (the engine is built in and installed).
    static bool embedded();
    // What the engine needs before the application object exists: as root its sandbox cannot
    // start, so it is switched off for such a process only. Safe to call more than once.
    static void prepareEngine();

    // Shows the page at the address (taken as it is, not encoded).
    void navigate(const QString& url);
    QString url() const { return url_; }
    // The address the page reports now (after redirects); the navigated one without an engine.
    QString currentUrl() const;
    // The page's title; empty without an engine.
    QString title() const;

    // The trust https pages get from here on. A certificate the engine itself refuses (a
    // self-signed or privately issued one) is accepted only when it is the pinned one, or when
    // a handshake of our own, checked against the trust's CAs and the page's host name,
    // presents the same certificate; otherwise the page is not shown and the view says why.
    void setTrust(WebTrust trust) { trust_ = std::move(trust); }
    // Why the last page was refused for its certificate; empty when it was not.
    QString certificateProblem() const { return certificateProblem_; }

signals:
    // A navigation ended; ok is false when the page could not be loaded. Without an engine it
    // follows every navigation with whether the system browser was asked to open it.
    void loadFinished(bool ok);

private:
    void showErrorPage(const QString& text);

    QString url_;
    WebTrust trust_;
    QString certificateProblem_;
    bool showingErrorPage_ = false; // the error page being loaded is not a navigation of its own
    // The engine's view when pages show inside; the same layout in every build.
    QWidget* view_ = nullptr;
    QLabel* note_ = nullptr;
    QLineEdit* address_ = nullptr;
    QPushButton* open_ = nullptr;
};
