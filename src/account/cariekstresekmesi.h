#pragma once
// The tab of the account statement.

#include "common/sekmesayfasi.h"

class CariEkstreSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit CariEkstreSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::CariEkstre, QStringLiteral("sccariekstre"), parent) {}
};
