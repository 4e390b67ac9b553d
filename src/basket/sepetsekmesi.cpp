/*
 * Implements the basket tab, where a grid bound to the sepet_ dataset shows the current customer's
 * basket lines with totals underneath. Gosterildi loads the basket in the background on a cloned
 * connection, while SepetiAl reloads it synchronously after each change; both finish by rewriting
 * the tab title and the totals. The counters yuklemeNo_ and uyariNo_ let a newer load or warning
 * request discard the result of an older one, and yukleniyor_ with tekrarYukle_ makes a customer
 * change during a load start one new load. Lines are marked one by one on the server, added or
 * changed through the Tstokayarinti dialog, and sent as an order through the TONAYSIP dialog.
 */
#include "sepetsekmesi.h"

#include "onaysip.h"
#include "stokayarinti.h"

#include "catalogue/stokkolonlari.h"
#include "catalogue/stokresmi.h"
#include "common/excelkaydet.h"
#include "common/utils.h"
#include "platform/dataset/numberformat.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/busyanimation.h"
#include "platform/widgets/moneybox.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The money format pattern used for every total label.
const QString kPara = QStringLiteral("#,###,##0.00");

// Lists the basket grid's columns. SEC is a check box column, DURUM shows icons from
// DurumSimgeleri, and the others are plain, number or money columns.
QList<GridColumn> sepetKolonlari() {
    GridColumn sec = fieldColumn("SEC", "Seç", 1, true, false, ColumnKind::CheckBox);
    sec.alignment = Qt::AlignCenter;
    GridColumn indirimYazi = fieldColumn("INDIRIMYAZI", "İndirim Oran", 2, true);
    indirimYazi.alignment = Qt::AlignCenter;
    GridColumn durum = fieldColumn("DURUM", "Durum", 1, true, true, ColumnKind::Icon);
    durum.icons = DurumSimgeleri();
    durum.defaultIcon = 0;
    durum.alignment = Qt::AlignCenter;
    const auto M = ColumnKind::Money;
    const auto N = ColumnKind::Number;
    QList<GridColumn> k = {
        sec,
        fieldColumn("VERILISTARIHI", "Sipariş Tarihi", 1, true),
        fieldColumn("SIRANO", "", 0, false, false),
        fieldColumn("SIPARISNO", "Sipariş No", 0, false),
        fieldColumn("CARINO", "", 0, false, false),
        fieldColumn("TARIH", "Tarih", 1, false),
        fieldColumn("AKTAR", "", 0, false, false),
        fieldColumn("STOKNO", "", 0, false, false),
        fieldColumn("BARKOD", "Barkod", 2, true),
        fieldColumn("URETICIKODU", "Üretici Kodu", 1, true),
        fieldColumn("FINISHKOD", "Kod", 2, false),
        fieldColumn("OEMNO", "OEMNo", 2, false),
        fieldColumn("STOKADI", "Stok Açıklama", 3, true, true, ColumnKind::Memo),
        fieldColumn("MIKTAR", "Miktar", 1, true, true, N),
        fieldColumn("BIRIMFIYAT", "Birim Fiyat", 1, true, true, M),
        fieldColumn("TUTAR", "Tutar", 1, false, true, M),
        indirimYazi,
        fieldColumn("INDIRIMORANI1", "İndirim Oranı %", 1, false, false, N),
        fieldColumn("INDIRIMORANI2", "", 1, false, false, N),
        fieldColumn("INDIRIMORANI3", "", 1, false, false, N),
        fieldColumn("INDIRIMTUTAR", "İndirim Tutar", 1, false, false, M),
        fieldColumn("NETBIRIMFIYAT", "Net Fiyat", 1, true, true, M),
        fieldColumn("KDV", "", 1, false, true, N),
        fieldColumn("VERGITUTARI", "Vergi Tutarı", 1, false, true, M),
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
        fieldColumn("DIGERADI", "", 1, false),
        fieldColumn("DPKOD", "", 1, false),
        fieldColumn("PKOD", "", 1, false),
        fieldColumn("MARKA", "Marka", 1, false),
        fieldColumn("MODEL", "Model", 1, false),
        fieldColumn("ANAGRUP", "Ana Grup", 1, false),
        fieldColumn("OZELKOD", "Özel Kod", 1, false),
        durum,
        fieldColumn("KALAN", "Kalan", 1, false, false, N),
        fieldColumn("INDIRIMORANI4", "", 0, false, true, N),
    };
    return k;
}

// Makes a right-aligned value label. The name serves as both its object name and its accessible
// name, and kalin makes the text bold.
QLabel* deger(QWidget* parent, const char* ad, bool kalin = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(ad));
    l->setAccessibleName(QLatin1String(ad));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (kalin) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The three helpers below return an empty string or 0 when the field is missing, so a dataset
