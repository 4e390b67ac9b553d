/*
 * Builds the order detail dialog: a line grid bound to the dialog's own dataset, then a row
 * holding the order's details and two notes, a box of totals, and the Excel and close buttons.
 * Data reach the window only through sepet() and asagi(); SepetHesapla then turns the lines into
 * the five totals and, through DipBilgiYaz, writes the footer record's fields and notes and sizes
 * the window. The dialog filters its grid's resize events, so the column widths are spread again
 * by weight whenever the grid changes size.
 */
#include "siparisayrinti.h"

#include "excelvekapat.h"
#include "hesaplar.h"
#include "pencereboyu.h"
#include "siparisnotlari.h"

#include "common/excelkaydet.h"
#include "common/utils.h"
#include "platform/dataset/numberformat.h"
#include "platform/grid/gridview.h"
#include "server/async.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The line grid's columns in display order. Only INDIRIMYAZI is built apart, because it is the one
// column whose alignment is changed here.
QList<GridColumn> satirKolonlari() {
    // M and N mark the money and number columns below; a column given neither keeps fieldColumn's
    // default kind.
    const auto M = ColumnKind::Money;
    const auto N = ColumnKind::Number;
    GridColumn indirimYazi = fieldColumn("INDIRIMYAZI", "İn.Oranı%", 2, true);
    indirimYazi.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        fieldColumn("VERILISTARIHI", "Sipariş Tarihi", 1, true),
        fieldColumn("SIRANO", "", 0, false, false),
        fieldColumn("SIPARISNO", "Sipariş No", 0, false),
        fieldColumn("CARINO", "", 0, false, false),
        fieldColumn("TARIH", "Tarih", 1, false),
        fieldColumn("AKTAR", "", 0, false, false),
        fieldColumn("STOKNO", "", 0, false, false),
        fieldColumn("BARKOD", "Barkod", 2, true),
        fieldColumn("FINISHKOD", "FinishKod", 2, true),
        fieldColumn("OEMNO", "OEMNo", 2, true),
        fieldColumn("STOKADI", "Stok Açıklama", 3, true),
        fieldColumn("MIKTAR", "Miktar", 1, true, true, N),
        fieldColumn("BIRIMFIYAT", "Birim Fiyat", 1, true, true, M),
        fieldColumn("TUTAR", "Tutar", 1, true, true, M),
        indirimYazi,
        fieldColumn("INDIRIMORANI1", "İn.Oranı%", 1, false, true, N),
        fieldColumn("INDIRIMORANI2", "", 1, false, true, N),
        fieldColumn("INDIRIMORANI3", "", 1, false, true, N),
        fieldColumn("INDIRIMORANI4", "", 1, false, true, N),
        fieldColumn("INDIRIMTUTAR", "İndirim Tutar", 1, false, false, M),
        fieldColumn("NETBIRIMFIYAT", "Net Fiyat", 1, true, true, M),
        fieldColumn("KDV", "", 1, true, true, N),
        fieldColumn("VERGITUTARI", "Vergi Tutarı", 1, true, true, M),
        fieldColumn("NETTUTAR", "Net Tutar", 1, true, true, M),
        fieldColumn("KUR", "Kur", 1, false),
        fieldColumn("KURTL", "", 1, false, false, N),
        fieldColumn("VERENIDNO", "", 1, false, false),
        fieldColumn("SAAT", "Saat", 1, false),
        fieldColumn("TESLIMID", "", 1, false, false),
        fieldColumn("KARGOID", "", 1, false, false),
        fieldColumn("ACIKLAMA", "Açıklama", 1, false),
        fieldColumn("IDNO", "", 1, false, false),
        fieldColumn("VERENSIRANO", "", 1, false, false),
        fieldColumn("VEREN", "Veren", 1, true),
        fieldColumn("CARIKOD", "Cari Kod", 1, false, false),
        fieldColumn("CARIADI", "Cari Adı", 1, false, false),
        fieldColumn("OEM1", "", 1, false),
        fieldColumn("OEM2", "", 1, false),
        fieldColumn("OEM3", "", 1, false),
        fieldColumn("OEM4", "", 1, false),
        fieldColumn("STOK_STOKNO", "", 1, false, false),
        fieldColumn("URETICIKODU", "", 1, false, false),
        fieldColumn("DIGERADI", "", 1, false),
        fieldColumn("DPKOD", "", 1, false),
        fieldColumn("MARKA", "Marka", 1, false),
        fieldColumn("MODEL", "Model", 1, false),
        fieldColumn("ANAGRUP", "Ana Grup", 1, false),
        fieldColumn("OZELKOD", "Özel Kod", 1, false),
        fieldColumn("PKOD", "", 1, false),
        fieldColumn("TESLIM", "", 0, false, false),
        fieldColumn("KARGO", "", 0, false, false),
        fieldColumn("TESLIMEDILEN", "Teslim Edilen", 1, true, true, N),
        fieldColumn("KALAN", "Kalan Bakiye", 1, true, true, N),
    };
}

