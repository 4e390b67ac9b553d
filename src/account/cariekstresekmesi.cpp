/*
 * Builds the account statement grid and its context menu, and reloads the statement each time the
 * tab is shown. Gosterildi disables and detaches the grid, holds its updates and starts the busy
 * animation. It then hands CariEkstreAl, with a cloned connection and the customer number, to
 * ArkadaTabloAl, which finishes in YuklemeBitti. YuklemeBitti loads the table, writes the running
 * balance and decimal format, and restores the grid whether the load worked or not. H1Click
 * chooses the invoice or collection detail window from the movement's type name and opens it over
 * the shared connection, through a test hook when one is set.
 */
#include "cariekstresekmesi.h"

#include "faturaayrinti.h"
#include "hesaplar.h"
#include "tahsilatayrinti.h"

#include "common/utils.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/busyanimation.h"
#include "server/arkadatablo.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Every statement column is unsortable and vertically centred; `sunulur` says whether the column
// chooser offers it.
GridColumn kolon(const char* alan, const char* baslik, bool gorunur, bool sunulur = true,
                 ColumnKind tur = ColumnKind::Text, Qt::Alignment hiza = Qt::AlignLeft) {
    GridColumn c;
    c.field = QLatin1String(alan);
    c.caption = QString::fromUtf8(baslik);
    c.visible = gorunur;
    c.offeredToChooser = sunulur;
    c.kind = tur;
    c.alignment = hiza | Qt::AlignVCenter;
    c.sortable = false;
    return c;
}

QList<GridColumn> ekstreKolonlari() {
    const auto M = ColumnKind::Money;
    const auto sag = Qt::AlignRight;
    // CARINO and IDNO are loaded but hidden, left out of the chooser and without a caption;
    // H1Click reads IDNO from the focused row.
    GridColumn carino = kolon("CARINO", "", false, false);
    GridColumn idno = kolon("IDNO", "", false, false);
    carino.captionHidden = idno.captionHidden = true;
    return {
        carino,
        kolon("TARIH", "Tarih", true),
        kolon("TURADI", "Tür Adı", true),
        kolon("EVRAK", "Evrak No", true),
        kolon("BORC", "Borç", true, true, M, sag),
        kolon("ALACAK", "Alacak", true, true, M, sag),
        kolon("KUR", "Kur", true),
        kolon("BAKIYE", "Bakiye", true, true, M, sag),
        kolon("D", "", true, true, ColumnKind::Text, Qt::AlignHCenter),
        idno,
        kolon("ACIKLAMA", "Açıklama", true),
    };
}

} // namespace