// without that column reads as blank instead of failing.
QString metinAl(Dataset& d, QStringView alan) {
    return d.fieldIndex(alan) >= 0 ? d.fieldByName(alan).asString() : QString();
}
double sayiAl(Dataset& d, QStringView alan) {
    return d.fieldIndex(alan) >= 0 ? d.fieldByName(alan).asFloat() : 0.0;
}
int tamsayiAl(Dataset& d, QStringView alan) {
    // Reads the field as a float and truncates it, so a stored 2.9 becomes 2.
    return d.fieldIndex(alan) >= 0 ? int(d.fieldByName(alan).asFloat()) : 0;
}

} // namespace

// Builds the grid, its context menu, the marking strip and the totals strip, then writes the
// totals once, which for a still-empty basket gives the zero values.
SepetSekmesi::SepetSekmesi(AnaPencere& ana, QWidget* parent)
    : SekmeSayfasi(ana, Sekme::Sepet, QStringLiteral("ssepet"), parent)
    , cxGrid2_(new GridView(this))
    , PopupMenu1_(new QMenu(this)) {
    auto* dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    cxGrid2_->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2_->setColumns(sepetKolonlari());
    cxGrid2_->setDataset(&sepet_);
    cxGrid2_->setSelectionMode(GridView::SelectionMode::Cell);
    cxGrid2_->setFocusRectVisible(false);
    cxGrid2_->setHeaderHeight(40);
    cxGrid2_->setRowHeight(40);
    cxGrid2_->setHeaderFiltersEnabled(true);
    cxGrid2_->setFooterSummary({QStringLiteral("VERILISTARIHI"), SummaryKind::Count});
    cxGrid2_->setFooterSummary({QStringLiteral("MIKTAR"), SummaryKind::Sum});
    cxGrid2_->setFooterSummary({QStringLiteral("NETTUTAR"), SummaryKind::Sum});
    // The filter watches the grid's resize events so the column widths can be fitted again.
    cxGrid2_->installEventFilter(this);
    dikey->addWidget(cxGrid2_, 1);

    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    auto* degistir = PopupMenu1_->addAction(QStringLiteral("Satır Değiştir"));
    PopupMenu1_->addSeparator();
    auto* sil = PopupMenu1_->addAction(QStringLiteral("Satır Sil"));
    PopupMenu1_->addSeparator();
    auto* hepsi = PopupMenu1_->addAction(QStringLiteral("Hepsini Sil"));
    cxGrid2_->setContextMenu(PopupMenu1_);
    connect(degistir, &QAction::triggered, this, [this] { guvenli([this] { Deitir1Click(); }); });
    connect(sil, &QAction::triggered, this, [this] { guvenli([this] { SatrSil1Click(); }); });
    connect(hepsi, &QAction::triggered, this, [this] { guvenli([this] { HepsiniSil1Click(); }); });
    // A double click behaves like "Satır Değiştir", which toggles the mark instead when the
    // focused cell is in the Seç column.
    connect(cxGrid2_, &GridView::doubleClicked, this, [this] { guvenli([this] { Deitir1Click(); }); });

    // The strip under the grid: marking buttons and the account warning.
    auto* panelsec = new QWidget(this);
    panelsec->setObjectName(QStringLiteral("panelsec"));
    auto* ps = new QHBoxLayout(panelsec);
    ps->setContentsMargins(4, 2, 4, 2);
    Button4_ = new QPushButton(QStringLiteral("Hepsini Seç"), panelsec);
    Button4_->setObjectName(QStringLiteral("Button4"));
    Button5_ = new QPushButton(QStringLiteral("Seçimleri Kaldır"), panelsec);
    Button5_->setObjectName(QStringLiteral("Button5"));
    for (auto* b : {Button4_, Button5_})
        b->setFixedWidth(150);
    lbluyarbakiye_ = new QLabel(panelsec);
    lbluyarbakiye_->setObjectName(QStringLiteral("lbluyarbakiye"));
    lbluyarbakiye_->setWordWrap(true);
    QFont uf = lbluyarbakiye_->font();
    uf.setPixelSize(16);
    uf.setBold(true);
    lbluyarbakiye_->setFont(uf);
    lbluyarbakiye_->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    lbluyarbakiye_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    ps->addWidget(Button4_);
    ps->addWidget(Button5_);
    ps->addWidget(lbluyarbakiye_, 1);
    dikey->addWidget(panelsec);

    // The bottom strip: totals and the two buttons.
    auto* Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(131);
    auto* p4 = new QHBoxLayout(Panel4);
    auto* GroupBox2 = new QGroupBox(QStringLiteral("Mesaj"), Panel4);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* gb = new QHBoxLayout(GroupBox2);
    gb->setContentsMargins(8, 0, 8, 2);
    gb->addStretch(1);
    auto* Panel6 = new QWidget(GroupBox2);
    auto* toplamlar = new QGridLayout(Panel6);
    toplamlar->setContentsMargins(0, 0, 0, 0);
    toplamlar->setVerticalSpacing(0);
    aratoplaml_ = deger(Panel6, "aratoplaml");
    indiriml_ = deger(Panel6, "indiriml");
    nettutarl_ = deger(Panel6, "nettutarl");
    vergil_ = deger(Panel6, "vergil");
    geneltoplaml_ = deger(Panel6, "geneltoplaml", true);
    Label6_ = new QLabel(QStringLiteral("Vergi:"), Panel6);
    Label6_->setObjectName(QStringLiteral("Label6"));
    auto* genelBaslik = new QLabel(QStringLiteral("Genel Toplam:"), Panel6);
    QFont kf = genelBaslik->font();
    kf.setBold(true);
    genelBaslik->setFont(kf);
    const std::pair<QLabel*, QLabel*> satirlar[] = {
        {new QLabel(QStringLiteral("Toplam:"), Panel6), aratoplaml_},
        {new QLabel(QStringLiteral("İndirim Toplam:"), Panel6), indiriml_},
        {new QLabel(QStringLiteral("Ara Toplam:"), Panel6), nettutarl_},
        {Label6_, vergil_},
        {genelBaslik, geneltoplaml_},
    };
    // Builds five rows, each with its caption in column 0, aligned right, and its value in column
    // 1.
    for (int r = 0; r < 5; ++r) {
        DegerEtiketiHazirla(satirlar[r].second, satirlar[r].first->text());
        toplamlar->addWidget(satirlar[r].first, r, 0, Qt::AlignRight);
        toplamlar->addWidget(satirlar[r].second, r, 1);
    }
    toplamlar->setColumnMinimumWidth(1, 140);
    gb->addWidget(Panel6);
    p4->addWidget(GroupBox2, 1);
    auto* dugmeler = new QVBoxLayout;
    Button1_ = new QPushButton(QStringLiteral("Gönder"), Panel4);
    Button1_->setObjectName(QStringLiteral("Button1"));
    Button2_ = new QPushButton(QStringLiteral("Excel Kaydet"), Panel4);
    Button2_->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {Button1_, Button2_}) {
        b->setMinimumSize(150, 48);
        dugmeler->addWidget(b);
    }
    p4->addLayout(dugmeler);
    dikey->addWidget(Panel4);

    connect(Button4_, &QPushButton::clicked, this, [this] { guvenli([this] { Button4Click(); }); });
    connect(Button5_, &QPushButton::clicked, this, [this] { guvenli([this] { Button5Click(); }); });
    connect(Button1_, &QPushButton::clicked, this, [this] { guvenli([this] { Button1Click(); }); });
    connect(Button2_, &QPushButton::clicked, this, [this] { guvenli([this] { Button2Click(); }); });
    SepetToplamlariYaz();
}

