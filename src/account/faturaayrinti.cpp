/*
 * Builds the invoice detail dialog: a grid of the invoice lines, a box of document facts, a box of
 * totals, and the Excel and close buttons. The caller fills it in order. FaturaSatirlariAl and
 * FaturaAltAl each fetch one table over the given connection, into fatura_ and alt_. EnIyile then
 * sets the number format, fits the columns and stretches them to the grid's width, and writes the
 * labels from the first row of each table. The grid's viewport is watched, so each resize refits
 * and restretches the columns.
 */
#include "faturaayrinti.h"

#include "baglantikapanisi.h"
#include "excelvekapat.h"
#include "pencereboyu.h"

#include "common/excelkaydet.h"
#include "common/utils.h"
#include "platform/dataset/numberformat.h"
#include "platform/grid/gridview.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Gorunur shows a column; Gizli hides it but offers it in the chooser; Sunulmaz hides it and keeps
// it out of the chooser.
enum Gorunum { Gorunur, Gizli, Sunulmaz };

GridColumn kolon(const char* alan, const char* baslik, Gorunum g, ColumnKind tur = ColumnKind::Text) {
    GridColumn c;
    c.field = QLatin1String(alan);
    c.caption = QString::fromUtf8(baslik);
    c.visible = g == Gorunur;
    c.offeredToChooser = g != Sunulmaz;
    c.kind = tur;
    return c;
}

