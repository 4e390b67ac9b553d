#pragma once
// Column definitions of a grid: what a column shows and how, independent of any view.
// A column is an aggregate so screens can write {.field = "CODE", .caption = "Code", .tag = 3}.

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class Dataset;
class QPainter;
class QRect;

enum class ColumnKind {
    Text,
    Memo,        // several lines, word-wrapped
    Money,       // dataset display text, right aligned
    Number,      // dataset display text, right aligned
    CheckBox,    // 1/0 or true/false drawn as a read-only check box
    Icon,        // value -> icon from GridColumn::icons
    ProgressBar, // 0..100
    Button,      // a push button filling the cell
    Picture,     // image bytes, scaled proportionally
    OwnerDrawn,  // GridColumn::draw paints the whole cell
};

// One entry of an icon column: cells whose value equals `value` show `icon`; the header
// filter lists `description`.
struct GridIcon {
    QVariant value{};
    QIcon icon{};
    QString description{};
};

// How an owner-drawn cell is shown.
struct CellState {
    bool selected = false;
    bool focused = false;
    bool odd = false; // the displayed row number (0-based) is odd
    bool even() const { return !odd; }
};

// The values of one dataset record, read by field name (every field of the dataset,
// whether a column shows it or not).
class GridRowValues {
public:
    GridRowValues() = default;
    GridRowValues(const Dataset* dataset, int record)
        : m_ds(dataset)
        , m_record(record) {}
    int record() const { return m_record; }
    const Dataset* dataset() const { return m_ds; }
    bool hasField(QStringView field) const;
    QVariant value(QStringView field) const; // raw value; invalid when null or absent
    QString text(QStringView field) const;   // display text with the field's format
    bool isNull(QStringView field) const;

private:
    int fieldOf(QStringView field) const;
    const Dataset* m_ds = nullptr;
    int m_record = -1;
};

using CellValueFn = std::function<QVariant(const GridRowValues& row)>;
using CellDrawFn =
    std::function<void(QPainter* painter, const QRect& cell, const GridRowValues& row, CellState state)>;

struct GridColumn {
    QString field{};   // dataset field; empty for an unbound column
    QString name{};    // identity for lookups; empty: the field name
    QString caption{}; // empty: the field name is shown
    ColumnKind kind = ColumnKind::Text;
    int tag = 1; // width weight (applyWeightRule); 0: not weighted
    bool visible = true;
    bool offeredToChooser = true; // false: fixed, the user can neither show nor hide it
    bool captionHidden = false;   // the header section stays empty
    Qt::Alignment alignment{};    // empty: by kind; a missing vertical part means centred
    CellValueFn value{};          // unbound columns: the cell value (unset: empty cells)
    QList<GridIcon> icons{};      // Icon
    int defaultIcon = -1;         // Icon: index into icons for unlisted values, -1 none
    QString buttonText{};         // Button: empty shows the cell text
    QIcon buttonIcon{};           // Button: a picture drawn on the button, left of any text
    CellDrawFn draw{};            // OwnerDrawn
    bool filterable = true;       // offers a header filter button
    bool sortable = true;
    int width = 0; // initial width in pixels, 0: the view's default

    QString key() const { return name.isEmpty() ? field : name; }
    bool isBound() const { return !field.isEmpty(); }
    QString headerText() const;
    Qt::Alignment effectiveAlignment() const;
    // Whether the kind has values that can be listed, sorted and exported.
    bool hasValues() const { return kind != ColumnKind::Button && kind != ColumnKind::Picture; }
};

// A bound column written the way most screens list theirs: field, caption (UTF-8), width
// weight, shown, offered to the chooser, kind.
inline GridColumn fieldColumn(const char* field, const char* caption, int tag, bool visible,
                              bool offered = true, ColumnKind kind = ColumnKind::Text) {
    GridColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.tag = tag;
    c.visible = visible;
    c.offeredToChooser = offered;
    c.kind = kind;
    return c;
}
