#pragma once
// The tab of open order balances.

#include "common/sekmesayfasi.h"

class BakiyelerSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit BakiyelerSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::Bakiyeler, QStringLiteral("sTabbakiyeler"), parent) {}
};
