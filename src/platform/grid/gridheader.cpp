#include "platform/grid/gridheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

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
    return m_buttons && m_canFilter && m_canFilter(logical) && sectionSize(logical) >= 3 * kButtonWidth;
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

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    if (!rect.isValid()) return;
    if (!hasButton(logical)) {
        QHeaderView::paintSection(painter, rect, logical);
        return;
    }
    QStyleOptionHeaderV2 opt; // initStyleOptionForIndex fills the V2 fields too
    initStyleOptionForIndex(&opt, logical);
    opt.rect = rect;
    opt.state |= QStyle::State_Horizontal; // the label and arrow rects depend on it
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    // Caption and sort arrow share the section left of the button.
    QStyleOptionHeaderV2 inner = opt;
    inner.rect = rect.adjusted(0, 0, -(kButtonWidth + kButtonInset), 0);
    QStyleOptionHeaderV2 sub = inner;
    sub.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &inner, this);
    style()->drawControl(QStyle::CE_HeaderLabel, &sub, painter, this);
    if (inner.sortIndicator != QStyleOptionHeader::None) {
        sub.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &inner, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &sub, painter, this);
    }

    const QRect button = buttonRect(rect);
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