// Makes an empty value label with an object name, so the label can be found by that name as well
// as through the dialog's accessors.
QLabel* degerEtiketi(QWidget* parent, const char* ad) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(ad));
    // Plain text also keeps a value that looks like a tag from being read as rich text.
    l->setTextFormat(Qt::PlainText); // an ampersand is a plain character
    return l;
}

} // namespace

// Lays the dialog out top to bottom: the grid takes all spare height (stretch 1), and the row
// under it holds the details box, the totals box and the button column.
Tayrinti_siparis::Tayrinti_siparis(QWidget* parent)
    : QDialog(parent)
    , cxGrid2_(new GridView(this)) {
    setObjectName(QStringLiteral("ayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    auto* dikey = new QVBoxLayout(this);

    cxGrid2_->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2_->setReaderName(QStringLiteral("Sipariş Satırları"));
    cxGrid2_->setColumns(satirKolonlari());
    // The grid shows the dialog's own dataset, which lives exactly as long as the dialog and the
    // grid.
    cxGrid2_->setDataset(&sepet_);
    cxGrid2_->setSelectionMode(GridView::SelectionMode::Row);
    cxGrid2_->setIncrementalSearchEnabled(true);
    cxGrid2_->setHeaderFiltersEnabled(true);
    cxGrid2_->setHeaderHeight(40);
    cxGrid2_->setRowHeight(40);
    // Footer: a row count under the order date, and sums of the ordered quantity and of the
    // remaining balance.
    cxGrid2_->setFooterSummary({QStringLiteral("VERILISTARIHI"), SummaryKind::Count});
    cxGrid2_->setFooterSummary({QStringLiteral("MIKTAR"), SummaryKind::Sum});
    cxGrid2_->setFooterSummary({QStringLiteral("KALAN"), SummaryKind::Sum});
    // Lets eventFilter see the grid's resize events, which drive SutunAgirlikYay.
    cxGrid2_->installEventFilter(this);
    dikey->addWidget(cxGrid2_, 1);

    auto* alt = new QHBoxLayout;
    // "Sipariş Bilgileri": the footer record.
    auto* bilgi = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    bilgi->setObjectName(QStringLiteral("GroupBox1"));
    auto* bg = new QGridLayout(bilgi);
    durumu_ = degerEtiketi(bilgi, "durumu");
    teslimCinsi_ = degerEtiketi(bilgi, "teslimcinsi");
    kargoCinsi_ = degerEtiketi(bilgi, "kargocinsi");
    kargo_ = degerEtiketi(bilgi, "kargo");
    veren_ = degerEtiketi(bilgi, "veren");
    // The caption and value label of each details row, in display order. The loop below reads
    // exactly these five entries.
    const std::pair<const char*, QLabel*> bilgiSatirlari[] = {
        {"Sipariş Durumu:", durumu_},
        {"Teslim Cinsi:", teslimCinsi_},
        {"Kargo Cinsi:", kargoCinsi_},
        {"Kargo:", kargo_},
        {"Veren:", veren_},
    };
    for (int r = 0; r < 5; ++r) {
        // Row r gets its caption right-aligned in column 0 and its value in column 1. Rows 0 to 4
        // are filled, which the notes rely on, since they span rows 1 to 4 in columns 2 and 3.
        bg->addWidget(new QLabel(QString::fromUtf8(bilgiSatirlari[r].first), bilgi), r, 0, Qt::AlignRight);
        bg->addWidget(bilgiSatirlari[r].second, r, 1);
    }
    mesajiniz_ = new QPlainTextEdit(bilgi);
    mesajiniz_->setObjectName(QStringLiteral("mesajiniz"));
    alaninNotu_ = new QPlainTextEdit(bilgi);
    alaninNotu_->setObjectName(QStringLiteral("alaninnotu"));
    // The notes are added only after the five rows exist, so they go into the columns beside them.
    SiparisNotlariniYerlestir(bg, bilgi, mesajiniz_, alaninNotu_);
    // The details box gets three parts of the width and the totals box one.
    alt->addWidget(bilgi, 3);

    // "Tutar": the totals.
    auto* tutar = new QGroupBox(QStringLiteral("Tutar"), this);
    tutar->setObjectName(QStringLiteral("GroupBox2"));
    auto* tg = new QGridLayout(tutar);
    toplam_ = degerEtiketi(tutar, "toplaml");
    indirim_ = degerEtiketi(tutar, "indiriml");
    araToplam_ = degerEtiketi(tutar, "aratoplaml");
    vergi_ = degerEtiketi(tutar, "vergil");
    genelToplam_ = degerEtiketi(tutar, "geneltoplaml");
    // Only the grand total is bold; it starts from the label's own font so that only the weight
    // changes.
    QFont kalin = genelToplam_->font();
    kalin.setBold(true);
    genelToplam_->setFont(kalin);
    const std::pair<const char*, QLabel*> tutarSatirlari[] = {
        {"Toplam:", toplam_}, {"İndirim Toplam:", indirim_},   {"Ara Toplam:", araToplam_},
        {"Vergi:", vergi_},   {"Genel Toplam:", genelToplam_},
    };
    for (int r = 0; r < 5; ++r) {
        tg->addWidget(new QLabel(QString::fromUtf8(tutarSatirlari[r].first), tutar), r, 0, Qt::AlignRight);
        // The amounts are right-aligned so their decimal places line up under one another.
        tutarSatirlari[r].second->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tg->addWidget(tutarSatirlari[r].second, r, 1);
    }
    // Keeps the amount column at least 140 pixels wide, so a large total is not squeezed when the
    // window narrows.
    tg->setColumnMinimumWidth(1, 140);
    alt->addWidget(tutar, 1);

    auto* dugmeler = new QVBoxLayout;
    // The Excel action of the shared button pair is routed to Button2Click.
    ExcelVeKapat(*this, dugmeler, QStringLiteral("Button1"), [this] { Button2Click(); });
    // The stretch under the buttons keeps them at the top of their column.
    dugmeler->addStretch(1);
    alt->addLayout(dugmeler);
    dikey->addLayout(alt);
}

Tayrinti_siparis::~Tayrinti_siparis() = default;

// Totals come from SiparisToplamlariHesapla over the lines now in sepet_, so the dataset must be
// loaded first; an unloaded dataset gives the totals of no lines. "Ara Toplam" shows the net
// field, and the grand total uses its own pattern rather than kOndalikBicimi. Ends with
// DipBilgiYaz, so one call refreshes the whole lower part of the window.
void Tayrinti_siparis::SepetHesapla() {
    const SiparisToplamlari t = SiparisToplamlariHesapla(sepet_);
    toplam_->setText(formatFloat(kOndalikBicimi, t.toplam));
    indirim_->setText(formatFloat(kOndalikBicimi, t.indirim));
    araToplam_->setText(formatFloat(kOndalikBicimi, t.net));
    vergi_->setText(formatFloat(kOndalikBicimi, t.vergi));
    genelToplam_->setText(formatFloat(QStringLiteral("#,###,##00.00"), t.genel));
    DipBilgiYaz();
}

// Copies the footer record's fields into the labels. The distributor's note box joins two record
// fields through AlaninNotuMetni. The window is sized last, after every text is in place.
void Tayrinti_siparis::DipBilgiYaz() {
    durumu_->setText(asagi_.Durumu());
    teslimCinsi_->setText(asagi_.TeslimCinsi());
    kargoCinsi_->setText(asagi_.KargoCinsi());
    kargo_->setText(asagi_.Kargo());
    veren_->setText(asagi_.Veren());
    mesajiniz_->setPlainText(asagi_.SizinMesaj());
    alaninNotu_->setPlainText(AlaninNotuMetni(asagi_.BizimMesaj(), asagi_.SaticiNotu()));
    PencereBoyutla(*this, 100, 150);
}

// Spreads the grid's current width over the columns by weight. Then every shown column whose tag
// is 0 is set back to zero width. Both steps run between beginUpdate and endUpdate, so the grid
// redraws once.
void Tayrinti_siparis::SutunAgirlikYay() {
    cxGrid2_->beginUpdate();
    cxGrid2_->applyWeights(cxGrid2_->width());
    // A weightless column the user has shown takes no room.
    for (const GridColumn& c : cxGrid2_->columns())
        if (c.tag == 0 && cxGrid2_->isColumnVisible(c.key())) cxGrid2_->setColumnWidth(c.key(), 0);
    cxGrid2_->endUpdate();
}

// Only the grid's own Resize triggers the reflow. The event is still passed on to QDialog's
// filter, so nothing else about its handling changes.
bool Tayrinti_siparis::eventFilter(QObject* o, QEvent* e) {
    if (o == cxGrid2_ && e->type() == QEvent::Resize) SutunAgirlikYay();
    return QDialog::eventFilter(o, e);
}

// Exports the grid through the shared ExcelKaydet helper.
void Tayrinti_siparis::Button2Click() {
    ExcelKaydet(*cxGrid2_, this);
}
