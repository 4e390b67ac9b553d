#pragma once
// The summary row under a grid: one cell per column that has a figure, kept under its column
// as columns are resized, moved or scrolled.

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QHeaderView;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QAbstractItemView* view, QHeaderView* header, QWidget* parent = nullptr);

    void setTexts(const QHash<int, QString>& textByLogicalColumn);
    QString text(int logical) const { return m_texts.value(logical); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<QAbstractItemView> m_view;
    QPointer<QHeaderView> m_header;
    QHash<int, QString> m_texts;
};
