/*
 * Paints one grid cell according to its column's kind. Header or group rows, items without a
 * column role, and text-like kinds fall back to the standard item delegate. For drawn kinds, the
 * cell background and selection are painted first with all text, icon and check content stripped.
 * The widget's style then draws the kind's own control on top. Column definitions come from the
 * GridModel given at construction. The pressed button cell is set from outside through
 * setPressedButton and is only read while painting.
 */
#include "platform/grid/griddelegate.h"

#include "platform/grid/gridmodel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>

namespace {

// Uses the view's style when the option names a widget, so cells match the view's look; otherwise
// it uses the application style.
QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

// Shrinks the wanted size to the cell first, so a large indicator or picture stays inside the
// cell. It then places it by alignment, honouring right-to-left layout.
QRect alignedIn(const QStyleOptionViewItem& option, Qt::Alignment alignment, QSize size) {
    size = size.boundedTo(option.rect.size());
    return QStyle::alignedRect(option.direction, alignment, size, option.rect);
}

} // namespace

GridDelegate::GridDelegate(const GridModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model) {}

void GridDelegate::setPressedButton(int record, int column) {
    m_pressedRecord = record;
    m_pressedColumn = column;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The focus flag comes in with the option from the view. Clearing it here hides the focus
    // frame in every cell painted through this option, including the background pass of drawn
    // kinds.
    if (!m_focusRect) option->state &= ~QStyle::State_HasFocus;
    const QVariant c = index.data(GridModel::ColumnRole);
    // Memo cells wrap and are never elided, so long text breaks over lines instead of ending in an
    // ellipsis.
    if (c.isValid() && m_model->column(c.toInt()).kind == ColumnKind::Memo) {
        option->features |= QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideNone;
    }
}

void GridDelegate::paintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // Runs the normal item drawing on a copy with all content removed. Selection and background
    // then look the same as in text cells, while the caller draws its own content on top.
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    o.text.clear();
    o.icon = QIcon();
    o.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                    QStyleOptionViewItem::HasDisplay);
    styleOf(option)->drawControl(QStyle::CE_ItemViewItem, &o, painter, option.widget);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const QVariant columnData = index.data(GridModel::ColumnRole);
    // Rows of any kind other than DataRow, and items without a column role, take the default path
    // untouched.
    if (index.data(GridModel::RowKindRole).toInt() != GridModel::DataRow || !columnData.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int c = columnData.toInt();
    const int record = index.data(GridModel::RecordRole).toInt();
    const GridColumn& col = m_model->column(c);
    const Qt::Alignment align = col.effectiveAlignment();
    QStyle* style = styleOf(option);

    switch (col.kind) {
    case ColumnKind::OwnerDrawn:
        if (col.draw) {
            // The callback paints the whole cell; the grid draws nothing of its own.
            CellState state;
            state.selected = option.state & QStyle::State_Selected;
            state.focused = option.state & QStyle::State_HasFocus;
            // odd comes from the index's row in the view, not from the record number.
            state.odd = index.row() % 2 == 1;
            // save/restore keeps pen, brush, clip or transform changes made by the callback from
            // carrying into the next cell.
            painter->save();
            col.draw(painter, option.rect, m_model->rowValues(record), state);
            painter->restore();
            return;
        }
        // An owner-drawn column without a callback is painted like a text cell by the default
        // path.
        break;
    case ColumnKind::CheckBox: {
        paintBackground(painter, option, index);
        QStyleOptionButton box;
        box.initFrom(option.widget);
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget));
        box.rect = alignedIn(option, align, size);
        // The box only shows the check state role; it never carries hover or pressed state.
        box.state = QStyle::State_Enabled | QStyle::State_ReadOnly;
        box.state |=
            index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
        return;
    }
    case ColumnKind::Icon: {
        paintBackground(painter, option, index);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            // The icon is at most the decoration size and at least 2 px shorter than the cell. For
            // example, a 16 px decoration stays 16 in a 20 px row but becomes 13 in a 15 px row.
            const int side = std::min(option.decorationSize.height(), option.rect.height() - 2);
            icon.paint(painter, alignedIn(option, align, QSize(side, side)), align);
        }
        return;
    }
    case ColumnKind::ProgressBar: {
        paintBackground(painter, option, index);
        const int value = index.data(GridModel::ProgressRole).toInt();
        QStyleOptionProgressBar bar;
        bar.initFrom(option.widget);
        // Inset by 2 px on every side. The role's value feeds both the bar and its percentage text
        // unchanged.
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = value;
        bar.text = QStringLiteral("%1%").arg(value);
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
        return;
    }
    case ColumnKind::Button: {
        paintBackground(painter, option, index);
        QStyleOptionButton button;
        button.initFrom(option.widget);
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = index.data(Qt::DisplayRole).toString();
        if (const QIcon& icon = m_model->column(c).buttonIcon; !icon.isNull()) {
            button.icon = icon;
            // The icon side is the button height minus 8, capped at 32. A 24 px row gives a 22 px
            // button and a 14 px icon; a 60 px row gives a 32 px icon.
            const int side = std::min(button.rect.height() - 8, 32);
            button.iconSize = QSize(side, side);
        }
        // Sunken is matched by record and column, not by view row.
        const bool pressed = record == m_pressedRecord && c == m_pressedColumn;
        button.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
        return;
    }
    case ColumnKind::Picture: {
        paintBackground(painter, option, index);
        // The model is asked for a pixmap fitting the cell minus 1 px per side. It is placed by
        // its device-independent size, so a high-DPI pixmap is not drawn larger than intended.
        const QPixmap pixmap = m_model->picture(c, record, option.rect.size() - QSize(2, 2));
        if (!pixmap.isNull())
            painter->drawPixmap(alignedIn(option, align, pixmap.deviceIndependentSize().toSize()), pixmap);
        return;
    }
    default:
        break;
    }
    // Text, Memo, Money, Number and owner-drawn columns without a callback are all drawn here.
    QStyledItemDelegate::paint(painter, option, index);
}