QList<GridColumn> faturaKolonlari() {
    const auto M = ColumnKind::Money;
    const auto N = ColumnKind::Number;
    QList<GridColumn> k = {
        kolon("OEMNO", "Oem No", Gorunur),
        kolon("STOKADI", "Açıklama", Gorunur),
        kolon("FINISHKOD", "Finish Kod", Gorunur),
        kolon("MARKA", "Marka", Gorunur),
        kolon("MODEL", "Model", Gorunur),
        kolon("ANAGRUP", "Ana Grup", Gorunur),
        kolon("OZELKOD", "Özel Kod", Gizli),
        kolon("BIRIM", "Birim", Gorunur),
        kolon("BARKOD", "Barkod", Gizli),
        kolon("STOKHAR_HAREKETTARIHI", "Tarih", Gizli),
        kolon("STOKHAR_HAREKETTIPI2", "Türü", Gizli),
        kolon("EVRAKNO", "Evrak No", Gizli),
        kolon("STOKHAR_MIKTAR", "Miktar", Gorunur, N),
        kolon("STOKHAR_TLBIRIMFIYATI", "Birim Fiyat", Gorunur, M),
        kolon("STOKHAR_TLVERGI", "Vergi", Gizli, M),
        kolon("STOKHAR_TLTUTAR", "Tutar", Gorunur, M),
        kolon("STOKHAR_INDIRIM1", "%İnd1 ", Gorunur, N),
        kolon("STOKHAR_INDIRIM2", "%İnd2", Gorunur, N),
    };
    // Discounts 3 to 8 get the fields STOKHAR_INDIRIM3 to STOKHAR_INDIRIM8 and the captions %İnd3
    // to %İnd8, none of them offered.
    for (int i = 3; i <= 8; ++i) {
        GridColumn c = kolon("", "", Sunulmaz, N);
        c.field = QStringLiteral("STOKHAR_INDIRIM%1").arg(i);
        c.caption = QStringLiteral("%İnd%1").arg(i);
        k << c;
    }
    k << kolon("STOKHAR_DOVIZBIRIMFIYATI", "Döviz Birim Fiyat", Sunulmaz, M)
      << kolon("STOKHAR_DOVIZVERGI", "Döviz Vergi", Sunulmaz, M)
      << kolon("STOKHAR_DOVIZTUTAR", "Döviz Tutar", Sunulmaz, M)
      << kolon("IRSALIYEEVRAKNO", "İrsaliye No", Gizli)
      << kolon("STOKHAR_IRSTARIHI", "İrsaliye Tarihi", Gizli) << kolon("KDV", "Kdv", Gorunur, N)
      << kolon("STOKHAR_PARTI", "Parti", Sunulmaz) << kolon("STOKHAR_BEDEN", "Beden", Sunulmaz)
      << kolon("STOKHAR_RENK", "Renk", Sunulmaz) << kolon("SATIRACIKLMASI", "Açıklama", Gizli)
      << kolon("STOKHAR_TOPLAMINDIRIM", "İndirim Tutarı", Gorunur, M)
      << kolon("STOKHAR_MASRAF1", "%Masraf1", Sunulmaz, N)
      << kolon("STOKHAR_MASRAF2", "%Masraf2", Sunulmaz, N)
      << kolon("STOKHAR_TOPLAMMASRAF", "Masraf Toplamı", Gorunur, M)
      << kolon("STOKHAR_DOVIZTOPLAMINDIRIM", "Döviz İndirim Tutar", Sunulmaz, M)
      << kolon("STOKHAR_DOVIZTOPLAMMASRAF", "Döviz Masraf Tutarı", Sunulmaz, M)
      << kolon("STOKHAR_SAAT", "Saat", Gizli)
      << kolon("STOKHAR_NETTLBIRIMFIYATI", "Net Birim Fiyat", Gorunur, M)
      << kolon("STOKHAR_NETDOVIZBIRIMFIYATI", "Net Döviz Birim Fiyat", Sunulmaz, M)
      << kolon("STOKHAR_NETTLTUTAR", "Net Tutar", Gorunur, M)
      << kolon("STOKHAR_NETDOVIZTUTAR", "Net Döviz Tutar", Sunulmaz, M)
      << kolon("STOKHAR_KURTL", "KurTL", Sunulmaz, M) << kolon("STOKHAR_VADE", "Vade(Gün)", Gizli, N)
      << kolon("SIPARISTIPI", "", Sunulmaz) << kolon("SIPARISEVRAKNO", "Sipariş EvrakNo", Gizli)
      << kolon("SIPARISTARIHI", "Sipariş Tarihi", Gizli) << kolon("IRSALIYETIPINO", "", Sunulmaz)
      << kolon("IRSALIYETIP2", "İrsaliye Tipi", Gizli);
    // These code and key fields, without captions, are loaded but never shown or offered.
    for (const char* alan : {"STOKCARIKOD", "SUBE_NO", "STOKHAR_CARINO", "KUR_KURSIMGE"})
        k << kolon(alan, "", Sunulmaz);
    k << kolon("SATICIADI", "Satıcısı", Sunulmaz);
    for (const char* alan : {"URETICIKODU", "DPKOD", "ENADI", "PKOD", "BELGENO", "IDNO"})
        k << kolon(alan, "", Sunulmaz);
    return k;
}

// The display text of a field of the first row; empty when the table has no rows.
QString ilkSatirMetni(Dataset& d, QStringView alan) {
    // A closed dataset counts as empty. Otherwise the cursor moves to the first row, and it stays
    // there after the call.
    if (!d.isOpen() || d.recordCount() == 0) return QString();
    d.first();
    return d.fieldByName(alan).displayText();
}

double ilkSatirSayisi(Dataset& d, QStringView alan) {
    // A closed or empty table gives 0, so FaturaBilgiYaz then shows a formatted zero for that
    // total.
    if (!d.isOpen() || d.recordCount() == 0) return 0;
    d.first();
    return d.fieldByName(alan).asFloat();
}

