#include "rozet.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

TSonuc BaslikAyir(const QString& caption) {
    TSonuc s;
    const qsizetype eq = caption.indexOf(QLatin1Char('='));
    if (eq < 0) {
        s.baslik = caption.left(100);
        return s;
    }
    bool ok = false;
    const int n = caption.left(eq).trimmed().toInt(&ok);
    s.sayi = ok ? n : 0;
    s.baslik = caption.mid(eq + 1, 100);
    return s;
}

namespace {

bool isVertical(QTabBar::Shape shape) {
    switch (shape) {
    case QTabBar::RoundedWest:
    case QTabBar::RoundedEast:
    case QTabBar::TriangularWest:
    case QTabBar::TriangularEast:
        return true;
    default:
        return false;
    }
}

QString badgeText(int n) {
    return QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
}

} // namespace

void RozetliSekmeCubugu::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        const TSonuc s = BaslikAyir(opt.text);
        // The shape and icon as the style paints them; the text is ours.
        opt.text.clear();
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        p.drawControl(QStyle::CE_TabBarTabLabel, opt);

        const QRect r = opt.rect;
        p.save();
        p.setFont(font());
        p.setPen(opt.palette.color(QPalette::WindowText));
        if (isVertical(opt.shape)) {
            // Side tabs carry the title turned by 90 degrees and no badge.
            const bool west = opt.shape == QTabBar::RoundedWest || opt.shape == QTabBar::TriangularWest;
            p.translate(r.center());
            p.rotate(west ? -90 : 90);
            p.drawText(QRect(-r.height() / 2, -r.width() / 2, r.height(), r.width()),
                       Qt::AlignCenter | Qt::TextWordWrap, s.baslik);
            p.restore();
            continue;
        }
        QRect text = r.adjusted(0, 5, 0, -5);
        if (!opt.icon.isNull()) text.setLeft(text.left() + opt.iconSize.width() + 4);
        p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, s.baslik);
        if (s.sayi > 0) {
            const QRect b = text.adjusted(2, -3, -2, 3);
            p.setPen(kRozetRengi);
            p.drawText(b, Qt::AlignTop | Qt::AlignRight, badgeText(s.sayi));
        }
        p.restore();
    }
}

QSize RozetliSekmeCubugu::tabSizeHint(int index) const {
    QSize sz = QTabBar::tabSizeHint(index);
    if (isVertical(shape())) return sz;
    // The bar measured the raw caption ("12=Yeni Stoklar"); size the tab for the title and the
    // badge. The title stays centred, so the badge needs its room on both sides.
    const QString raw = tabText(index);
    const TSonuc s = BaslikAyir(raw);
    const QFontMetrics fm(font());
    const int wanted =
        fm.horizontalAdvance(s.baslik) + (s.sayi > 0 ? 2 * (fm.horizontalAdvance(badgeText(s.sayi)) + 6) : 0);
    sz.setWidth(sz.width() - fm.horizontalAdvance(raw) + wanted);
    return sz;
}

RozetliSayfaKontrolu::RozetliSayfaKontrolu(QWidget* parent)
    : QTabWidget(parent) {
    setTabBar(new RozetliSekmeCubugu(this));
}
