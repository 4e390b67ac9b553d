/*
 * Builds the announcements tab: a grid without a header over a dataset with picture, title and
 * keyword columns, of which only the picture is shown. Each Gosterildi disables the grid, starts
 * the tab's busy animation and loads on a worker over a cloned connection. DuyurulariAl fetches
 * the screens and DuyuruSatirlari turns them into rows. YuklemeBitti, run in the continuation,
 * loads the rows, re-enables the grid and reports a failed connection. A double click hands the
 * focused row's keyword to AnahtarKelimeUygula.
 */
#include "duyurularsekmesi.h"

#include "anahtarkelime.h"
#include "hexcevir.h"

#include "common/utils.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/busyanimation.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kResimGenisligi = 605;
constexpr int kSatirYuksekligi = 405;

// Only the picture column is visible; baslik and arama stay hidden but present so the double click
// can read arama from the focused row.
QList<GridColumn> DuyuruKolonlari() {
    GridColumn duyuru;
    duyuru.field = QStringLiteral("duyuru");
    duyuru.kind = ColumnKind::Picture;
    duyuru.width = kResimGenisligi;
    duyuru.tag = 0;
    duyuru.offeredToChooser = false;
    duyuru.filterable = false;
    duyuru.sortable = false;
    duyuru.alignment = Qt::AlignCenter;
    auto gizli = [](const char* alan) {
        GridColumn c;
        c.field = QLatin1String(alan);
        c.visible = false;
        c.offeredToChooser = false;
        c.filterable = false;
        c.sortable = false;
        return c;
    };
    return {duyuru, gizli("baslik"), gizli("arama")};
}

} // namespace

DuyurularSekmesi::DuyurularSekmesi(AnaPencere& ana, QWidget* parent)
    : SekmeSayfasi(ana, Sekme::Duyurular, QStringLiteral("sTabSheetduyuru"), parent)
    , cxGridduyuru_(new GridView(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(cxGridduyuru_);
    cxGridduyuru_->setObjectName(QStringLiteral("cxGridduyuru"));
    cxGridduyuru_->setColumns(DuyuruKolonlari());
    cxGridduyuru_->setDataset(&duyurular_);
    cxGridduyuru_->setSelectionMode(GridView::SelectionMode::Row);
    cxGridduyuru_->setRowHeight(kSatirYuksekligi);
    cxGridduyuru_->setIndicatorVisible(false);
    cxGridduyuru_->setFocusRectVisible(false);
    cxGridduyuru_->setSortingEnabled(false);
    cxGridduyuru_->setHeaderFiltersEnabled(false);
    cxGridduyuru_->setIncrementalSearchEnabled(false);
    cxGridduyuru_->setGridLinesVisible(false);
    cxGridduyuru_->setFooterVisible(false);
    // No header: nothing to sort, filter, move or size by.
    cxGridduyuru_->header()->setSectionsMovable(false);
    cxGridduyuru_->header()->setSectionResizeMode(QHeaderView::Fixed);
    cxGridduyuru_->header()->hide();
    // Rows are 405 high, so scrolling by whole items would jump a full picture at a time.
    cxGridduyuru_->tableView()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(cxGridduyuru_, &GridView::doubleClicked, this,
            &DuyurularSekmesi::cxGridduyuruBandedDuyuruDblClick);
}

void DuyurularSekmesi::Gosterildi() {
    // Cleared in YuklemeBitti; until then, repeated shows start no second load.
    if (yukleniyor_) return;
    yukleniyor_ = true;
    if (auto* a = ana().mesgulAnimasyonu(Sekme::Duyurular)) a->showAndStart();
    cxGridduyuru_->setEnabled(false);
    // Paired with endUpdate in YuklemeBitti, which runs after a successful fetch and after a
    // failed connection alike.
    cxGridduyuru_->beginUpdate();

    struct Durum {
        bool hata = false;
        bool satirVar = false;
        ColumnStore satirlar;
    };
    // Shared by the worker and the continuation, so the result lives until both are done; the
    // clone keeps the worker off the main window's own connection.
    auto durum = std::make_shared<Durum>();
    std::shared_ptr<Connection> klon = ana().bagc().clone();
    // The record object and its pictures are decoded on the worker; the rows reach the grid in
    // the continuation. An error escaping the step leaves the previous rows in place.
    Async([durum, klon] {
        durum->hata = DuyurulariAl(*klon, durum->satirlar);
        durum->satirVar = !durum->hata;
    }).Await([self = QPointer<DuyurularSekmesi>(this), durum] {
        if (self) self->YuklemeBitti(durum->hata, std::move(durum->satirlar), durum->satirVar);
    });
}

bool DuyurularSekmesi::DuyurulariAl(Connection& klon, ColumnStore& satirlar) {
    // A failed connection answers true and leaves satirlar untouched, so the grid keeps its old
    // rows.
    if (!Baglan(klon, false)) return true;
    std::unique_ptr<TAcilisEkranlariki> ekranlar;
    {
        TServerMethods1Client proxy(&klon);
        ekranlar = proxy.AcilisEkranlarVer2();
    }
    // Closed before decoding, so the connection is held only for the server call.
    klon.close();
    satirlar = DuyuruSatirlari(ekranlar.get());
    return false;
}

ColumnStore DuyurularSekmesi::DuyuruSatirlari(const TAcilisEkranlariki* ekranlar) {
    ColumnStore s;
    s.addColumn(QStringLiteral("duyuru"), FieldType::Blob);
    s.addColumn(QStringLiteral("baslik"), FieldType::Text);
    s.addColumn(QStringLiteral("arama"), FieldType::Text);
    // Without a screen list, the three columns still exist, and loading them empties the grid.
    if (!ekranlar) return s;
    for (const TAcilisEkran& e : ekranlar->Ekranlar()) {
        // An empty picture text gives a null value instead of being decoded.
        const QVariant resim = e.Resim().isEmpty() ? QVariant() : QVariant(HexCevir(e.Resim()));
        s.appendRow({resim, e.Baslik(), e.Arama()});
    }
    return s;
}

void DuyurularSekmesi::YuklemeBitti(bool hata, ColumnStore satirlar, bool satirVar) {
    if (satirVar) duyurular_.load(std::move(satirlar));
    cxGridduyuru_->endUpdate();
    cxGridduyuru_->setEnabled(true);
    if (auto* a = ana().mesgulAnimasyonu(Sekme::Duyurular)) a->hideAndStop();
    yukleniyor_ = false;
    // The message appears only after the animation has stopped and the grid is usable again.
    if (hata)
        MesajVer(kBaglanamadiMesaji, MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, ana().pencere());
}

void DuyurularSekmesi::cxGridduyuruBandedDuyuruDblClick() {
    // An empty grid has no focused row, so the double click does nothing.
    if (!cxGridduyuru_->hasFocusedRow()) return;
    AnahtarKelimeUygula(ana(), cxGridduyuru_->focusedValue(u"arama").toString());
}
