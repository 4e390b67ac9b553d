#include "rozet.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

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

// The badge's face: the tab's, a little smaller.
QFont badgeFont(const QFont& tabFont) {
    QFont f = tabFont;
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(8, f.pixelSize() * 5 / 6));
    else
        f.setPointSizeF(std::max(6.0, f.pointSizeF() * 5 / 6));
    return f;
}

// The badge has a line of its own above the title, at the tab's top right, so a count that
// comes, grows or goes never changes a tab's size and the tabs never move (a click lands where
// the user aimed). A tab is at least wide enough for a five-digit badge.
constexpr int kBadgeGap = 6; // between the badge's ")" and the tab's edge
int badgeWidth(const QFont& tabFont) {
    return QFontMetrics(badgeFont(tabFont)).horizontalAdvance(badgeText(99999)) + 4 + kBadgeGap;
}
int badgeLine(const QFont& tabFont) {
    return QFontMetrics(badgeFont(tabFont)).height();
}
constexpr int kTitleMargin = 4; // the title's distance from the tab's sides when cut short
} // namespace

void RozetliSekmeCubugu::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        // The caption itself: the option's text is already cut to the tab with the bar's elide mode.
        const TSonuc s = BaslikAyir(tabText(i));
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
        // The title below the badge's line, on one line; a tab narrowed to fit a small window
        // ends its title in "…".
        const QRect title = text.adjusted(kTitleMargin, badgeLine(font()) / 2, -kTitleMargin, 0);
        p.drawText(title, Qt::AlignCenter,
                   p.fontMetrics().elidedText(s.baslik, Qt::ElideRight, title.width()));
        if (s.sayi > 0) {
            const QRect b = text.adjusted(2, -3, -2 - kBadgeGap, 3);
            p.setFont(badgeFont(font()));
            p.setPen(kRozetRengi);
            p.drawText(b, Qt::AlignTop | Qt::AlignRight, badgeText(s.sayi));
        }
        p.restore();
    }
}

QSize RozetliSekmeCubugu::tabSizeHint(int index) const {
    QSize sz = QTabBar::tabSizeHint(index);
    if (isVertical(shape())) return sz;
    // The bar measured the raw caption ("12=Yeni Stoklar"); size the tab for the title alone,
    // whatever the count, and tall enough for the badge's line above the title.
    const QString raw = tabText(index);
    const TSonuc s = BaslikAyir(raw);
    const QFontMetrics fm(font());
    sz.setWidth(std::max(sz.width() - fm.size(Qt::TextShowMnemonic, raw).width() +
                             fm.horizontalAdvance(s.baslik) + 2 * kTitleMargin,
                         badgeWidth(font()) + 2 * kTitleMargin));
    sz.setHeight(std::max(sz.height(), 10 + badgeLine(font()) + fm.height() + 4));
    return sz;
}

QSize RozetliSekmeCubugu::minimumTabSizeHint(int index) const {
    if (isVertical(shape())) return QTabBar::minimumTabSizeHint(index);
    // On a narrow window a tab may give up its title's end, but keeps a few letters and the
    // room of its badge.
    const TSonuc s = BaslikAyir(tabText(index));
    const QFontMetrics fm(font());
    const int enAz = std::max(badgeWidth(font()), fm.horizontalAdvance(s.baslik.left(4) + QChar(0x2026))) +
                     4 * kTitleMargin;
    return {std::min(enAz, tabSizeHint(index).width()), tabSizeHint(index).height()};
}

RozetliSayfaKontrolu::RozetliSayfaKontrolu(QWidget* parent)
    : QTabWidget(parent) {
    setTabBar(new RozetliSekmeCubugu(this));
}
