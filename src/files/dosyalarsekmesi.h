#pragma once
// The tab of files published for the customer.

#include "common/sekmesayfasi.h"

class DosyalarSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit DosyalarSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::Dosyalar, QStringLiteral("tabdosyalar"), parent) {}
};
