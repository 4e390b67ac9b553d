#pragma once
// A small web-page window: the request form through which a new customer asks for access.

#include <QDialog>

class WebView;

class Tformistekyeni : public QDialog {
    Q_OBJECT
public:
    explicit Tformistekyeni(QWidget* parent = nullptr);
    // Sends the browser to the address; the opener sets the caption.
    void Ac(const QString& adres);
    WebView* sitem() const { return sitem_; }

private:
    WebView* sitem_;
};