SepetSekmesi::~SepetSekmesi() = default;

// When a replacement function is set, it answers in place of the dialog's modal exec.
int SepetSekmesi::dialogGoster(Tstokayarinti& d) {
    return dialogGoster_ ? dialogGoster_(d) : d.exec();
}

bool SepetSekmesi::eventFilter(QObject* o, QEvent* e) {
    // The grid is disabled while a load runs, so resizes then are ignored. The load's callback
    // refits the columns itself once the rows have arrived.
    if (o == cxGrid2_ && e->type() == QEvent::Resize && cxGrid2_->isEnabled()) SutunAgirlikYay();
    return SekmeSayfasi::eventFilter(o, e);
}

void SepetSekmesi::SutunAgirlikYay() {
    const QScreen* ekran = screen();
    // On screens wider than 1152 pixels the column weights are spread over the grid's width;
    // otherwise each column is best-fitted to its contents.
    if (ekran && ekran->geometry().width() > 1152) {
        cxGrid2_->beginUpdate();
        cxGrid2_->applyWeights(cxGrid2_->width());
        cxGrid2_->endUpdate();
    } else {
        cxGrid2_->bestFit();
    }
}

// Types 1 and 2 show KALAN and type 3 hides DURUM. Any other type leaves the columns as they are.
void SepetSekmesi::KullaniciTipiUygula(int tip) {
    if (tip == 1 || tip == 2) {
        cxGrid2_->setColumnVisible(QStringLiteral("KALAN"), true);
        cxGrid2_->setColumnOffered(QStringLiteral("KALAN"), true);
    } else if (tip == 3) {
        cxGrid2_->setColumnVisible(QStringLiteral("DURUM"), false);
        cxGrid2_->setColumnOffered(QStringLiteral("DURUM"), false);
    }
}

