/*
 * Builds the reports dialog: two date pickers and a Göster button above two tab pages, one for
 * received orders grouped by seller and one for sold stock, each with a chart beside its grid.
 * Button1Click fetches only the current page's report for the chosen dates, loads it into that
 * page's dataset and redraws its chart. The stock chart is also redrawn whenever the grid's
 * filters change. The connection in bag is closed, reopened for each fetch and closed again, also
 * when the server call throws.
 */
#include "raporform.h"

#include "pencereboyu.h"
#include "raporgrafigi.h"

#include "common/utils.h"
#include "platform/dataset/columnstore.h"
#include "platform/grid/gridview.h"
#include "platform/grid/groupedgridview.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "session/baglantiu.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every header shows the field name.
GridColumn kolon(const char* alan, bool gorunur, ColumnKind tur = ColumnKind::Text) {
    GridColumn c;
    c.field = QLatin1String(alan);
    c.visible = gorunur;
    c.kind = tur;
    return c;
}

QList<GridColumn> siparisKolonlari() {
    const auto M = ColumnKind::Money;
    return {
        kolon("SATICIADI", false), kolon("TARIH", true),       kolon("IDNO", false),
        kolon("VERGI", true, M),   kolon("NETTUTAR", true, M), kolon("TUTAR", true, M),
        kolon("CARINO", false),    kolon("KUR", false),        kolon("KURTL", false, M),
        kolon("VERENIDNO", false), kolon("KARGO", true),       kolon("TESLIM", true),
        kolon("VEREN", true),      kolon("CARIKOD", true),     kolon("CARIADI", true),
        kolon("DURUM", true),      kolon("KARGOADI", true),
    };
}

QList<GridColumn> stokKolonlari() {
    const auto M = ColumnKind::Money;
    return {
        kolon("BARKOD", true),
        kolon("KOD", true),
        kolon("ADI", true),
        kolon("DEPARTMAN", true),
        kolon("MIKTAR", true, ColumnKind::Number),
        kolon("NETTUTAR", true, M),
        kolon("TLVERGI", true, M),
        kolon("TUTAR", true, M),
    };
}

// A null table leaves hedef as it was and answers false; otherwise it is loaded with controls
// disabled and its decimals formatted.
bool tabloYukle(Dataset& hedef, wire::TablePtr tablo) {
    if (!tablo) return false;
    hedef.disableControls();
    hedef.load(std::move(*tablo));
    OndalikBicimVer(hedef);
    hedef.enableControls();
    return true;
}

} // namespace

double OleGunu(const QDate& tarih, const QTime& saat) {
    return toOleDate(QDateTime(tarih, saat));
}

// Both pickers start on today's date, and saat_ keeps the time the dialog was built.
Traporform::Traporform(QWidget* parent)
    : QDialog(parent)
    , tarih1_(new QDateEdit(QDate::currentDate(), this))
    , tarih2_(new QDateEdit(QDate::currentDate(), this))
    , saat_(QTime::currentTime())
    , sayfalar_(new QTabWidget(this))
    , siparisGrid_(new GroupedGridView(this))
    , stokGrid_(new GridView(this))
    , siparisGrafigi_(new RaporGrafigi(QStringLiteral("Satıcılara Göre Alınan Siparişler (TUTAR)"), this))
    , stokGrafigi_(new RaporGrafigi(QStringLiteral("En Yüksek Tutarlı 10 Stok (TUTAR)"), this)) {
    setObjectName(QStringLiteral("raporform"));
    setWindowTitle(QStringLiteral("Raporlar"));
    // Sizes the dialog to the free screen area and maximises it, before any layout is made.
    EkraniKapla(*this);
    auto* dikey = new QVBoxLayout(this);

    auto* ust = new QHBoxLayout;
    ust->addWidget(new QLabel(QStringLiteral("Tarihler"), this));
    for (QDateEdit* t : {tarih1_, tarih2_}) {
        t->setCalendarPopup(true);
        t->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        ust->addWidget(t);
    }
    tarih1_->setObjectName(QStringLiteral("tarih1"));
    tarih2_->setObjectName(QStringLiteral("tarih2"));
    tarih1_->setAccessibleName(QStringLiteral("Başlangıç tarihi"));
    tarih2_->setAccessibleName(QStringLiteral("Bitiş tarihi"));
    auto* goster = new QPushButton(QStringLiteral("Göster"), this);
    goster->setObjectName(QStringLiteral("Button1"));
    ust->addWidget(goster);
    ust->addStretch(1);
    dikey->addLayout(ust);

    siparisGrid_->setObjectName(QStringLiteral("cxGrid1"));
    siparisGrid_->setColumns(siparisKolonlari());
    siparisGrid_->setDataset(&siparis_);
    // Orders are grouped by SATICIADI, and the group summary on TUTAR is what siparisGrafigiCiz
    // charts.
    siparisGrid_->setGroupColumn(QStringLiteral("SATICIADI"));
    siparisGrid_->setGroupSummary(QStringLiteral("TUTAR"), QStringLiteral("TUTAR"), QStringLiteral("TARIH"));
    stokGrid_->setObjectName(QStringLiteral("cxGrid2"));
    // Screen readers name the lists by their pages.
    siparisGrid_->treeView()->setAccessibleName(QStringLiteral("Alınan Siparişler"));
    stokGrid_->setReaderName(QStringLiteral("Satılan Stoklar"));
    stokGrid_->setColumns(stokKolonlari());
    stokGrid_->setDataset(&stok_);
    stokGrid_->setSelectionMode(GridView::SelectionMode::Row);
    stokGrid_->setHeaderFiltersEnabled(true);
    // The four amount columns get footer sums.
    for (const char* alan : {"MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"})
        stokGrid_->setFooterSummary({QLatin1String(alan), SummaryKind::Sum});

    // Each page is a horizontal splitter with grid and chart in a 3:2 ratio; neither pane can be
    // collapsed to nothing.
    const auto sayfa = [this](QWidget* grid, RaporGrafigi* grafik, const QString& baslik) {
        auto* bolme = new QSplitter(Qt::Horizontal, sayfalar_);
        bolme->addWidget(grid);
        bolme->addWidget(grafik);
        bolme->setStretchFactor(0, 3);
        bolme->setStretchFactor(1, 2);
        bolme->setChildrenCollapsible(false);
        sayfalar_->addTab(bolme, baslik);
    };
    sayfa(siparisGrid_, siparisGrafigi_, QStringLiteral("Alınan Siparişler"));
    sayfa(stokGrid_, stokGrafigi_, QStringLiteral("Satılan Stoklar"));
    sayfalar_->setCurrentIndex(0);
    // Enter shows the report of the dates chosen. Tab goes along the top row, then to the pages.
    DugmeYollari(*this, goster);
    setTabOrder(tarih1_, tarih2_);
    setTabOrder(tarih2_, goster);
    setTabOrder(goster, sayfalar_);
    dikey->addWidget(sayfalar_, 1);

    connect(goster, &QPushButton::clicked, this, [this] { guvenli([this] { Button1Click(); }); });
    // The sold-stock chart follows the grid's filters.
    connect(stokGrid_->model(), &GridModel::filtersChanged, this, &Traporform::stokGrafigiCiz);
}

