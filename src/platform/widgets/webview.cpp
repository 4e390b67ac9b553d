#include "webview.h"

#include "platform/os/os.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WebView::WebView(QWidget* parent)
    : QWidget(parent)
    , note_(new QLabel(this))
    , address_(new QLineEdit(this))
    , open_(new QPushButton(QStringLiteral("Tarayıcıda Aç"), this)) {
    auto* lay = new QVBoxLayout(this);
    note_->setWordWrap(true);
    note_->setText(
        QStringLiteral("Sayfa sistem tarayıcısında açıldı. Açılmadıysa aşağıdaki düğmeyi kullanın."));
    address_->setReadOnly(true);
    address_->setObjectName(QStringLiteral("adres"));
    address_->setAccessibleName(QStringLiteral("Adres"));
    lay->addStretch();
    lay->addWidget(note_);
    lay->addWidget(address_);
    lay->addWidget(open_, 0, Qt::AlignLeft);
    lay->addStretch();
    connect(open_, &QPushButton::clicked, this, [this] {
        if (!url_.isEmpty()) os::shellOpen(url_);
    });
}

void WebView::navigate(const QString& url) {
    url_ = url;
    address_->setText(url);
    address_->setCursorPosition(0);
    os::shellOpen(url);
}