// --- loading ------------------------------------------------------------------------------

void SepetSekmesi::yukle(wire::TablePtr tablo) {
    // A null table leaves the current basket on screen unchanged.
    if (!tablo) return;
    sepet_.load(std::move(*tablo));
    OndalikBicimVer(sepet_);
}

void SepetSekmesi::Gosterildi() {
    // The overdue warning always belongs to the customer now chosen: an earlier customer's,
    // still on screen or still on its way, must not stay or reach the order confirmation.
    lbluyarbakiye_->clear();
    if (yukleniyor_ > 0) {
        // A load already running fills the basket; a second one would only race it. When the
        // customer has changed meanwhile, its result is dropped and the basket loaded again.
        CariBakiyeUyariBak();
        // The warning is re-requested for the new customer right away. The basket itself is
        // reloaded only when the running load was for a different customer.
        if (yukCarino_ != ana().sbilgi().CARINO()) tekrarYukle_ = true;
        return;
    }
    tekrarYukle_ = false;
    auto* gif = ana().mesgulAnimasyonu(Sekme::Sepet);
    if (gif) gif->showAndStart();
    cxGrid2_->setEnabled(false);
    // Each detach and beginUpdate here is matched by attach and endUpdate in both branches of the
    // callback below.
    cxGrid2_->detach();
    cxGrid2_->beginUpdate();
    CariBakiyeUyariBak();

    ++yukleniyor_;
    // no remembers this load's number. A later load, or a SepetiAl call, raises yuklemeNo_ and so
    // makes this load's table stale.
    const int no = ++yuklemeNo_;
    // The table slot is shared so that the worker can fill it and the UI callback can read it
    // after the worker finishes.
    auto tablo = std::make_shared<wire::TablePtr>();
    std::shared_ptr<Connection> klon = ana().bagc().clone();
    const qint32 carino = ana().sbilgi().CARINO();
    yukCarino_ = carino;
    Async([tablo, klon, carino] {
        // The connection's failure message is shown by the connect routine itself.
        if (!Baglan(*klon, true)) return;
        TServerMethods1Client proxy(klon.get());
        *tablo = proxy.SepetVer2(carino);
        klon->close();
    }).Await([self = QPointer<SepetSekmesi>(this), tablo, no, gif] {
        // The QPointer becomes null if the tab was destroyed while the request was running, and
        // the callback then does nothing.
        if (!self) return;
        --self->yukleniyor_;
        if (self->tekrarYukle_) {
            // Another customer was chosen while this one's basket was on its way.
            self->tekrarYukle_ = false;
            self->cxGrid2_->attach();
            self->cxGrid2_->endUpdate();
            // Starts a fresh load for the customer chosen now. yukleniyor_ has already been
            // decremented, so this call is not treated as a duplicate.
            self->Gosterildi();
            return;
        }
        // A stale table is not loaded, but the title and the totals below are still rewritten from
        // whatever sepet_ holds now.
        if (no == self->yuklemeNo_) self->yukle(*tablo);
        self->ana().sekmeBasligiYaz(Sekme::Sepet,
                                    QString::number(self->sepet_.recordCount()) + QStringLiteral("=Sepet"));
        self->SepetToplamlariYaz();
        self->cxGrid2_->setEnabled(true);
        self->cxGrid2_->attach();
        self->cxGrid2_->endUpdate();
        // Best fit measures the rows: after they have come, not only on a resize.
        self->SutunAgirlikYay();
        if (gif) gif->hideAndStop();
    });
}

void SepetSekmesi::SepetiAl() {
    // Runs synchronously on a cloned connection. If the connection fails, the basket shown stays
    // as it was.
    auto klon = ana().bagc().clone();
    if (!Baglan(*klon, true)) return;
    wire::TablePtr tablo;
    {
        TServerMethods1Client proxy(klon.get());
        tablo = proxy.SepetVer2(ana().sbilgi().CARINO());
    }
    klon->close();
    // A background load still running is overtaken by this one.
    ++yuklemeNo_;
    // The grid is reattached only if it was attached on entry, so during a background load it
    // stays detached for that load's callback to reattach.
    const bool bagli = cxGrid2_->isAttached();
    if (bagli) cxGrid2_->detach();
    yukle(std::move(tablo));
    if (bagli) cxGrid2_->attach();
    ana().sekmeBasligiYaz(Sekme::Sepet, QString::number(sepet_.recordCount()) + QStringLiteral("=Sepet"));
    SepetToplamlariYaz();
}

