/*
 * UrunListesiSekmesi is the shared tab for lists loaded in full whenever the tab is shown. Its
 * constructor takes the columns, the title and a loader function. Gosterildi starts YuklemeBaslat,
 * which runs the loader on a cloned connection through ArkadaTabloAl and hands the table to
 * YuklemeBitti. yukleniyor_ and the grid's enabled state mark a running load. YeniStoklarSekmesi
 * plugs in YenilerVer2 and hides the campaign columns from workshops.
 */
#include "yenistoklarsekmesi.h"

#include "stokkolonlari.h"

#include "common/utils.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/busyanimation.h"
#include "server/arkadatablo.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Widths up to and including this value count as narrow; here the screen's width is measured, not
// the window's.
constexpr int kDarEkran = 1152;
} // namespace

UrunListesiSekmesi::UrunListesiSekmesi(AnaPencere& ana, Sekme sekme, const QString& objectName,
                                       const QString& gridAdi, const QList<GridColumn>& kolonlar,
                                       const QString& baslik, Yukleyici yukleyici, QWidget* parent)
    : SekmeSayfasi(ana, sekme, objectName, parent)
    , grid_(new GridView(this))
    , baslik_(baslik)
    , yukleyici_(std::move(yukleyici)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(grid_);
    grid_->setObjectName(gridAdi);
    grid_->setColumns(kolonlar);
    grid_->setDataset(&ds_);
    grid_->setSelectionMode(GridView::SelectionMode::Row);
    grid_->setIncrementalSearchEnabled(true);
    grid_->setHeaderFiltersEnabled(true);
    grid_->setHeaderHeight(40);
    grid_->setRowHeight(100);
    grid_->setFooterSummary({QStringLiteral("OEM1"), SummaryKind::Count});
    grid_->installEventFilter(this);
    connect(grid_, &GridView::doubleClicked, this, &UrunListesiSekmesi::SepeteEkle);
}

void UrunListesiSekmesi::Gosterildi() {
    YuklemeBaslat();
}

void UrunListesiSekmesi::YuklemeBaslat() {
    // Two loads must not fill one dataset; the running one brings the list up to date.
    if (yukleniyor_) return;
    // The flag is set before any work, so a show during the load is ignored; YuklemeBitti clears
    // it.
    yukleniyor_ = true;
    if (auto* a = ana().mesgulAnimasyonu(sekme())) a->showAndStart();
    grid_->setEnabled(false);
    grid_->detach();
    grid_->beginUpdate();

    std::shared_ptr<Connection> klon = ana().bagc().clone();
    // Customer number and type are read now, on the user-interface thread, and captured by value.
    // The worker sees the values of this moment.
    const qint32 carino = ana().sbilgi().CARINO();
    const qint32 tip = ana().sbilgi().MusteriTipi();
    // The table is decoded on the worker; the dataset takes it on the user-interface thread.
    ArkadaTabloAl<UrunListesiSekmesi>(
        this,
        [klon, carino, tip, yukleyici = yukleyici_](wire::TablePtr& tablo) {
            return yukleyici(*klon, carino, tip, tablo);
        },
        &UrunListesiSekmesi::YuklemeBitti);
}

void UrunListesiSekmesi::YuklemeBitti(bool hata, wire::TablePtr tablo) {
    std::exception_ptr yuklemeHatasi;
    // A success without a table also skips the load, so the dataset keeps its previous rows and
    // the title is unchanged.
    if (!hata && tablo) {
        try {
            ds_.load(std::move(*tablo));
            OndalikBicimVer(ds_);
            ana().sekmeBasligiYaz(sekme(), QString::number(ds_.recordCount()) + QLatin1Char('=') + baslik_);
        } catch (...) {
            yuklemeHatasi = std::current_exception();
        }
    }
    // Attaching, ending the update, enabling the grid and resetting the flag happen whatever the
    // outcome, and before any message or rethrow. So a failed load still leaves the tab usable.
    grid_->attach();
    grid_->endUpdate();
    grid_->setEnabled(true);
    if (auto* a = ana().mesgulAnimasyonu(sekme())) a->hideAndStop();
    yukleniyor_ = false;
    // The widths are spread once the grid is enabled again.
    SutunAgirlikYay();
    if (hata)
        MesajVer(kBaglanamadiMesaji, MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, ana().pencere());
    // A table the dataset refuses is reported like a server error: by the default display.
    if (yuklemeHatasi) std::rethrow_exception(yuklemeHatasi);
}

