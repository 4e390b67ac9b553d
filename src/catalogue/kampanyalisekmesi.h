#pragma once
// The tab of stock on campaign.

#include "common/sekmesayfasi.h"

class KampanyaliSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit KampanyaliSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::Kampanyali, QStringLiteral("skampanyali"), parent)
    {
    }
};
