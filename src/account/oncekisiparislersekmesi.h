#pragma once
// The tab of the orders the customer has sent.

#include "common/sekmesayfasi.h"

class OncekiSiparislerSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit OncekiSiparislerSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::OncekiSiparisler, QStringLiteral("sonceki"), parent) {}
};