CariEkstreSekmesi::CariEkstreSekmesi(AnaPencere& ana, QWidget* parent)
    : SekmeSayfasi(ana, Sekme::CariEkstre, QStringLiteral("sccariekstre"), parent)
    , cxGridDBTableView4_(new GridView(this))
    , popekstre_(new QMenu(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(cxGridDBTableView4_);
    cxGridDBTableView4_->setObjectName(QStringLiteral("cxGridDBTableView4"));
    cxGridDBTableView4_->setColumns(ekstreKolonlari());
    cxGridDBTableView4_->setDataset(&EKSTRE_);
    cxGridDBTableView4_->setSelectionMode(GridView::SelectionMode::Row);
    cxGridDBTableView4_->setIncrementalSearchEnabled(true);
    // The rows stand in the order the balance was accumulated in.
    cxGridDBTableView4_->setSortingEnabled(false);
    cxGridDBTableView4_->setHeaderFiltersEnabled(true);
    cxGridDBTableView4_->setHeaderHeight(40);
    cxGridDBTableView4_->setRowHeight(40);
    cxGridDBTableView4_->setFooterSummary({QStringLiteral("BORC"), SummaryKind::Sum});
    cxGridDBTableView4_->setFooterSummary({QStringLiteral("ALACAK"), SummaryKind::Sum});

    popekstre_->setObjectName(QStringLiteral("popekstre"));
    auto* incele = popekstre_->addAction(QStringLiteral("Hareket İncele"));
    cxGridDBTableView4_->setContextMenu(popekstre_);
    // The menu action and a double click both run H1Click through guvenli, as the detail windows'
    // buttons do, so an error reaches the program's error display.
    connect(incele, &QAction::triggered, this, [this] { guvenli([this] { H1Click(); }); });
    connect(cxGridDBTableView4_, &GridView::doubleClicked, this, [this] { guvenli([this] { H1Click(); }); });
}

CariEkstreSekmesi::~CariEkstreSekmesi() = default;

void CariEkstreSekmesi::Gosterildi() {
    // A show while a load is running is ignored. YuklemeBitti clears the flag, so each later show
    // reloads.
    if (yukleniyor_) return;
    yukleniyor_ = true;
    if (auto* a = ana().mesgulAnimasyonu(sekme())) a->showAndStart();
    cxGridDBTableView4_->setEnabled(false);
    // Detach and beginUpdate are undone only in YuklemeBitti, by attach and endUpdate, which it
    // runs on every path, failures included.
    cxGridDBTableView4_->detach();
    cxGridDBTableView4_->beginUpdate();

    // The worker gets a clone of the main connection and the customer number by value. The
    // shared_ptr keeps the clone alive as long as the lambda is held.
    std::shared_ptr<Connection> klon = ana().bagc().clone();
    const qint32 carino = ana().sbilgi().CARINO();
    ArkadaTabloAl<CariEkstreSekmesi>(
        this, [klon, carino](wire::TablePtr& tablo) { return CariEkstreAl(*klon, carino, tablo); },
        &CariEkstreSekmesi::YuklemeBitti);
}

bool CariEkstreSekmesi::CariEkstreAl(Connection& klon, qint32 carino, wire::TablePtr& tablo) {
    try {
        // A connection that does not open counts as a failure. Every later path closes the clone,
        // including after an exception.
        if (!Baglan(klon, false)) return true;
        {
            // The proxy is scoped so that it is gone before the clone is closed.
            TServerMethods1Client proxy(&klon);
            tablo = proxy.CariEkstreVer(carino);
        }
        klon.close();
        // A null table counts as a failure too.
        return !tablo;
    } catch (...) {
        klon.close();
        return true;
    }
}

void CariEkstreSekmesi::YuklemeBitti(bool hata, wire::TablePtr tablo) {
    // A load that throws is reported like a failed fetch, with the same message.
    if (!hata && tablo) {
        try {
            EKSTRE_.load(std::move(*tablo));
        } catch (...) {
            hata = true;
        }
    }
    // Also after a failure, on whatever the dataset holds.
    EkstreBakiyeYaz(EKSTRE_);
    OndalikBicimVer(EKSTRE_);
    cxGridDBTableView4_->attach();
    cxGridDBTableView4_->endUpdate();
    cxGridDBTableView4_->setEnabled(true);
    cxGridDBTableView4_->bestFit();
    if (auto* a = ana().mesgulAnimasyonu(sekme())) a->hideAndStop();
    // The flag clears before the modal message box, so a show during that wait can already reload.
    yukleniyor_ = false;
    if (hata)
        MesajVer(kBaglanamadiMesaji, MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, ana().pencere());
}

void CariEkstreSekmesi::H1Click() {
    if (!cxGridDBTableView4_->hasFocusedRow()) return;
    const QString turadi = cxGridDBTableView4_->focusedValue(u"TURADI").toString();
    const int idno = cxGridDBTableView4_->focusedValue(u"IDNO").toInt();
    // A type name of 2 opens the invoice, 1 the collection; any other type opens nothing.
    switch (EvrakTuruBul(turadi)) {
    case 2:
        FaturaAyrintiGoster(idno);
        break;
    case 1:
        TahsilatAyrintiGoster(idno);
        break;
    default:
        break;
    }
}

void CariEkstreSekmesi::FaturaAyrintiGoster(int idno) {
    Tayrinti_fatura pencere(ana().pencere());
    const qint32 carino = ana().sbilgi().CARINO();
    // Both tables come over the shared connection; when it does not open the user has seen
    // its message, and there is no document to show.
    if (!pencere.FaturaSatirlariAl(ana().bagc(), carino, idno)) return;
    if (!pencere.FaturaAltAl(ana().bagc(), idno)) return;
    pencere.EnIyile();
    // The window is on the stack and is destroyed when this returns, so a hook must finish with it
    // before returning.
    if (faturaGoster_)
        faturaGoster_(pencere);
    else
        pencere.exec();
}

void CariEkstreSekmesi::TahsilatAyrintiGoster(int idno) {
    Tayrinti_tahsilat pencere(ana().pencere());
    // TahsilatAl fills the window and gives the sirano, which is set after the shared connection,
    // just before the window is shown.
    const int sirano = pencere.TahsilatAl(ana().bagc(), idno);
    pencere.EnIyile();
    pencere.con = &ana().bagc();
    pencere.setSirano(sirano);
    if (tahsilatGoster_)
        tahsilatGoster_(pencere);
    else
        pencere.exec();
}