void SepetSekmesi::SepetToplamlariYaz() {
    const SepetToplamlari t = SepetToplamlariHesapla(sepet_);
    DegerYaz(aratoplaml_, formatFloat(kPara, t.toplam));
    DegerYaz(indiriml_, formatFloat(kPara, t.indirim));
    DegerYaz(vergil_, formatFloat(kPara, t.vergi));
    DegerYaz(nettutarl_, formatFloat(kPara, t.net));
    DegerYaz(geneltoplaml_, formatFloat(kPara, t.genel));
    // The tax line shows only when there is tax, and comes back when there is again.
    const bool vergiVar = t.vergi != 0;
    vergil_->setVisible(vergiVar);
    Label6_->setVisible(vergiVar);
}

// Returns the formatted grand total exactly as the label shows it.
QString SepetSekmesi::genelToplamMetni() const {
    return geneltoplaml_->text();
}

void SepetSekmesi::CariBakiyeUyariBak() {
    std::shared_ptr<Connection> klon = ana().bagc().clone();
    const qint32 carino = ana().sbilgi().CARINO();
    QPointer<SepetSekmesi> self = this;
    // Only the newest request may write the label: an older, slower one (another customer's)
    // is dropped.
    const int no = ++uyariNo_;
    // A thread of its own beside the basket load; it ends by itself.
    QThread* is = QThread::create([klon, carino, self, no] {
        QString metin;
        // Connects without showing its own failure message. If the connection fails, the label
        // simply stays cleared.
        if (!Baglan(*klon, false)) return;
        try {
            TServerMethods1Client proxy(klon.get());
            metin = proxy.CariVadeGunGecmismiBul(carino);
        } catch (...) {
            // Any failure of the call leaves the warning empty.
            metin.clear();
        }
        klon->close();
        RunOnUi([&] {
            // Runs on the UI thread, and checks both that the tab still exists and that this
            // request is still the newest.
            if (self && self->uyariNo_ == no) self->lbluyarbakiye_->setText(metin);
        });
    });
    // The thread object deletes itself once its work has finished.
    connect(is, &QThread::finished, is, &QObject::deleteLater);
    is->start();
}

// --- marks --------------------------------------------------------------------------------

QString SepetSekmesi::SecimGonder(int sirano, int secim) {
    auto klon = ana().bagc().clone();
    // Silent: when marks cannot be sent, the caller says so once for all of them.
    if (!Baglan(*klon, false)) return kBaglanamadiMesaji;
    try {
        TServerMethods1Client proxy(klon.get());
        proxy.SepetSecimGuncelle(sirano, secim);
    } catch (const wire::ServerError& e) {
        // The server ran the call and refused the mark (a line already ordered, say): its
        // own words tell the user why.
        return e.message();
    } catch (const wire::Error&) {
        return kBaglanamadiMesaji;
    }
    klon->close();
    // An empty string means the server accepted the mark.
    return {};
}

void SepetSekmesi::isaretle(const QList<int>& satirlar, int isaret) {
    // If either field is missing, nothing is marked and the totals are not rewritten.
    const int sec = sepet_.fieldIndex(u"SEC");
    const int sira = sepet_.fieldIndex(u"SIRANO");
    if (sec < 0 || sira < 0) return;
    QString hataMesaji;
    for (int kayit : satirlar) {
        sepet_.setRecNo(kayit);
        // The old mark is read before editing, so it can be put back if the server refuses the new
        // one.
        const int eski = sepet_.field(sec).asInteger();
        sepet_.edit();
        sepet_.field(sec).setValue(isaret);
        sepet_.post();
        // The mark is changed locally first and then sent for that row's SIRANO.
        hataMesaji = SecimGonder(sepet_.field(sira).asInteger(), isaret);
        if (!hataMesaji.isEmpty()) {
            // The server keeps the old mark, so the screen does too: the order is made from
            // the marks the server holds, and the user must see those.
            sepet_.setRecNo(kayit);
            sepet_.edit();
            sepet_.field(sec).setValue(eski);
            sepet_.post();
            // Stops at the first failure. For example, when marking rows 0 to 4 and row 2 fails,
            // rows 0 and 1 keep the new mark, row 2 is restored, and rows 3 and 4 are never sent.
            break;
        }
    }
    // The totals are rewritten whether or not a mark failed.
    SepetToplamlariYaz();
    if (!hataMesaji.isEmpty())
        MesajVer(hataMesaji, MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, ana().pencere());
}

void SepetSekmesi::Deitir1Click() {
    if (!cxGrid2_->hasFocusedRow()) return;
    const int sirano = cxGrid2_->focusedValue(u"SIRANO").toInt();
    sepet_.locate(u"SIRANO", sirano);
    const GridColumn* odak = cxGrid2_->focusedColumn();
    // The focused column is recognised by its caption, which is "Seç" for the SEC column.
    if (!odak || odak->caption != QStringLiteral("Seç")) {
        SepetSatiriDegistir(sirano);
        return;
    }
    // Flips the mark: 0 becomes 1, and any other value becomes 0.
    const int yeni = sepet_.fieldByName(u"SEC").asInteger() == 0 ? 1 : 0;
    isaretle({sepet_.recNo()}, yeni);
}

