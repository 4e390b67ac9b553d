#include "platform/grid/gridheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QStyleOptionHeader>

#include <algorithm>

namespace {
constexpr int kButtonWidth = 14;
constexpr int kButtonInset = 3; // keeps the button off the resize grip at the section edge
} // namespace

GridHeader::GridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {}

void GridHeader::setFilterButtonsVisible(bool visible) {
    m_buttons = visible;
    viewport()->update();
}

void GridHeader::setFilterQueries(std::function<bool(int)> canFilter, std::function<bool(int)> isFiltered) {
    m_canFilter = std::move(canFilter);
    m_isFiltered = std::move(isFiltered);
}

bool GridHeader::hasButton(int logical) const {
    return hasButtonAt(logical, sectionSize(logical));
}

bool GridHeader::hasButtonAt(int logical, int sectionWidth) const {
    return m_buttons && m_canFilter && m_canFilter(logical) && sectionWidth >= 3 * kButtonWidth;
}

QRect GridHeader::buttonRect(const QRect& section) const {
    return QRect(section.right() - kButtonInset - kButtonWidth + 1, section.top() + 2, kButtonWidth,
                 section.height() - 4);
}

QRect GridHeader::filterButtonRect(int logical) const {
    if (logical < 0 || isSectionHidden(logical) || !hasButton(logical)) return QRect();
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
    return buttonRect(section);
}

namespace {

// The caption's face for a section: the header's own when the caption fits on one line, else on
// two lines (broken between words), else down to four fifths of the size, one step at a time.
// A caption that fits none of these is cut with "…" at the smallest size.
struct CaptionFit {
    QFont font;
    bool wrap = false;
    bool elide = false;
};

CaptionFit fitCaption(const QFont& base, const QString& text, const QRect& r) {
    CaptionFit fit{base};
    const int basePx = QFontInfo(base).pixelSize();
    const int minPx = std::max(10, basePx * 4 / 5);
    for (int px = basePx; px >= minPx; --px) {
        fit.font = base;
        fit.font.setPixelSize(px);
        const QFontMetrics fm(fit.font);
        if (fm.horizontalAdvance(text) <= r.width()) {
            fit.wrap = false;
            return fit;
        }
        // Two lines at most, broken between words only.
        bool wordsFit = true;
        for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts))
            wordsFit = wordsFit && fm.horizontalAdvance(word.toString()) <= r.width();
        const QRect need = fm.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap, text);
        if (wordsFit && need.height() <= std::min(r.height(), 2 * fm.lineSpacing() + 1)) {
            fit.wrap = true;
            return fit;
        }
    }
    fit.elide = true;
    return fit;
}

} // namespace

GridHeader::SectionLayout GridHeader::layoutFor(int logical, const QRect& rect, bool reserveArrow) const {
    SectionLayout out;
    QStyleOptionHeaderV2 opt; // initStyleOptionForIndex fills the V2 fields too
    initStyleOptionForIndex(&opt, logical);
    opt.rect = rect;
    opt.state |= QStyle::State_Horizontal; // the label and arrow rects depend on it
    QStyleOptionHeaderV2 inner = opt;
    if (hasButtonAt(logical, rect.width())) {
        inner.rect = rect.adjusted(0, 0, -(kButtonWidth + kButtonInset), 0);
        out.button = buttonRect(rect);
    }
    out.text = opt.text;
    const int align = int(opt.textAlignment);
    // The caption in a room: a smaller face or a second line before it is cut.
    const auto place = [&](const QRect& label, SectionLayout& l) {
        l.label = label;
        if (l.text.isEmpty() || label.width() <= 0) return;
        const CaptionFit fit = fitCaption(font(), l.text, label);
        l.font = fit.font;
        l.wrap = fit.wrap;
        l.elide = fit.elide;
        const QFontMetrics fm(fit.font);
        if (fit.elide) l.text = fm.elidedText(l.text, Qt::ElideRight, label.width());
        l.caption = fm.boundingRect(label, align | (fit.wrap ? int(Qt::TextWordWrap) : 0), l.text) & label;
    };
    // The label's room as the style gives it for an unsorted section. (Styles differ in whether
    // their label room leaves the sort arrow out, and some let a long caption run under it.)
    QStyleOptionHeaderV2 plain = inner;
    plain.sortIndicator = QStyleOptionHeader::None;
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &plain, this);
    const bool sorted = inner.sortIndicator != QStyleOptionHeader::None;
    if (!sorted && !reserveArrow) {
        place(label, out);
        return out;
    }
    QStyleOptionHeaderV2 withArrow = inner;
    if (!sorted) withArrow.sortIndicator = QStyleOptionHeader::SortDown;
    const QRect styleArrow = style()->subElementRect(QStyle::SE_HeaderArrow, &withArrow, this);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &withArrow, this);
    const int side = std::clamp(styleArrow.isValid() ? std::min(styleArrow.width(), styleArrow.height()) : 0,
                                8, std::max(8, inner.rect.height() / 2));
    // The arrow at the section's right end, the caption before it ...
    QRect arrow(0, 0, side, side);
    arrow.moveCenter(inner.rect.center());
    arrow.moveRight(inner.rect.right() - margin);
    SectionLayout beside = out;
    place(label.adjusted(0, 0, -std::max(0, label.right() - (arrow.left() - margin)), 0), beside);
    beside.arrow = arrow;
    // ... unless the caption would be cut there: then a small arrow above the caption, centred,
    // when the header is tall enough for the two not to meet.
    if (beside.elide) {
        SectionLayout above = out;
        place(label, above);
        QRect top(0, 0, 9, 5);
        top.moveCenter(QPoint(inner.rect.center().x(), 0));
        top.moveTop(inner.rect.top() + 3);
        if (!above.elide && !top.intersects(above.caption)) {
            above.arrow = top;
            beside = above;
        }
    }
    if (!sorted) beside.arrow = QRect();
    return beside;
}

