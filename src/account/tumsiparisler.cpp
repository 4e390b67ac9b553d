/*
 * Builds the order movements dialog, a grid over its own dataset with the balance table's columns
 * reshaped for this view. SiparisHareketleriGoster is the intended path, and its order of steps
 * matters. It sets bilgi, stokno and a clone of the main connection, then adjusts columns by user
 * type. Next, Getir loads the customer's lines (all items, or one when stokno is not 0) and Goster
 * sizes the window to the screen. Finally it runs the dialog modally or hands it to a callback.
 */
#include "tumsiparisler.h"

#include "baglantikapanisi.h"
#include "bakiyesiparisler.h"
#include "excelvekapat.h"

#include "common/anapencere.h"
#include "common/excelkaydet.h"
#include "common/utils.h"
#include "platform/grid/gridview.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "session/baglantiu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The balance table's columns without the discount text and the fourth rate; the first rate
// is shown, the second and third are not offered.
QList<GridColumn> hareketKolonlari() {
    // Each column is a copy, so hiding or dropping columns here leaves the balance window's own
    // column list untouched.
    QList<GridColumn> k;
    for (GridColumn c : BakiyeKolonlari()) {
        if (c.key() == QStringLiteral("INDIRIMYAZI") || c.key() == QStringLiteral("INDIRIMORANI4")) continue;
        if (c.key() == QStringLiteral("INDIRIMORANI1")) c.visible = true;
        if (c.key() == QStringLiteral("INDIRIMORANI2") || c.key() == QStringLiteral("INDIRIMORANI3"))
            c.offeredToChooser = false;
        k << c;
    }
    return k;
}

} // namespace

// The footer totals match the order detail window: a row count under the order date, and sums of
// quantity and remaining balance.
Ttumsiparisler::Ttumsiparisler(QWidget* parent)
    : QDialog(parent)
    , cxGrid1_(new GridView(this)) {
    setObjectName(QStringLiteral("tumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    auto* dikey = new QVBoxLayout(this);
    cxGrid1_->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1_->setReaderName(QStringLiteral("Sipariş Hareketleri"));
    cxGrid1_->setColumns(hareketKolonlari());
    cxGrid1_->setDataset(&bakiyesepet_);
    cxGrid1_->setSelectionMode(GridView::SelectionMode::Row);
    cxGrid1_->setIncrementalSearchEnabled(true);
    cxGrid1_->setHeaderFiltersEnabled(true);
    cxGrid1_->setHeaderHeight(40);
    cxGrid1_->setRowHeight(40);
    cxGrid1_->setFooterSummary({QStringLiteral("VERILISTARIHI"), SummaryKind::Count});
    cxGrid1_->setFooterSummary({QStringLiteral("MIKTAR"), SummaryKind::Sum});
    cxGrid1_->setFooterSummary({QStringLiteral("KALAN"), SummaryKind::Sum});
    dikey->addWidget(cxGrid1_, 1);

    auto* dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    ExcelVeKapat(*this, dugmeler, QStringLiteral("Button1"), [this] { Button2Click(); });
    dikey->addLayout(dugmeler);
}

Ttumsiparisler::~Ttumsiparisler() = default;

// Types 1 and 2 show the ELDEKI column and offer it in the chooser. Type 3 hides DURUM and
// withdraws it. Other types keep the columns as hareketKolonlari set them.
void Ttumsiparisler::KullaniciTipiUygula(int tip) {
    if (tip == 1 || tip == 2) {
        cxGrid1_->setColumnVisible(QStringLiteral("ELDEKI"), true);
        cxGrid1_->setColumnOffered(QStringLiteral("ELDEKI"), true);
    } else if (tip == 3) {
        cxGrid1_->setColumnVisible(QStringLiteral("DURUM"), false);
        cxGrid1_->setColumnOffered(QStringLiteral("DURUM"), false);
    }
}

// Does nothing until the opener has set both bagim and bilgi. The connection is given back once
// the server call returns. A null table leaves the grid as it was. The grid is detached while the
// rows load and take their decimal formats, then reattached and fitted to the new contents.
void Ttumsiparisler::Getir() {
    if (!bagim || !bilgi) return;
    bagim->open();
    wire::TablePtr tablo;
    {
        const BaglantiKapanisi kapanis(*bagim);
        TServerMethods1Client proxy(bagim.get());
        tablo = proxy.TumSiparislerVer(bilgi->CARINO(), stokno);
    }
    if (!tablo) return;
    cxGrid1_->detach();
    bakiyesepet_.disableControls();
    bakiyesepet_.load(std::move(*tablo));
    OndalikBicimVer(bakiyesepet_);
    bakiyesepet_.enableControls();
    cxGrid1_->attach();
    cxGrid1_->bestFit();
}

// Insets the window from the screen: 50 pixels left, top and right, 100 at the bottom. For
// example, a 1920×1080 screen at 0,0 gives 50,50 and 1820×930. Without a screen the geometry is
// left as it is.
void Ttumsiparisler::Goster() {
    const QScreen* ekran = screen();
    if (!ekran) return;
    const QRect e = ekran->geometry();
    setGeometry(e.left() + 50, e.top() + 50, e.width() - 100, e.height() - 150);
}

void Ttumsiparisler::Button2Click() {
    ExcelKaydet(*cxGrid1_, this);
}

// The dialog lives on the stack with the main window as parent and is destroyed when this function
// returns, so a goster callback must finish with it before returning.
void SiparisHareketleriGoster(AnaPencere& ana, int stokno,
                              const std::function<void(Ttumsiparisler&)>& goster) {
    Ttumsiparisler w(ana.pencere());
    w.bilgi = &ana.sbilgi();
    w.stokno = stokno;
    // The dialog owns its own clone, so its calls never open or close the main window's shared
    // connection.
    w.bagim = ana.bagc().clone();
    w.KullaniciTipiUygula(ana.sbilgi().MusteriTipi());
    w.Getir();
    w.Goster();
    if (goster)
        goster(w);
    else
        w.exec();
}