void SepetSekmesi::Button4Click() {
    if (!KayitVarmi(sepet_)) return;
    QList<int> hepsi;
    // Collects every record number from 0 to recordCount-1, so the whole basket is marked.
    for (int i = 0; i < sepet_.recordCount(); ++i)
        hepsi << i;
    isaretle(hepsi, 1);
    // Focus returns to the main window's search field only when that field is enabled.
    if (ana().araedit()->isEnabled()) {
        ana().araedit()->selectAll();
        ana().araedit()->setFocus();
    }
}

void SepetSekmesi::Button5Click() {
    if (!KayitVarmi(sepet_)) return;
    QList<int> hepsi;
    for (int i = 0; i < sepet_.recordCount(); ++i)
        hepsi << i;
    isaretle(hepsi, 0);
    if (ana().araedit()->isEnabled()) {
        ana().araedit()->selectAll();
        ana().araedit()->setFocus();
    }
}

// --- deleting -----------------------------------------------------------------------------

void SepetSekmesi::SatrSil1Click() {
    if (!cxGrid2_->hasFocusedRow()) return;
    const int sirano = cxGrid2_->focusedValue(u"SIRANO").toInt();
    sepet_.locate(u"SIRANO", sirano);
    // The deletion note sent to the server takes the form "BARKOD-STOKADI".
    const QString aciklama = metinAl(sepet_, u"BARKOD") + QLatin1Char('-') + metinAl(sepet_, u"STOKADI");
    if (MesajVer(QStringLiteral("Satırı silmek istiyor musunuz "), MesajTipi::Onay,
                 QMessageBox::Yes | QMessageBox::No, 0, QMessageBox::No, ana().pencere()) != QMessageBox::Yes)
        return;
    Connection& bagc = ana().bagc();
    if (!Baglan(bagc, true)) return;
    {
        TServerMethods1Client proxy(&bagc);
        proxy.SepetSatirSil(ana().sbilgi().Kopya(), sirano, aciklama);
    }
    bagc.close();
    // The basket is reloaded before the confirmation message, so the grid already shows it without
    // the deleted line.
    SepetiAl();
    MesajVer(QStringLiteral("Satır silindi !"), MesajTipi::Bilgi, QMessageBox::Ok, 0, QMessageBox::Ok,
             ana().pencere());
}

void SepetSekmesi::HepsiniSil1Click() {
    if (!KayitVarmi(sepet_)) return;
    if (MesajVer(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), MesajTipi::Onay,
                 QMessageBox::Yes | QMessageBox::No, 0, QMessageBox::No, ana().pencere()) != QMessageBox::Yes)
        return;
    Connection& bagc = ana().bagc();
    if (!Baglan(bagc, true)) return;
    {
        TServerMethods1Client proxy(&bagc);
        // Clears the whole basket on the server. The basket is reloaded only after the message has
        // been shown.
        proxy.SepetHepsiniSil(ana().sbilgi().Kopya());
    }
    MesajVer(QStringLiteral("Sepet Silindi !"), MesajTipi::Bilgi, QMessageBox::Ok, 0, QMessageBox::Ok,
             ana().pencere());
    bagc.close();
    SepetiAl();
}

void SepetSekmesi::Button2Click() {
    ExcelKaydet(*cxGrid2_, ana().pencere());
}

// --- adding and changing lines ------------------------------------------------------------

void SepetSekmesi::SepeteEkleVeyaDegistir(Sekme kaynak, int stokno) {
    guvenli([&] {
        // The source tab's dataset comes from listeVerisi_. Without that function, or when it
        // gives null, nothing happens.
        Dataset* liste = listeVerisi_ ? listeVerisi_(kaynak) : nullptr;
        if (!liste) return;
        if (!sepet_.isOpen()) {
            // The basket is loaded synchronously here, because it is needed before the next step.
            SepetiAl();
            // Without the basket it cannot be told whether the item is in it already.
            if (!sepet_.isOpen()) return;
        }
        // An item already in the basket opens its existing line for changing instead of adding a
        // second line.
        if (sepet_.locate(u"STOKNO", stokno)) {
            SepetSatiriDegistir(sepet_.fieldByName(u"SIRANO").asInteger());
            return;
        }
        // Moves the source list onto the item, because SatiriEkle reads its fields from the
        // current row.
        liste->locate(u"STOK_STOKNO", stokno);
        SatiriEkle(kaynak, *liste, stokno);
    });
}

