/*
 * Resolves a column's header text and cell alignment, and reads one dataset record by field name
 * for cell callbacks. GridRowValues holds only a dataset pointer and a record number. Each read
 * looks the field up again and checks that the record still lies within the dataset's record
 * count.
 */
#include "platform/grid/gridcolumn.h"

#include "platform/dataset/dataset.h"

QString GridColumn::headerText() const {
    if (captionHidden) return QString();
    return caption.isEmpty() ? field : caption;
}

Qt::Alignment GridColumn::effectiveAlignment() const {
    Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    Qt::Alignment v = alignment & Qt::AlignVertical_Mask;
    // Only a missing horizontal part is filled in by kind: numbers go right, graphic kinds are
    // centred and the rest go left. An explicit alignment always wins.
    if (!h) {
        switch (kind) {
        case ColumnKind::Money:
        case ColumnKind::Number:
            h = Qt::AlignRight;
            break;
        case ColumnKind::CheckBox:
        case ColumnKind::Icon:
        case ColumnKind::ProgressBar:
        case ColumnKind::Button:
        case ColumnKind::Picture:
            h = Qt::AlignHCenter;
            break;
        default:
            h = Qt::AlignLeft;
        }
    }
    // Memo text too sits in the middle of the row, level with its neighbours.
    if (!v) v = Qt::AlignVCenter;
    return h | v;
}

// Returns -1 when there is no dataset or the record is out of range. value, text and isNull turn
// that into invalid, empty and null.
int GridRowValues::fieldOf(QStringView field) const {
    if (!m_ds || m_record < 0 || m_record >= m_ds->recordCount()) return -1;
    return m_ds->fieldIndex(field);
}

bool GridRowValues::hasField(QStringView field) const {
    // Unlike fieldOf, this ignores the record number, so it answers for a record past the end too.
    return m_ds && m_ds->fieldIndex(field) >= 0;
}

QVariant GridRowValues::value(QStringView field) const {
    const int f = fieldOf(field);
    if (f < 0) return QVariant();
    return m_ds->data(m_ds->index(m_record, f), Dataset::RawValueRole);
}

QString GridRowValues::text(QStringView field) const {
    const int f = fieldOf(field);
    if (f < 0) return QString();
    return m_ds->data(m_ds->index(m_record, f), Qt::DisplayRole).toString();
}

bool GridRowValues::isNull(QStringView field) const {
    const int f = fieldOf(field);
    return f < 0 || m_ds->store().columns[size_t(f)].isNull(m_record);
}
