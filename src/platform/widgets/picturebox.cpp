#include "picturebox.h"

#include <QPainter>

void PictureBox::paintEvent(QPaintEvent* e) {
    const QPixmap pm = pixmap();
    if (pm.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Never enlarged beyond its own size: a small logo stays crisp.
    QSize s = pm.size();
    if (s.width() > width() || s.height() > height()) s.scale(size(), Qt::KeepAspectRatio);
    const QRect r(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawPixmap(r, pm);
}
