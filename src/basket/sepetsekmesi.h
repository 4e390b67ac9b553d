#pragma once
// The tab of the basket on the server.

#include "common/sekmesayfasi.h"

class SepetSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit SepetSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::Sepet, QStringLiteral("ssepet"), parent)
    {
    }
};
