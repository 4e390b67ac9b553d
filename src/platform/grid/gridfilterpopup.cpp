/*
 * Shows a column's distinct values as a checkable list in a popup frame and reports the chosen
 * ones through accepted. FilterListModel keeps one flag per value, plus a first row whose state is
 * derived from all the flags. Mouse clicks and the Space key both go through toggle. Enter and the
 * Tamam button both go through accept, which emits the values and closes the popup;
 * WA_DeleteOnClose then deletes it.
 */
#include "platform/grid/gridfilterpopup.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

// Row 0 is "(Tümü)"; the others are the values. A plain vector of flags, so a list of
// 50,000 values opens as fast as a short one.
class FilterListModel : public QAbstractListModel {
public:
    // An empty `checked` fills every flag with 1, so the list starts unfiltered. Otherwise every
    // flag starts at 0, and only the values found in `checked` are switched on.
    FilterListModel(const QStringList& values, const QStringList& checked, QObject* parent)
        : QAbstractListModel(parent)
        , m_values(values)
        , m_on(size_t(values.size()), checked.isEmpty() ? 1 : 0) {
        if (!checked.isEmpty()) {
            // The set makes each lookup constant-time; names in `checked` that are not among
            // `values` are simply never matched.
            const QSet<QString> set(checked.cbegin(), checked.cend());
            for (int i = 0; i < values.size(); ++i)
                m_on[size_t(i)] = set.contains(values[i]);
        }
    }

    int rowCount(const QModelIndex& parent) const override {
        // One row more than there are values: row 0 is the (Tümü) row, so value i sits at row i +
        // 1.
        return parent.isValid() ? 0 : int(m_values.size()) + 1;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return QVariant();
        const int r = index.row();
        if (role == Qt::DisplayRole) return r == 0 ? GridFilterPopup::allText() : m_values[r - 1];
        if (role == Qt::CheckStateRole)
            return r == 0 ? allState() : (m_on[size_t(r - 1)] ? Qt::Checked : Qt::Unchecked);
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex&) const override {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // Counts the set flags: all set gives Checked, none gives Unchecked, anything between gives
    // PartiallyChecked. With no values at all, 0 equals 0, so the result is Checked.
    Qt::CheckState allState() const {
        const auto on = std::count(m_on.begin(), m_on.end(), char(1));
        if (on == qsizetype(m_on.size())) return Qt::Checked;
        return on == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
    }
    // Row 0 checks everything unless all are already checked, so a partial state becomes fully
    // checked. Rows outside 1..values are ignored.
    void toggle(int row) {
        if (row == 0)
            setAll(allState() != Qt::Checked);
        else if (row > 0 && row <= m_values.size())
            set(row - 1, !m_on[size_t(row - 1)]);
    }
    void set(int i, bool on) {
        m_on[size_t(i)] = on;
        // Row 0's state depends on every flag, so it is refreshed along with the row that changed.
        emit dataChanged(index(i + 1), index(i + 1), {Qt::CheckStateRole});
        emit dataChanged(index(0), index(0), {Qt::CheckStateRole});
    }
    void setAll(bool on) {
        std::fill(m_on.begin(), m_on.end(), char(on));
        // One signal covers row 0 and every value row.
        emit dataChanged(index(0), index(rowCount(QModelIndex()) - 1), {Qt::CheckStateRole});
    }
    QStringList checked() const {
        QStringList out;
        for (int i = 0; i < m_values.size(); ++i)
            if (m_on[size_t(i)]) out << m_values[i];
        return out;
    }
    const QStringList& values() const { return m_values; }

private:
    QStringList m_values;
    std::vector<char> m_on;
};

GridFilterPopup::GridFilterPopup(const QStringList& values, const QStringList& checked, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_model(new FilterListModel(values, checked, this))
    , m_list(new QListView(this))
    , m_ok(new QPushButton(QStringLiteral("Tamam"), this)) {
    // Any close, whether by Tamam, İptal, Escape or a click outside the popup, deletes the popup,
    // so its pointer must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees Space and Enter on the list before QListView handles them (see eventFilter).
    m_list->installEventFilter(this);
    // flags() leaves out ItemIsUserCheckable, so the view never toggles a check itself; a click
    // toggles through the model instead.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& i) { m_model->toggle(i.row()); });

    auto* cancel = new QPushButton(QStringLiteral("İptal"), this);
    // Enter presses the button that has the focus, Tamam from the list; Escape closes.
    cancel->setAutoDefault(true);
    m_ok->setAutoDefault(true);
    m_ok->setDefault(true);
    setAccessibleName(QStringLiteral("Süzgeç"));
    m_list->setAccessibleName(QStringLiteral("Süzgeç değerleri"));
    connect(m_ok, &QPushButton::clicked, this, &GridFilterPopup::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    // Starting on row 0 lets Space toggle all values without first moving the cursor.
    m_list->setCurrentIndex(m_model->index(0));
    m_list->setFocus();
}

QStringList GridFilterPopup::values() const {
    return m_model->values();
}

QStringList GridFilterPopup::checkedValues() const {
    return m_model->checked();
}

void GridFilterPopup::setChecked(const QString& value, bool on) {
    const qsizetype i = m_model->values().indexOf(value);
    if (i >= 0) m_model->set(int(i), on);
}

void GridFilterPopup::setAllChecked(bool on) {
    m_model->setAll(on);
}

Qt::CheckState GridFilterPopup::allState() const {
    return m_model->allState();
}

void GridFilterPopup::accept() {
    // Nothing checked is reported as the full list of values, which stands for no filter.
    const QStringList on = m_model->allState() == Qt::Unchecked ? values() : checkedValues();
    emit accepted(on);
    close();
}

bool GridFilterPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space toggles the current row and Enter accepts. Both are consumed so the view does not
        // also act on them, and other keys go on to QFrame.
        if (key->key() == Qt::Key_Space && m_list->currentIndex().isValid()) {
            m_model->toggle(m_list->currentIndex().row());
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