void UrunListesiSekmesi::KullaniciTipiUygula(int tip) {
    // The remaining stock and the order figures are the distributor's own: shown and offered
    // to representatives, hidden from dealers and workshops and withdrawn from their chooser.
    if (tip < 1 || tip > 4) return;
    const bool temsilci = tip == 1 || tip == 2;
    for (const char* alan : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
        grid_->setColumnVisible(QLatin1String(alan), temsilci);
        grid_->setColumnOffered(QLatin1String(alan), temsilci);
    }
}

void UrunListesiSekmesi::SutunAgirlikYay() {
    // Without a screen the width counts as 0, which takes the best-fit path.
    const QScreen* ekran = screen();
    SutunAgirlikYay(ekran ? ekran->geometry().width() : 0);
}

void UrunListesiSekmesi::SutunAgirlikYay(int ekranGenisligi) {
    grid_->beginUpdate();
    // On wider screens the grid's width is shared by weight; on narrow ones bestFit sizes the
    // columns to their content.
    if (ekranGenisligi > kDarEkran)
        grid_->applyWeights(grid_->width());
    else
        grid_->bestFit();
    grid_->endUpdate();
}

bool UrunListesiSekmesi::eventFilter(QObject* o, QEvent* e) {
    // genislikUygulanir decides whether a resize spreads the widths again. The event is passed on
    // either way.
    if (o == grid_ && e->type() == QEvent::Resize && genislikUygulanir()) SutunAgirlikYay();
    return SekmeSayfasi::eventFilter(o, e);
}

void UrunListesiSekmesi::SepeteEkle() {
    if (!grid_->hasFocusedRow()) return;
    const int stokno = grid_->focusedValue(u"STOK_STOKNO").toInt();
    // The dataset's cursor follows the grid's focused item before the main window gets the stock
    // number.
    ds_.locate(u"STOK_STOKNO", stokno);
    ana().SepeteEkleVeyaDegistir(sekme(), stokno);
}

// --- New stock --------------------------------------------------------------------------

YeniStoklarSekmesi::YeniStoklarSekmesi(AnaPencere& ana, QWidget* parent)
    : UrunListesiSekmesi(
          ana, Sekme::YeniStoklar, QStringLiteral("syeniler"), QStringLiteral("cxGrid6"), YeniStokKolonlari(),
          QStringLiteral("Yeni Stoklar"),
          [](Connection& klon, qint32 carino, qint32, wire::TablePtr& tablo) {
              // The customer type is ignored, because YenilerVer2 takes only the customer number.
              return YeniStoklariAl(klon, carino, tablo);
          },
          parent) {}

bool YeniStoklarSekmesi::YeniStoklariAl(Connection& klon, qint32 carino, wire::TablePtr& tablo) {
    // A null table from the server still returns false; YuklemeBitti then skips the load.
    if (!Baglan(klon, false)) return true;
    TServerMethods1Client proxy(&klon);
    tablo = proxy.YenilerVer2(carino);
    klon.close();
    return false;
}

void YeniStoklarSekmesi::KullaniciTipiUygula(int tip) {
    // The base rules for types 1 to 4 run first.
    UrunListesiSekmesi::KullaniciTipiUygula(tip);
    // A workshop sees no campaign marks or prices, also not through the column chooser.
    if (tip == 4)
        for (const char* alan : {"K", "KAMPFIYAT"}) {
            grid()->setColumnVisible(QLatin1String(alan), false);
            grid()->setColumnOffered(QLatin1String(alan), false);
        }
}
