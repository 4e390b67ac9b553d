#pragma once
// The tab of the stock search result.

#include "common/sekmesayfasi.h"

class StokListesiSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit StokListesiSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::StokListesi, QStringLiteral("sstoklistesi"), parent)
    {
    }
};
