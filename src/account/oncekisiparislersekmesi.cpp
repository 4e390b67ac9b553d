/*
 * Builds the previous-orders tab: a grid over ONCEKILER_ with a context menu, whose actions and
 * the grid's double click run inside guvenli. Gosterildi hands the worker step to ArkadaTabloAl
 * with YuklemeBitti as the method that receives its failure flag and table; yukleniyor_ keeps two
 * such loads from overlapping. The order detail, balances and movements windows are filled over
 * the shared connection. Each is run modally unless a replacement show function has been set.
 */
#include "oncekisiparislersekmesi.h"

#include "baglantikapanisi.h"
#include "bakiyesiparisler.h"
#include "siparisayrinti.h"
#include "tumsiparisler.h"

#include "common/utils.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/busyanimation.h"
#include "server/arkadatablo.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "session/baglantiu.h"

#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Captions are read as UTF-8 because they hold Turkish letters; `sunulur` decides whether the
// column chooser offers the column.
GridColumn kolon(const char* alan, const char* baslik, bool gorunur, bool sunulur = true,
                 ColumnKind tur = ColumnKind::Text) {
    GridColumn c;
    c.field = QLatin1String(alan);
    c.caption = QString::fromUtf8(baslik);
    c.visible = gorunur;
    c.offeredToChooser = sunulur;
    c.kind = tur;
    return c;
}

// CARINO and VERENIDNO are carried hidden, out of the chooser and without captions. KUR and KURTL
// are hidden and not offered, while CARIKOD and CARIADI are hidden but can be turned on.
QList<GridColumn> oncekiKolonlari() {
    const auto M = ColumnKind::Money;
    GridColumn carino = kolon("CARINO", "", false, false);
    GridColumn verenIdno = kolon("VERENIDNO", "", false, false);
    carino.captionHidden = verenIdno.captionHidden = true;
    return {
        carino,
        kolon("IDNO", "Sipariş No", true),
        kolon("TARIH", "Tarih", true),
        kolon("KUR", "Kur", false, false),
        kolon("KURTL", "Kur TL", false, false, M),
        verenIdno,
        kolon("KARGO", "Kargo Türü", true),
        kolon("TESLIM", "Teslim", true),
        kolon("VEREN", "Veren", true),
        kolon("CARIKOD", "Cari Kod", false),
        kolon("CARIADI", "Cari Adı", false),
        kolon("VERGI", "Vergi Tutarı", true, true, M),
        kolon("NETTUTAR", "Net Tutar", true, true, M),
        kolon("TUTAR", "Tutar", true, true, M),
        kolon("DURUM", "Durum", true),
        kolon("KARGOADI", "Kargo Adı", true),
        kolon("VERENINNOTU", "Verenin Notu", true, true, ColumnKind::Memo),
        kolon("ALANNOTU", "Alanın Notu", true, true, ColumnKind::Memo),
    };
}

} // namespace

