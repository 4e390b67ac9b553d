#pragma once
// Paints grid cells by column kind. Works for any model that answers GridModel's roles
// (ColumnRole, RecordRole, RowKindRole), so the flat and the grouped views share it.

#include <QStyledItemDelegate>

class GridModel;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(const GridModel* model, QObject* parent = nullptr);

    void setFocusRectVisible(bool visible) { m_focusRect = visible; }
    bool focusRectVisible() const { return m_focusRect; }
    // The button cell held down by the mouse (drawn sunken); record -1 for none.
    void setPressedButton(int record, int column);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void paintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;

    const GridModel* m_model;
    bool m_focusRect = true;
    int m_pressedRecord = -1;
    int m_pressedColumn = -1;
};
