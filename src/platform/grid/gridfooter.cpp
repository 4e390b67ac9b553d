/*
 * Paints a row of summary texts, each in a sunken panel lined up under the header section of its
 * logical column. The constructor ties repaints to header resizes, moves, geometry changes and
 * horizontal scrolling. Positions are read from the header on every paint rather than stored.
 */
#include "platform/grid/gridfooter.h"

#include <QAbstractItemView>
#include <qdrawutil.h>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFrame>

GridFooter::GridFooter(QAbstractItemView* view, QHeaderView* header, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_header(header) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setTexts(const QHash<int, QString>& textByLogicalColumn) {
    // Equal texts skip the repaint, so callers may set them on every change.
    if (textByLogicalColumn == m_texts) return;
    m_texts = textByLogicalColumn;
    update();
}

QSize GridFooter::sizeHint() const {
    return QSize(100, fontMetrics().height() + 10);
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    if (!m_view || !m_header) return;
    // Columns start where the view's viewport starts (after frame and indicator column).
    const QWidget* vp = m_view->viewport();
    // The viewport's x relative to this widget, measured through their common window. For example,
    // a viewport at window x 30 and a footer at x 10 give 20.
    const int offset = vp->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    p.setClipRect(QRect(offset, 0, vp->width(), height()));
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const int logical = it.key();
        if (logical < 0 || logical >= m_header->count() || m_header->isSectionHidden(logical)) continue;
        // sectionViewportPosition already accounts for horizontal scrolling. The cell is inset 1
        // pixel at each side and 3 at top and bottom.
        const QRect cell(offset + m_header->sectionViewportPosition(logical) + 1, 3,
                         m_header->sectionSize(logical) - 2, height() - 6);
        // A section 6 pixels wide or less leaves a cell of 4 or less and gets no panel.
        if (cell.width() <= 4) continue;
        qDrawShadePanel(&p, cell, palette(), true, 1);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect textRect = cell.adjusted(4, 0, -4, 0);
        p.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter,
                   fontMetrics().elidedText(*it, Qt::ElideRight, textRect.width()));
    }
}
