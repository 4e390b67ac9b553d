#pragma once
// The list a header filter button opens: the column's distinct values with check boxes,
// "(Tümü)" on top, and Tamam / İptal.

#include <QFrame>

#include <vector>

class QListView;
class QPushButton;
class FilterListModel;

class GridFilterPopup : public QFrame {
    Q_OBJECT
public:
    // `checked` empty: every value starts checked (the column is not filtered).
    GridFilterPopup(const QStringList& values, const QStringList& checked, QWidget* parent = nullptr);

    static QString allText() { return QStringLiteral("(Tümü)"); }

    QStringList values() const;
    QStringList checkedValues() const;
    void setChecked(const QString& value, bool on);
    void setAllChecked(bool on);
    Qt::CheckState allState() const;
    QListView* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }

    // Tamam: reports the checked values (none checked counts as no filter) and closes.
    void accept();

signals:
    void accepted(const QStringList& checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FilterListModel* m_model;
    QListView* m_list;
    QPushButton* m_ok;
};
