#pragma once
// Stand-in for an embedded web browser: this desktop has no browser engine to embed, so the
// view shows the address it was sent to and opens it in the system browser.

#include <QWidget>

class QLineEdit;
class QLabel;
class QPushButton;

class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    // Shows the address and opens it in the system browser.
    void navigate(const QString& url);
    QString url() const { return url_; }

private:
    QString url_;
    QLabel* note_;
    QLineEdit* address_;
    QPushButton* open_;
};
