#pragma once
// The tab of open order balances: on every show a fresh balances window is built inside the
// tab and loaded; it is destroyed when the tab is hidden.

#include "bakiyesiparisler.h"
#include "common/sekmesayfasi.h"

#include <QPointer>

class BakiyelerSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit BakiyelerSekmesi(AnaPencere& ana, QWidget* parent = nullptr);
    ~BakiyelerSekmesi() override;

    // The window while the tab is shown, else null.
    Tbakiyesiparisler* benimbakiyesiparisler() const { return benimbakiyesiparisler_; }

    void Gosterildi() override; // sTabbakiyelerShow
    void Gizlendi() override;   // sTabbakiyelerHide

private:
    QPointer<Tbakiyesiparisler> benimbakiyesiparisler_;
};