bool tabloAl(Connection& bag, Dataset& hedef,
             const std::function<wire::TablePtr(TServerMethods1Client&)>& cagri) {
    // When the connection does not open, false is returned and `hedef` keeps what it held.
    if (!Baglan(bag, true)) return false;
    wire::TablePtr tablo;
    {
        // The guard and the proxy live only for the call, so both are gone before the table is
        // loaded.
        const BaglantiKapanisi kapanis(bag);
        TServerMethods1Client proxy(&bag);
        tablo = cagri(proxy);
    }
    // A null table gives false and leaves the dataset untouched.
    if (!tablo) return false;
    // Controls are disabled around the load, so views bound to the dataset do not follow each row
    // as it comes in.
    hedef.disableControls();
    hedef.load(std::move(*tablo));
    hedef.enableControls();
    return true;
}

} // namespace

Tayrinti_fatura::Tayrinti_fatura(QWidget* parent)
    : QDialog(parent)
    , cxGrid1_(new GridView(this)) {
    setObjectName(QStringLiteral("ayrinti_fatura"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    auto* dikey = new QVBoxLayout(this);

    cxGrid1_->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1_->setReaderName(QStringLiteral("Fatura Satırları"));
    cxGrid1_->setColumns(faturaKolonlari());
    cxGrid1_->setDataset(&fatura_);
    cxGrid1_->setSelectionMode(GridView::SelectionMode::Row);
    cxGrid1_->setIncrementalSearchEnabled(true);
    cxGrid1_->setSortingEnabled(true);
    cxGrid1_->setHeaderFiltersEnabled(true);
    cxGrid1_->setHeaderHeight(40);
    cxGrid1_->setRowHeight(40);
    // The footer counts the lines under Oem No and sums the quantity.
    cxGrid1_->setFooterSummary({QStringLiteral("OEMNO"), SummaryKind::Count});
    cxGrid1_->setFooterSummary({QStringLiteral("STOKHAR_MIKTAR"), SummaryKind::Sum});
    // The rows' area tells the width to share: it is sized after the grid itself.
    cxGrid1_->tableView()->viewport()->installEventFilter(this);
    // Auto width: the columns share the grid's full width, so no horizontal scrolling.
    cxGrid1_->tableView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dikey->addWidget(cxGrid1_, 1);

    auto* alt = new QHBoxLayout;
    auto* bilgi = new QGroupBox(QStringLiteral("Evrak Bilgileri"), this);
    bilgi->setObjectName(QStringLiteral("GroupBox1"));
    auto* bg = new QGridLayout(bilgi);
    const char* const bilgiBasliklari[] = {"Tarih:", "Evrak Cinsi:", "Temsilci:", "Evrak No:", "Vade (Gün):"};
    // deger_ follows the order of bilgiBasliklari. FaturaBilgiYaz fills it from its field list in
    // the same order, so the two lists must change together.
    for (int r = 0; r < 5; ++r) {
        bg->addWidget(new QLabel(QString::fromUtf8(bilgiBasliklari[r]), bilgi), r, 0, Qt::AlignRight);
        deger_[r] = new QLabel(bilgi);
        // Text from the server is shown as plain text, never read as rich text markup.
        deger_[r]->setTextFormat(Qt::PlainText);
        bg->addWidget(deger_[r], r, 1);
    }
    bg->setColumnStretch(1, 1);
    alt->addWidget(bilgi, 2);

    auto* tutar = new QGroupBox(this);
    auto* tg = new QGridLayout(tutar);
    const char* const tutarBasliklari[] = {
        "Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:"};
    // FaturaBilgiYaz fills tutar_ 0 to 4 from TOPLAM, TOPLAMINDIRIM, MATRAH, KDVTUTAR and
    // KDVDAHIL; index 4, Genel Toplam, is made bold.
    for (int r = 0; r < 5; ++r) {
        tg->addWidget(new QLabel(QString::fromUtf8(tutarBasliklari[r]), tutar), r, 0, Qt::AlignRight);
        tutar_[r] = new QLabel(tutar);
        tutar_[r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tg->addWidget(tutar_[r], r, 1);
    }
    QFont kalin = tutar_[4]->font();
    kalin.setBold(true);
    tutar_[4]->setFont(kalin);
    tg->setColumnMinimumWidth(1, 140);
    alt->addWidget(tutar, 1);

    auto* dugmeler = new QVBoxLayout;
    // The returned close button is not kept; it stays reachable by its name "Kapat".
    ExcelVeKapat(*this, dugmeler, QStringLiteral("Kapat"), [this] { Button2Click(); });
    dugmeler->addStretch(1);
    alt->addLayout(dugmeler);
    dikey->addLayout(alt);
}

Tayrinti_fatura::~Tayrinti_fatura() = default;

bool Tayrinti_fatura::FaturaSatirlariAl(Connection& bag, qint32 carino, qint32 idno) {
    // The lambda captures by reference; tabloAl calls it only while the arguments are alive.
    return tabloAl(bag, fatura_, [&](TServerMethods1Client& p) { return p.FaturaGetir(carino, idno); });
}

bool Tayrinti_fatura::FaturaAltAl(Connection& bag, qint32 idno) {
    return tabloAl(bag, alt_, [&](TServerMethods1Client& p) { return p.FaturaAltGetir(idno); });
}

void Tayrinti_fatura::EnIyile() {
    // The format is set before bestFit, so the widths are measured on the formatted numbers.
    fatura_.setFloatDisplayFormat(kOndalikBicimi);
    cxGrid1_->bestFit();
    // Fitting comes first, because genisligeYay shares the width in proportion to the fitted
    // widths.
    genisligeYay();
    FaturaBilgiYaz();
}

void Tayrinti_fatura::FaturaBilgiYaz() {
    const QStringView toplamlar[] = {u"TOPLAM", u"TOPLAMINDIRIM", u"MATRAH", u"KDVTUTAR", u"KDVDAHIL"};
    for (int i = 0; i < 5; ++i)
        tutar_[i]->setText(formatFloat(kOndalikBicimi, ilkSatirSayisi(alt_, toplamlar[i])));
    const QStringView basliklar[] = {u"STOKHAR_HAREKETTARIHI", u"STOKHAR_HAREKETTIPI2", u"SATICIADI",
                                     u"EVRAKNO", u"STOKHAR_VADE"};
    for (int i = 0; i < 5; ++i)
        deger_[i]->setText(ilkSatirMetni(fatura_, basliklar[i]));
    PencereBoyutla(*this, 80, 150);
}

void Tayrinti_fatura::genisligeYay() {
    // The fitted widths, stretched or shrunk in proportion to fill the grid.
    QHeaderView* h = cxGrid1_->tableView()->horizontalHeader();
    const int hedef = cxGrid1_->tableView()->viewport()->width();
    int toplam = 0;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c)) toplam += h->sectionSize(c);
    // There is nothing to share when every column is hidden or the viewport has no width yet.
    if (toplam <= 0 || hedef <= 0) return;
    int kalan = hedef;
    int son = -1;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c)) son = c;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        // Each visible column except the last gets its share rounded down, and the last takes what
        // remains, so rounding leaves no gap. For widths 100, 100 and 100 in 500, the result is
        // 166, 166 and 168. The product is taken in 64 bits so that it cannot overflow.
        const int w = c == son ? kalan : int(qint64(h->sectionSize(c)) * hedef / toplam);
        // A section never drops below 1 pixel, but kalan still falls by the unclamped width.
        h->resizeSection(c, std::max(w, 1));
        kalan -= w;
    }
}

bool Tayrinti_fatura::eventFilter(QObject* o, QEvent* e) {
    // Each resize first refits to the content, so the new proportions come from the content
    // widths, not from the previous stretch.
    if (o == cxGrid1_->tableView()->viewport() && e->type() == QEvent::Resize) {
        cxGrid1_->bestFit();
        genisligeYay();
    }
    // The event is always passed on, never consumed.
    return QDialog::eventFilter(o, e);
}

void Tayrinti_fatura::Button2Click() {
    // The export takes the invoice lines from the grid, not from the totals table.
    ExcelKaydet(*cxGrid1_, this);
}
