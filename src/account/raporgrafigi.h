#pragma once
// A bar chart beside a report grid: one bar per label, values as money under the user's number
// settings, in the program's colours. Hidden while it has nothing to show.

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QChart;
class QChartView;

class RaporGrafigi : public QWidget {
    Q_OBJECT
public:
    RaporGrafigi(const QString& baslik, QWidget* parent = nullptr);

    // The bars, in order; an empty list hides the chart.
    void setCubuklar(const QList<QPair<QString, double>>& cubuklar);
    const QList<QPair<QString, double>>& cubuklar() const { return cubuklar_; }
    QChart* chart() const;

private:
    QString baslik_;
    QChartView* gorunum_;
    QList<QPair<QString, double>> cubuklar_;
};
