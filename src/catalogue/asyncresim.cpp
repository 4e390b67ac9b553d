#include "asyncresim.h"

#include "stokresmi.h"

#include "common/endpoints.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>

TAsyncResim::TAsyncResim(QWidget* parent)
    : QLabel(parent)
    , FHTTPClient(new QNetworkAccessManager(this)) {
    // No background of its own: what lies under it shows until a picture arrives.
    setAutoFillBackground(false);
    connect(this, &QObject::objectNameChanged, this, &QWidget::setAccessibleName);
}

TAsyncResim::~TAsyncResim() {
    // Nothing may reach a control that is going away: cut the replies loose, then stop them.
    for (const QPointer<QNetworkReply>& r : std::as_const(suruyor_)) {
        if (!r) continue;
        disconnect(r, nullptr, this, nullptr);
        r->abort();
    }
}

void TAsyncResim::setUrl(const QString& url) {
    if (url == FUrl) return;
    FUrl = url;
    Indir();
}

void TAsyncResim::Indir() {
    if (FUrl.isEmpty()) return;
    QNetworkRequest istek{QUrl(FUrl)};
    const WebTrust guven = AdresGuveni(istek.url());
    applyTrust(istek, guven);
    QNetworkReply* reply = FHTTPClient->get(istek);
    watchTrust(reply, guven);
    suruyor_.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Geldi(reply); });
}

void TAsyncResim::Geldi(QNetworkReply* reply) {
    suruyor_.removeAll(reply);
    reply->deleteLater();
    // A picture from a host whose certificate is not the trusted one is not shown.
    if (reply->error() != QNetworkReply::NoError ||
        !trustError(reply, AdresGuveni(reply->request().url())).isEmpty())
        return;
    const QByteArray body = reply->readAll();
    if (body.isEmpty()) return;
    ResimYukle(QString::fromLatin1(reply->rawHeader("Content-Type")), body);
}

bool TAsyncResim::ResimYukle(const QString& contentType, const QByteArray& body) {
    const QString tur = contentType.mid(6).toLower();
    const char* bicim = nullptr;
    if (tur == QLatin1String("png"))
        bicim = "PNG";
    else if (tur == QLatin1String("bmp"))
        bicim = "BMP";
    else if (tur == QLatin1String("jpeg") || tur == QLatin1String("jpg"))
        bicim = "JPEG";
    if (!bicim) return false;
    QPixmap yeni;
    if (!ResimCoz(body, bicim, &yeni)) return false;
    resim_ = yeni;
    update();
    return true;
}

void TAsyncResim::paintEvent(QPaintEvent* e) {
    if (resim_.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    // Stretched and proportional: as large as the control allows, aspect kept, centred.
    QSize boy = resim_.deviceIndependentSize().toSize();
    boy.scale(contentsRect().size(), Qt::KeepAspectRatio);
    QRect hedef(QPoint(0, 0), boy);
    hedef.moveCenter(contentsRect().center());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(hedef, resim_);
}