void SepetSekmesi::SatiriEkle(Sekme kaynak, Dataset& v, int stokno) {
    const int k = tamsayiAl(v, u"K");
    const bool stokListesi = kaynak == Sekme::StokListesi;
    // Only an item from the stock list passes its stock number to the dialog.
    std::unique_ptr<Tstokayarinti> d = stokListesi ? std::make_unique<Tstokayarinti>(ana().pencere(), stokno)
                                                   : std::make_unique<Tstokayarinti>(ana().pencere());
    DegerYaz(d->barkod, metinAl(v, u"BARKOD"));
    DegerYaz(d->adi, metinAl(v, u"ADI"));
    DegerYaz(d->marka, metinAl(v, u"MARKA"));
    DegerYaz(d->finishkod, metinAl(v, u"FINISHKOD"));
    DegerYaz(d->model, metinAl(v, u"MODEL"));
    d->kdvoran = sayiAl(v, u"KDV");
    guvenli([&] { StokResmiYukle(ana().bagc(), tamsayiAl(v, u"STOK_STOKNO"), d->Image1); });

    const QString yazi = metinAl(v, u"INDIRIMYAZI");
    // doldur is false only for a stock-list item whose K value is negative. For example, K = -1
    // from the stock list leaves the price and discount boxes unfilled.
    const bool doldur = !(stokListesi && k < 0); // a negative campaign flag fills nothing
    if (doldur) {
        d->birimfiyat->setValue(sayiAl(v, u"FIYAT"));
        d->edindirim1->setValue(sayiAl(v, u"IND1"));
        d->edindirim2->setValue(sayiAl(v, u"IND2"));
        d->edindirim3->setValue(sayiAl(v, u"IND3"));
        d->edindirim4->setValue(sayiAl(v, u"IND4"));
        const bool kampanyaListesi = kaynak == Sekme::Kampanyali;
        // Campaign wording is used when the item comes from the campaign tab or has K > 0.
        if (kampanyaListesi || k > 0) {
            d->Label2->setText(QStringLiteral("Kampanyalı Fiyat:"));
            d->indirimoran->setText(QStringLiteral("Kampanyalı ") + yazi);
        } else if (stokListesi) {
            d->indirimoran->setText(QStringLiteral("İndirim: %") + yazi);
        } else {
            d->indirimoran->setText(QStringLiteral("İndirim:  % ") + yazi);
        }
    }
    const int tip = ana().sbilgi().MusteriTipi();
    // Customer types 1 and 2 may edit the dialog. The second argument is false when the item comes
    // from the campaign tab.
    if (tip == 1 || tip == 2) d->duzenlenebilir(true, kaynak != Sekme::Kampanyali);

    if (dialogGoster(*d) != QDialog::Accepted) return;
    bool ok = false;
    const double miktar = d->gonderilecekMiktar(&ok);
    // An unreadable quantity ends the add with an error that quotes the text the user typed.
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' geçerli bir miktar değil").arg(d->adetMetni()).toStdString());
    SepetSatiriEkle(v, miktar, d->birimfiyat->value(), d->oranlar());
}

void SepetSekmesi::SepetSatiriEkle(Dataset& kaynak, double miktar, double fiyat,
                                   const std::array<double, 4>& ind) {
    auto kopya = ana().sbilgi().Kopya();
    Connection& bagc = ana().bagc();
    if (!Baglan(bagc, true)) return;
    qint32 sonuc = 0;
    {
        TServerMethods1Client proxy(&bagc);
        // Sends the line with the dialog's quantity, price and four rates. Rate 1 comes after the
        // price and rates 2 to 4 come last, after the K value.
        sonuc = proxy.SepetEkle2(std::move(kopya), ana().sbilgi().CARINO(), tamsayiAl(kaynak, u"STOK_STOKNO"),
                                 metinAl(kaynak, u"BARKOD"), metinAl(kaynak, u"ADI"), miktar,
                                 tamsayiAl(kaynak, u"KDV"), fiyat, ind[0], ana().sbilgi().Sirano(),
                                 tamsayiAl(kaynak, u"K"), ind[1], ind[2], ind[3]);
    }
    bagc.close();
    // The basket is reloaded only when the server answers 1; any other answer leaves the screen as
    // it was.
    if (sonuc == 1) SepetiAl();
}

