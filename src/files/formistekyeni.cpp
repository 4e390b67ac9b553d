/*
 * A dialog that holds a web view above a row with a Kapat button, which accepts the dialog. Ac
 * gives the view the trust computed for the address, then navigates to it.
 */
#include "formistekyeni.h"

#include "common/endpoints.h"
#include "common/utils.h"
#include "platform/widgets/webview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

Tformistekyeni::Tformistekyeni(QWidget* parent)
    : QDialog(parent)
    , sitem_(new WebView(this)) {
    setObjectName(QStringLiteral("formistekyeni"));
    resize(780, 555);
    sitem_->setObjectName(QStringLiteral("sitem"));
    auto* dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    dikey->addWidget(sitem_, 1);
    auto* alt = new QWidget(this);
    alt->setFixedHeight(41);
    auto* yatay = new QHBoxLayout(alt);
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), alt);
    kapat->setObjectName(QStringLiteral("kapat"));
    yatay->addWidget(kapat);
    yatay->addStretch(1);
    dikey->addWidget(alt);
    sitem_->setAccessibleName(QStringLiteral("İstek Formu"));
    DugmeYollari(*this, kapat);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
}

void Tformistekyeni::Ac(const QString& adres) {
    // TolerantMode accepts addresses with small mistakes. The trust is set before navigate, so the
    // first load already uses it.
    sitem_->setTrust(AdresGuveni(QUrl(adres, QUrl::TolerantMode)));
    sitem_->navigate(adres);
}
