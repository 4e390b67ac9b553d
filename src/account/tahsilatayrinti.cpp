/*
 * Builds the collection detail dialog: a grid over the dialog's own TAH_ dataset and a row of "PDF
 * Al", "Excel Kaydet" and "Kapat" buttons. TahsilatAl fills the rows over a connection it is given
 * and returns the virtual POS receipt number. setSirano stores that number and shows "PDF Al" only
 * for a positive one. EnIyile sets the decimal formats and fits the columns. belgeyazClick uses
 * the opener's con to fetch the receipt as a stream, writes it to a file under the documents
 * folder and opens that file.
 */
#include "tahsilatayrinti.h"

#include "baglantikapanisi.h"
#include "hesaplar.h"

#include "common/excelkaydet.h"
#include "common/utils.h"
#include "platform/grid/gridview.h"
#include "platform/os/os.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A column identified only by its field name. Passing sunulur=false also keeps a hidden column
// (Kur, KurTL, Döviz Tutar) out of the column chooser.
GridColumn kolon(const char* alan, bool gorunur, bool sunulur = true) {
    GridColumn c;
    c.field = QString::fromUtf8(alan);
    c.visible = gorunur;
    c.offeredToChooser = sunulur;
    return c;
}

QList<GridColumn> tahsilatKolonlari() {
    QList<GridColumn> k = {
        kolon("Tarih", true),       kolon("Türü", true),
        kolon("Cins", true),        kolon("EvrakNo", false),
        kolon("Vade", true),        kolon("Tutar", true),
        kolon("Kur", false, false), kolon("KurTL", false, false),
        kolon("Açıklama", true),    kolon("Döviz Tutar", false, false),
        kolon("Ref", false),        kolon("Saat", false),
    };
    // Money kind is set by field name after the list is built. Tutar, KurTL and Döviz Tutar get
    // it; every other column keeps the default kind.
    for (GridColumn& c : k)
        if (c.field == QStringLiteral("Tutar") || c.field == QStringLiteral("KurTL") ||
            c.field == QStringLiteral("Döviz Tutar"))
            c.kind = ColumnKind::Money;
    return k;
}

} // namespace

// Sets up the grid like the program's other detail windows: whole-row selection, incremental
// search, header filters and 40-pixel rows.
Tayrinti_tahsilat::Tayrinti_tahsilat(QWidget* parent)
    : QDialog(parent)
    , cxGrid1_(new GridView(this)) {
    setObjectName(QStringLiteral("ayrinti_tahsilat"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    resize(900, 420);
    auto* dikey = new QVBoxLayout(this);
    cxGrid1_->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1_->setReaderName(QStringLiteral("Tahsilat"));
    cxGrid1_->setColumns(tahsilatKolonlari());
    cxGrid1_->setDataset(&TAH_);
    cxGrid1_->setSelectionMode(GridView::SelectionMode::Row);
    cxGrid1_->setIncrementalSearchEnabled(true);
    cxGrid1_->setHeaderFiltersEnabled(true);
    cxGrid1_->setHeaderHeight(40);
    cxGrid1_->setRowHeight(40);
    dikey->addWidget(cxGrid1_, 1);

    auto* dugmeler = new QHBoxLayout;
    belgeyaz_ = new QPushButton(QStringLiteral("PDF Al"), this);
    belgeyaz_->setObjectName(QStringLiteral("belgeyaz"));
    // Stays hidden until setSirano receives a receipt number.
    belgeyaz_->setVisible(false);
    auto* excel = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    excel->setObjectName(QStringLiteral("Button2"));
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("Kapat"));
    // The leading stretch pushes the three buttons to the right, and each one is at least 130 by
    // 40 pixels.
    dugmeler->addStretch(1);
    for (auto* b : {belgeyaz_, excel, kapat}) {
        b->setMinimumSize(130, 40);
        dugmeler->addWidget(b);
    }
    DugmeYollari(*this, kapat);
    dikey->addLayout(dugmeler);

    connect(kapat, &QPushButton::clicked, this, &QDialog::close);
    connect(excel, &QPushButton::clicked, this, [this] { guvenli([this] { Button2Click(); }); });
    connect(belgeyaz_, &QPushButton::clicked, this, [this] { guvenli([this] { belgeyazClick(); }); });
}

Tayrinti_tahsilat::~Tayrinti_tahsilat() = default;

void Tayrinti_tahsilat::setSirano(int sirano) {
    sirano_ = sirano;
    // Shown only when the collection has a receipt to fetch.
    belgeyaz_->setVisible(sirano_ > 0);
}

// Returns 0 without touching the rows when Baglan fails. Both server calls run inside kapanis's
// scope, so the connection is given back as soon as they return and before the grid is filled. A
// null table leaves the previous rows in place, but the receipt number is still returned. Controls
// are disabled during the load, so the grid does not follow each change.
int Tayrinti_tahsilat::TahsilatAl(Connection& bag, qint32 idno) {
    if (!Baglan(bag, true)) return 0;
    wire::TablePtr tablo;
    int sirano = 0;
    {
        const BaglantiKapanisi kapanis(bag);
        TServerMethods1Client proxy(&bag);
        tablo = proxy.Tahsilat(idno);
        sirano = proxy.SanalposSiranoVer(idno);
    }
    if (tablo) {
        TAH_.disableControls();
        TAH_.load(std::move(*tablo));
        TAH_.enableControls();
    }
    return sirano;
}

// Run after TahsilatAl: the formats must be set before bestFit measures the cells.
void Tayrinti_tahsilat::EnIyile() {
    OndalikBicimVer(TAH_);
    cxGrid1_->bestFit();
}

// For example, sirano 42 gives "sanalposodeme42.pdf" in the documents folder, so each receipt
// number has exactly one file name.
QString Tayrinti_tahsilat::MakbuzYolu(int sirano) {
    return QDir(BelgelerKlasoruAl())
        .filePath(QStringLiteral("sanalposodeme") + QString::number(sirano) + QStringLiteral(".pdf"));
}

// Does nothing without a connection. The receipt is written only when the server returns a stream
// and a nonzero length. An old file blocks opening unless this fetch rewrote it: if the old file
// could not be removed and the fetch failed, yazildi is false and eskiKaldi is true, so nothing
// opens. If there was no old file and the fetch failed, the path does not exist, so nothing opens
// either.
void Tayrinti_tahsilat::belgeyazClick() {
    if (!con) return;
    const QString yol = MakbuzYolu(sirano_);
    QDir().mkpath(QFileInfo(yol).path()); // a new account may have no documents folder yet
    // An old receipt of the same name must never open in place of a failed fetch: when it
    // cannot be removed, nothing is opened afterwards.
    bool eskiKaldi = false;
    if (QFile::exists(yol)) eskiKaldi = !QFile::remove(yol);
    con->open();
    bool yazildi = false;
    try {
        TServerMethods1Client proxy(con);
        qint64 boy = 0;
        std::unique_ptr<QIODevice> akis = proxy.SAnalPosPdfVer(sirano_, boy);
        if (akis && boy != 0) yazildi = AkisiDosyayaYaz(*akis, boy, yol);
    } catch (...) {
        // A failed fetch leaves no file and shows no message.
    }
    // The close sits after the try block, so it runs after a failed fetch as well as after a good
    // one.
    con->close();
    if ((yazildi || !eskiKaldi) && QFile::exists(yol)) DosyaAc(yol, this);
}

void Tayrinti_tahsilat::Button2Click() {
    ExcelKaydet(*cxGrid1_, this);
}
