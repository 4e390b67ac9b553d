#pragma once
// The tab of the announcements.

#include "common/sekmesayfasi.h"

class DuyurularSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit DuyurularSekmesi(AnaPencere& ana, QWidget* parent = nullptr)
        : SekmeSayfasi(ana, Sekme::Duyurular, QStringLiteral("sTabSheetduyuru"), parent)
    {
    }
};