Traporform::~Traporform() = default;

// Both ends use saat_, so choosing the same day twice gives a zero-length range at the moment the
// dialog was built.
double Traporform::gun1() const {
    return OleGunu(tarih1_->date(), saat_);
}

double Traporform::gun2() const {
    return OleGunu(tarih2_->date(), saat_);
}

// Only the visible page's report is fetched; the other page keeps its last result until it is
// shown and Göster is pressed again.
void Traporform::Button1Click() {
    if (sayfalar_->currentIndex() == 0)
        RaporSiparisGetir();
    else
        RaporStokGetir();
}

// Without a connection or session nothing is tried. Closing first makes every report start from a
// freshly opened connection.
bool Traporform::baglan() {
    if (!bag || !sbilgi) return false;
    bag->close();
    return Baglan(*bag, false);
}

void Traporform::RaporSiparisGetir() {
    // A connection that does not open ends the step silently; the last result stays.
    if (!baglan()) return;
    // A server call that throws closes the connection and passes the exception on to the caller.
    wire::TablePtr tablo;
    try {
        TServerMethods1Client proxy(bag.get());
        tablo = proxy.RaporAlinanSiparisler(sbilgi->Kopya(), gun1(), gun2());
    } catch (...) {
        bag->close();
        throw;
    }
    // The grid is detached while loading. A null table leaves siparis_ as it was, yet the grid is
    // still reattached, collapsed to its groups and the chart redrawn from what it holds.
    siparisGrid_->detach();
    tabloYukle(siparis_, std::move(tablo));
    siparisGrid_->attach();
    siparisGrid_->collapseAll();
    bag->close();
    siparisGrafigiCiz();
}

void Traporform::RaporStokGetir() {
    if (!baglan()) return;
    wire::TablePtr tablo;
    try {
        TServerMethods1Client proxy(bag.get());
        tablo = proxy.RaporEnCokSatilanStoklar(sbilgi->Kopya(), gun1(), gun2());
    } catch (...) {
        bag->close();
        throw;
    }
    stokGrid_->detach();
    // The cursor is moved to the first row only after a successful load.
    if (tabloYukle(stok_, std::move(tablo))) stok_.first();
    stokGrid_->attach();
    stokGrid_->bestFit();
    bag->close();
    stokGrafigiCiz();
}

void Traporform::siparisGrafigiCiz() {
    // One bar per seller: the sums of the groups as the grid shows them.
    QList<QPair<QString, double>> cubuklar;
    // Each group gives its value as the label and its sum as the height.
    for (int g = 0; g < siparisGrid_->groupCount(); ++g)
        cubuklar << qMakePair(siparisGrid_->groupValue(g), siparisGrid_->groupSum(g));
    siparisGrafigi_->setCubuklar(cubuklar);
}

void Traporform::stokGrafigiCiz() {
    // The ten items with the highest amount among the rows the grid shows.
    QList<QPair<QString, double>> cubuklar;
    const GridModel* m = stokGrid_->model();
    const int ad = stok_.isOpen() ? stok_.fieldIndex(u"ADI") : -1;
    const int tutar = stok_.isOpen() ? stok_.fieldIndex(u"TUTAR") : -1;
    if (ad >= 0 && tutar >= 0) {
        // The cursor visits each displayed row through the dataset record that m->record(r) gives,
        // with controls off, and is then put back where it was.
        const int imlec = stok_.recNo();
        stok_.disableControls();
        for (int r = 0; r < m->rowCount(); ++r) {
            stok_.setRecNo(m->record(r));
            // Short names, so that the amount beside them stays readable.
            const QString etiket = stok_.field(ad).asString().left(22).trimmed();
            cubuklar << qMakePair(etiket, stok_.field(tutar).asFloat());
        }
        if (imlec >= 0) stok_.setRecNo(imlec);
        stok_.enableControls();
    }
    // The stable sort puts the highest amounts first and keeps grid order among equal amounts.
    // Fourteen shown rows leave ten bars, and an empty or column-less dataset draws none.
    std::stable_sort(cubuklar.begin(), cubuklar.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (cubuklar.size() > 10) cubuklar.resize(10);
    stokGrafigi_->setCubuklar(cubuklar);
}