GridHeader::SectionLayout GridHeader::sectionLayout(int logical) const {
    if (logical < 0 || logical >= count() || isSectionHidden(logical)) return {};
    return layoutFor(logical, QRect(sectionViewportPosition(logical), 0, sectionSize(logical), height()),
                     false);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    if (!rect.isValid()) return;
    QStyleOptionHeaderV2 opt;
    initStyleOptionForIndex(&opt, logical);
    opt.rect = rect;
    opt.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    // The caption is drawn here: the style would keep its own face and cut what does not fit,
    // and would put its arrow over a long caption.
    const SectionLayout l = layoutFor(logical, rect, false);
    QStyleOptionHeaderV2 sub = opt;
    sub.rect = l.label;
    sub.text.clear();
    sub.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderLabel, &sub, painter, this);
    if (!l.text.isEmpty() && l.label.width() > 0) {
        painter->save();
        painter->setFont(l.font);
        painter->setPen(palette().color(QPalette::ButtonText));
        const int align = int(opt.textAlignment) | (l.wrap ? int(Qt::TextWordWrap) : 0);
        painter->drawText(l.label, align, l.text);
        painter->restore();
    }
    if (!l.arrow.isNull() && l.arrow.height() < l.arrow.width()) {
        // The small arrow above the caption: a triangle in the caption's colour, pointing the
        // way the style's own arrow points.
        const QRectF a = QRectF(l.arrow).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool up = opt.sortIndicator == QStyleOptionHeader::SortUp;
        const QPolygonF tri =
            up ? QPolygonF({a.bottomLeft(), a.bottomRight(), QPointF(a.center().x(), a.top())})
               : QPolygonF({a.topLeft(), a.topRight(), QPointF(a.center().x(), a.bottom())});
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(tri);
        painter->restore();
    } else if (!l.arrow.isNull()) {
        QStyleOptionHeaderV2 ok = opt;
        ok.rect = l.arrow;
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &ok, painter, this);
    }
    if (l.button.isNull()) return;

    const QRect button = l.button;
    const bool filtered = m_isFiltered && m_isFiltered(logical);
    painter->save();
    if (filtered) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(60);
        painter->fillRect(button, fill);
    }
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(0, 0, 8, 8);
    arrow.rect.moveCenter(button.center());
    if (filtered) arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Highlight));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    painter->restore();
}

int GridHeader::captionWidthNeed(int logical) const {
    QStyleOptionHeaderV2 opt;
    initStyleOptionForIndex(&opt, logical);
    if (opt.text.isEmpty()) return 0;
    const int full = sectionWidthHint(logical);
    const int h = height() > 0 ? height() : sectionSizeFromContents(logical).height();
    // The narrowest section, in steps of 4 pixels, whose caption fits whole (second line or
    // smaller face included) beside its filter button and, when the grid sorts, the sort
    // arrow: a column the user sorts later keeps its caption.
    // A section that can filter is not counted narrower than the width its button appears at.
    const bool filters = m_buttons && m_canFilter && m_canFilter(logical);
    for (int w = filters ? 3 * kButtonWidth : 8; w < full; w += 4) {
        const SectionLayout l = layoutFor(logical, QRect(0, 0, w, h), isSortIndicatorShown());
        if (l.label.width() > 0 && !l.elide) return w;
    }
    return full;
}

QSize GridHeader::sectionSizeFromContents(int logical) const {
    QSize s = QHeaderView::sectionSizeFromContents(logical);
    if (m_buttons && m_canFilter && m_canFilter(logical)) s.rwidth() += kButtonWidth + kButtonInset;
    return s;
}

void GridHeader::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (e->button() == Qt::LeftButton && filterButtonRect(logical).contains(pos)) {
        m_pressed = logical; // the button, not a sort click
        e->accept();
        return;
    }
    QHeaderView::mousePressEvent(e);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* e) {
    if (m_pressed >= 0) {
        const int logical = m_pressed;
        m_pressed = -1;
        e->accept();
        if (filterButtonRect(logical).contains(e->position().toPoint())) emit filterButtonClicked(logical);
        return;
    }
    QHeaderView::mouseReleaseEvent(e);
}

// ---- IndicatorHeader --------------------------------------------------------------------------

IndicatorHeader::IndicatorHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

void IndicatorHeader::setFocusedRow(int row) {
    if (row == m_focused) return;
    m_focused = row;
    viewport()->update();
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    QStyleOptionHeaderV2 opt;
    initStyleOptionForIndex(&opt, logical);
    opt.rect = rect;
    opt.text.clear();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    if (logical != m_focused) return;
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(0, 0, 8, 8);
    arrow.rect.moveCenter(rect.center());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, painter, this);
}

QSize IndicatorHeader::sectionSizeFromContents(int) const {
    return QSize(12, defaultSectionSize()); // constant: never measures rows
}
