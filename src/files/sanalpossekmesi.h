#pragma once
// The tab of the card-payment page.

#include "common/sekmesayfasi.h"

class SanalPosSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit SanalPosSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::SanalPos, QStringLiteral("ss"), parent) {}
};
