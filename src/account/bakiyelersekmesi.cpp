#include "bakiyelersekmesi.h"

#include "bakiyesiparisler.h"

#include "server/async.h"
#include "session/baglantiu.h"

#include <QVBoxLayout>

BakiyelerSekmesi::BakiyelerSekmesi(AnaPencere& ana, QWidget* parent)
    : SekmeSayfasi(ana, Sekme::Bakiyeler, QStringLiteral("sTabbakiyeler"), parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
}

BakiyelerSekmesi::~BakiyelerSekmesi() = default;

void BakiyelerSekmesi::Gosterildi() {
    delete benimbakiyesiparisler_;
    auto* w = new Tbakiyesiparisler(this);
    benimbakiyesiparisler_ = w;
    w->GomuluYap();
    layout()->addWidget(w);
    w->bagim = &ana().bagc();
    w->bilgi = &ana().sbilgi();
    w->KullaniciTipiUygula(ana().sbilgi().MusteriTipi(), Tbakiyesiparisler::Kullanim::Sekme);
    w->show();
    // A load that fails leaves the window with its empty grid in the tab; the error goes to
    // the default display.
    try {
        w->BakiyeAlalim();
    } catch (...) {
        showDefaultError(std::current_exception());
    }
}

void BakiyelerSekmesi::Gizlendi() {
    delete benimbakiyesiparisler_;
}
