#pragma once
// The tab of new stock.

#include "common/sekmesayfasi.h"

class YeniStoklarSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit YeniStoklarSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::YeniStoklar, QStringLiteral("syeniler"), parent)
    {
    }
};