void SepetSekmesi::SepetSatiriDegistir(int sirano) {
    // If the line is no longer in the basket, nothing opens.
    if (!sepet_.locate(u"SIRANO", sirano)) return;
    // The line's values, read now: the dialog is modal, but nothing here relies on the cursor.
    const QString barkod = metinAl(sepet_, u"BARKOD");
    const QString stokadi = metinAl(sepet_, u"STOKADI");
    const int kdv = tamsayiAl(sepet_, u"KDV");
    const std::array<double, 4> oranlar = {sayiAl(sepet_, u"INDIRIMORANI1"), sayiAl(sepet_, u"INDIRIMORANI2"),
                                           sayiAl(sepet_, u"INDIRIMORANI3"),
                                           sayiAl(sepet_, u"INDIRIMORANI4")};
    Tstokayarinti d(ana().pencere());
    guvenli([&] { StokResmiYukle(ana().bagc(), tamsayiAl(sepet_, u"STOKNO"), d.Image1); });
    DegerYaz(d.barkod, barkod);
    DegerYaz(d.adi, stokadi);
    DegerYaz(d.marka, metinAl(sepet_, u"MARKA"));
    DegerYaz(d.finishkod, metinAl(sepet_, u"FINISHKOD"));
    DegerYaz(d.model, metinAl(sepet_, u"MODEL"));
    d.kdvoran = sayiAl(sepet_, u"KDV");
    d.birimfiyat->setValue(sayiAl(sepet_, u"BIRIMFIYAT"));
    d.ilkMiktar(sayiAl(sepet_, u"MIKTAR"));
    // The preview carries the line's own rates (read-only), so its amounts are the server's.
    d.edindirim1->setValue(oranlar[0]);
    d.edindirim2->setValue(oranlar[1]);
    d.edindirim3->setValue(oranlar[2]);
    d.edindirim4->setValue(oranlar[3]);
    // The dialog opens read-only.
    d.duzenlenebilir(false, false);

    if (dialogGoster(d) != QDialog::Accepted) return;
    bool ok = false;
    const double miktar = d.gonderilecekMiktar(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' geçerli bir miktar değil").arg(d.adetMetni()).toStdString());

    auto kopya = ana().sbilgi().Kopya();
    Connection& bagc = ana().bagc();
    if (Baglan(bagc, true)) {
        TServerMethods1Client proxy(&bagc);
        // The stock number is sent as 0, and the rates are the ones read before the dialog opened.
        // Only the quantity and the price box's value come from the dialog.
        proxy.SepetGuncelle2(std::move(kopya), ana().sbilgi().CARINO(), 0, barkod, stokadi, miktar, kdv,
                             d.birimfiyat->value(), oranlar[0], ana().sbilgi().Sirano(), sirano, oranlar[1],
                             oranlar[2], oranlar[3]);
        bagc.close();
    }
    // Reloaded whatever the answer: the screen shows what the server kept.
    SepetiAl();
}

// --- sending ------------------------------------------------------------------------------

bool SepetSekmesi::SiparisGonder(int KN, int kt, const QString& aciklama, int td) {
    auto kopya = ana().sbilgi().Kopya();
    Connection& bagc = ana().bagc();
    // A failed connection also returns false, so the caller cannot tell it apart from a server
    // refusal.
    if (!Baglan(bagc, true)) return false;
    bool sonuc = false;
    {
        TServerMethods1Client proxy(&bagc);
        sonuc = proxy.SiparisKaydet(std::move(kopya), ana().sbilgi().CARINO(), td, kt, aciklama,
                                    ana().sbilgi().Sirano(), KN);
    }
    bagc.close();
    return sonuc;
}

void SepetSekmesi::Button1Click() {
    // Without a marked line no order can be sent, so the user is warned and nothing is sent.
    if (!SeciliVarmi(sepet_)) {
        MesajVer(QStringLiteral("Gönderilecek Parça Yok "), MesajTipi::Uyari, QMessageBox::Ok, 0,
                 QMessageBox::Ok, ana().pencere());
        return;
    }
    auto d = TONAYSIP::Ac(ana().pencere(), ana().bagc(), lbluyarbakiye_->text(), ana().sbilgi(),
                          geneltoplaml_->text());
    // The confirmation dialog's red warning shows the current customer's overdue warning text.
    d->Label3()->setText(lbluyarbakiye_->text());
    if (d->exec() != QDialog::Accepted) return;
    // The message travels with its line breaks as the Windows clients always sent them.
    QString mesaj = d->aciklamagir()->toPlainText();
    // Replaces each line feed with CR LF. For example, "a\nb" becomes "a\r\nb".
    mesaj.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (SiparisGonder(d->KN, d->kt, mesaj, d->td)) {
        MesajVer(QStringLiteral("Siparişiniz Gönderildi !"), MesajTipi::Bilgi, QMessageBox::Ok, 0,
                 QMessageBox::Ok, ana().pencere());
        // After a successful send the basket is reloaded, so the grid shows what the server kept.
        SepetiAl();
    } else {
        MesajVer(QStringLiteral("Sipariş Göndermede Hata"), MesajTipi::Hata, QMessageBox::Ok, 0,
                 QMessageBox::Ok, ana().pencere());
    }
}
