#include "raporgrafigi.h"

#include "platform/dataset/numberformat.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor kCubukRengi(0x1c, 0x41, 0x71); // the window style's blue
const QColor kYaziRengi(0x1c, 0x2b, 0x3a);

// A round step for the value axis, so that its labels read as plain amounts.
double yuvarlakAdim(double enBuyuk, int aralik) {
    if (enBuyuk <= 0) return 1;
    const double ham = enBuyuk / aralik;
    const double us = std::pow(10.0, std::floor(std::log10(ham)));
    for (double k : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (k * us >= ham) return k * us;
    return 10 * us;
}

} // namespace

RaporGrafigi::RaporGrafigi(const QString& baslik, QWidget* parent)
    : QWidget(parent)
    , baslik_(baslik)
    , gorunum_(new QChartView(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(gorunum_);
    gorunum_->setRenderHint(QPainter::Antialiasing);
    gorunum_->chart()->setTitle(baslik_);
    gorunum_->chart()->legend()->hide();
    gorunum_->chart()->setTitleBrush(kYaziRengi);
    setMinimumWidth(360);
    hide();
}

QChart* RaporGrafigi::chart() const {
    return gorunum_->chart();
}

void RaporGrafigi::setCubuklar(const QList<QPair<QString, double>>& cubuklar) {
    cubuklar_ = cubuklar;
    QChart* c = gorunum_->chart();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes())
        c->removeAxis(a);
    if (cubuklar_.isEmpty()) {
        hide();
        return;
    }
    // Horizontal bars, the first at the top: long names stay readable.
    auto* set = new QBarSet(baslik_);
    set->setColor(kCubukRengi);
    set->setBorderColor(kCubukRengi);
    QStringList etiketler;
    double enBuyuk = 0;
    for (auto it = cubuklar_.crbegin(); it != cubuklar_.crend(); ++it) {
        // The amount goes with the name, written as the program writes money.
        etiketler << (it->first.isEmpty() ? QStringLiteral("(boş)") : it->first) + QStringLiteral("  ") +
                         formatFloat(QStringLiteral("#,###,##0.00"), it->second);
        *set << it->second;
        enBuyuk = std::max(enBuyuk, it->second);
    }
    auto* seri = new QHorizontalBarSeries;
    seri->append(set);
    c->addSeries(seri);
    auto* kategori = new QBarCategoryAxis;
    kategori->append(etiketler);
    kategori->setLabelsColor(kYaziRengi);
    c->addAxis(kategori, Qt::AlignLeft);
    seri->attachAxis(kategori);
    auto* deger = new QValueAxis;
    const int aralik = 4;
    const double adim = yuvarlakAdim(enBuyuk, aralik);
    deger->setRange(0, adim * std::ceil(std::max(enBuyuk, 1e-9) / adim));
    deger->setTickCount(int(std::ceil(std::max(enBuyuk, 1e-9) / adim)) + 1);
    // Whole amounts on the axis, with the user's digit grouping (localised numbers below).
    deger->setLabelFormat(QStringLiteral("%.0f"));
    deger->setLabelsColor(kYaziRengi);
    c->addAxis(deger, Qt::AlignBottom);
    seri->attachAxis(deger);
    c->setLocalizeNumbers(true);
    c->setLocale(QLocale());
    show();
}