OncekiSiparislerSekmesi::OncekiSiparislerSekmesi(AnaPencere& ana, QWidget* parent)
    : SekmeSayfasi(ana, Sekme::OncekiSiparisler, QStringLiteral("sonceki"), parent)
    , cxGridDBTableView2_(new GridView(this))
    , poponceki_(new QMenu(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(cxGridDBTableView2_);
    cxGridDBTableView2_->setObjectName(QStringLiteral("cxGridDBTableView2"));
    cxGridDBTableView2_->setColumns(oncekiKolonlari());
    cxGridDBTableView2_->setDataset(&ONCEKILER_);
    cxGridDBTableView2_->setSelectionMode(GridView::SelectionMode::Row);
    cxGridDBTableView2_->setIncrementalSearchEnabled(true);
    cxGridDBTableView2_->setSortingEnabled(true);
    cxGridDBTableView2_->setHeaderFiltersEnabled(true);
    cxGridDBTableView2_->setHeaderHeight(40);
    cxGridDBTableView2_->setRowHeight(40);

    poponceki_->setObjectName(QStringLiteral("poponceki"));
    auto* incele = poponceki_->addAction(QStringLiteral("Siparişi İncele"));
    poponceki_->addSeparator();
    bakiyelerEylemi_ = poponceki_->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    poponceki_->addSeparator();
    tumSiparislerEylemi_ = poponceki_->addAction(QStringLiteral("Tüm Siparişler"));
    cxGridDBTableView2_->setContextMenu(poponceki_);
    // A double click opens the same detail as "Siparişi İncele".
    connect(incele, &QAction::triggered, this, [this] { guvenli([this] { S1Click(); }); });
    connect(bakiyelerEylemi_, &QAction::triggered, this,
            [this] { guvenli([this] { SipariBakiyeleriniz1Click(); }); });
    connect(tumSiparislerEylemi_, &QAction::triggered, this, [this] { guvenli([this] { T1Click(); }); });
    connect(cxGridDBTableView2_, &GridView::doubleClicked, this, [this] { guvenli([this] { S1Click(); }); });
}

OncekiSiparislerSekmesi::~OncekiSiparislerSekmesi() = default;

void OncekiSiparislerSekmesi::Gosterildi() {
    // Two loads must not fill one dataset; the running one brings the list up to date.
    if (yukleniyor_) return;
    yukleniyor_ = true;
    // The busy animation, the disabled grid and the detached, update-blocked view all stay until
    // YuklemeBitti undoes each of them.
    if (auto* a = ana().mesgulAnimasyonu(sekme())) a->showAndStart();
    cxGridDBTableView2_->setEnabled(false);
    cxGridDBTableView2_->detach();
    cxGridDBTableView2_->beginUpdate();

    // The worker gets its own clone of the connection, kept alive by the shared_ptr the lambda
    // holds. CARINO is read now, before the worker step runs.
    std::shared_ptr<Connection> klon = ana().bagc().clone();
    const qint32 carino = ana().sbilgi().CARINO();
    ArkadaTabloAl<OncekiSiparislerSekmesi>(
        this, [klon, carino](wire::TablePtr& tablo) { return OncekiSiparisleriAl(*klon, carino, tablo); },
        &OncekiSiparislerSekmesi::YuklemeBitti);
}

// Answers true for failure: a connection that does not open, a null table or any exception, after
// which the clone is closed again.
bool OncekiSiparislerSekmesi::OncekiSiparisleriAl(Connection& klon, qint32 carino, wire::TablePtr& tablo) {
    try {
        if (!Baglan(klon, false)) return true;
        {
            const BaglantiKapanisi kapanis(klon);
            TServerMethods1Client proxy(&klon);
            tablo = proxy.OncekiSiparisler(carino);
        }
        // A null table from the server counts as a failure, so the callback receives hata true.
        return !tablo;
    } catch (...) {
        klon.close();
        return true;
    }
}

// Runs whether the fetch failed or not, so the grid is re-enabled and the animation stopped in
// every case. The message box comes last, after yukleniyor_ is cleared, so a new load can start
// once it closes.
void OncekiSiparislerSekmesi::YuklemeBitti(bool hata, wire::TablePtr tablo) {
    if (!hata && tablo) {
        try {
            ONCEKILER_.load(std::move(*tablo));
            OndalikBicimVer(ONCEKILER_);
        } catch (...) {
            // A table the dataset refuses is a failed load like any other.
            hata = true;
        }
    }
    cxGridDBTableView2_->attach();
    cxGridDBTableView2_->endUpdate();
    cxGridDBTableView2_->setEnabled(true);
    cxGridDBTableView2_->bestFit();
    // bestFit sizes every column to its content; the two memo columns are then fixed at 200 so
    // that long notes do not widen the grid.
    cxGridDBTableView2_->setColumnWidth(QStringLiteral("VERENINNOTU"), 200);
    cxGridDBTableView2_->setColumnWidth(QStringLiteral("ALANNOTU"), 200);
    if (auto* a = ana().mesgulAnimasyonu(sekme())) a->hideAndStop();
    yukleniyor_ = false;
    if (hata)
        MesajVer(kBaglanamadiMesaji, MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, ana().pencere());
}

void OncekiSiparislerSekmesi::S1Click() {
    if (!cxGridDBTableView2_->hasFocusedRow()) return;
    // The row as displayed: sorting and filters do not change which order opens.
    const int idno = cxGridDBTableView2_->focusedValue(u"IDNO").toInt();
    // The window lives on the stack and is filled before it is shown; SepetHesapla runs only after
    // both loads.
    Tayrinti_siparis ayrinti(ana().pencere());
    // Without lines there is no order to show; the connection message has been shown already.
    if (!SiparisSatirlariAl(ayrinti.sepet(), idno)) return;
    // The footer's result is not checked, so the lines still show when the footer could not be
    // loaded.
    SiparisDipAl(ayrinti.asagi(), idno);
    ayrinti.SepetHesapla();
    if (ayrintiGoster_)
        ayrintiGoster_(ayrinti);
    else
        ayrinti.exec();
}

// Baglan with true shows its own message on failure. A null table returns false and leaves sepet
// untouched. Otherwise the table is loaded with controls disabled and its decimals formatted.
bool OncekiSiparislerSekmesi::SiparisSatirlariAl(Dataset& sepet, int idno) {
    Connection& bagc = ana().bagc();
    if (!Baglan(bagc, true)) return false;
    wire::TablePtr tablo;
    {
        const BaglantiKapanisi kapanis(bagc);
        TServerMethods1Client proxy(&bagc);
        tablo = proxy.SiparisAyrintisi2(ana().sbilgi().CARINO(), idno);
    }
    if (!tablo) return false;
    sepet.disableControls();
    sepet.load(std::move(*tablo));
    OndalikBicimVer(sepet);
    sepet.enableControls();
    return true;
}

// A null footer from the server leaves asagi as it was and still returns true; only a connection
// that does not open gives false.
bool OncekiSiparislerSekmesi::SiparisDipAl(TSiparisDipAyrinti& asagi, int idno) {
    Connection& bagc = ana().bagc();
    if (!Baglan(bagc, true)) return false;
    std::unique_ptr<TSiparisDipAyrinti> dip;
    {
        const BaglantiKapanisi kapanis(bagc);
        TServerMethods1Client proxy(&bagc);
        dip = proxy.SiparisAytintisiDip(0, idno);
    }
    if (dip) asagi.Kopyala(*dip);
    return true;
}

void OncekiSiparislerSekmesi::SipariBakiyeleriniz1Click() {
    BakiyeSiparisleriGoster();
}

// The shared connection and session are set on the window before KullaniciTipiUygula and the first
// load.
void OncekiSiparislerSekmesi::BakiyeSiparisleriGoster() {
    Tbakiyesiparisler w(ana().pencere());
    w.bagim = &ana().bagc();
    w.bilgi = &ana().sbilgi();
    w.KullaniciTipiUygula(ana().sbilgi().MusteriTipi(), Tbakiyesiparisler::Kullanim::Modal);
    // A first load that fails leaves the window unshown.
    w.BakiyeAlalim();
    w.Goster();
    if (bakiyelerGoster_)
        bakiyelerGoster_(w);
    else
        w.exec();
}

// The movements window is opened through SiparisHareketleriGoster with 0 and the optional
// replacement show function.
void OncekiSiparislerSekmesi::T1Click() {
    SiparisHareketleriGoster(ana(), 0, hareketlerGoster_);
}
