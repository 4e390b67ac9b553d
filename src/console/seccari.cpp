/*
 * Builds the customer console and runs its server round trips. The top buttons and the search box
 * refill the CARILER_ dataset through listele, which opens the shared connection only around the
 * fetch, loads the table, reformats its money fields and focuses the first shown row. Each grid
 * focus change runs ayrintiYaz, which moves the dataset to the focused row and rewrites every
 * detail label from its stored getter. CariSec writes the focused customer into the session record
 * and accepts the dialog. The context menu's reports ask for dates through tarihSor, then RaporAl
 * streams the server's PDF into the documents folder and opens it only when it was written
 * completely.
 */
#include "seccari.h"

#include "account/bakiyesiparisler.h"
#include "account/pencereboyu.h"

#include "common/utils.h"
#include "platform/dataset/numberformat.h"
#include "platform/grid/gridview.h"
#include "platform/os/os.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every column the grid gets, in display order. gorunurAlan decides which of them start visible,
// and cariKolonlari marks TLBAKIYE as the money column.
const char* const kAlanlar[] = {
    "CARINO",
    "CARIKOD",
    "CARIADI",
    "SATICISI",
    "TLBAKIYE",
    "DURUM",
    "OZELKOD",
    "KOD1",
    "KOD2",
    "KOD3",
    "KOD4",
    "KOD5",
    "TEL1",
    "TEL2",
    "ILCE",
    "IL",
    "GSM",
    "SEPET",
    "YETKILI",
    "INDIRIM",
    "VADE",
    "VADEKONTROLGUN",
    "VADEKONTROLAY",
    "VERGIDAIRESI",
    "VERGINO",
    "ADRES1",
    "ADRES2",
    "ANAGRUP",
    "ALTGRUP",
    "FAX1",
    "FAX2",
    "EMAIL",
    "ALINDI",
    "ONAYLANDI",
    "GORULDU",
    "HAZIRLANDI",
    "PARCALIHAZIRLANDI",
};

// Answers whether a column starts visible: 11 fields are. The rest, CARINO among them, are hidden
// columns that CariSec and the detail getters still read from the dataset.
bool gorunurAlan(const QString& a) {
    static const QStringList gorunur = {QStringLiteral("CARIKOD"),
                                        QStringLiteral("CARIADI"),
                                        QStringLiteral("SATICISI"),
                                        QStringLiteral("TLBAKIYE"),
                                        QStringLiteral("DURUM"),
                                        QStringLiteral("SEPET"),
                                        QStringLiteral("ALINDI"),
                                        QStringLiteral("ONAYLANDI"),
                                        QStringLiteral("GORULDU"),
                                        QStringLiteral("HAZIRLANDI"),
                                        QStringLiteral("PARCALIHAZIRLANDI")};
    return gorunur.contains(a);
}

// One GridColumn per kAlanlar entry. For example, CARINO becomes a hidden plain column and
// TLBAKIYE a visible Money column.
QList<GridColumn> cariKolonlari() {
    QList<GridColumn> k;
    for (const char* a : kAlanlar) {
        GridColumn c;
        c.field = QLatin1String(a); // no captions: the headers show the field names
        c.visible = gorunurAlan(c.field);
        if (c.field == QLatin1String("TLBAKIYE")) c.kind = ColumnKind::Money;
        k << c;
    }
    return k;
}

// A server call the console does not guard: its failure goes to the default error display
// and the console stays as it was.
template <typename F> void korunmasiz(F&& f) {
    try {
        f();
    } catch (...) {
        // The lambda stops at the throwing call. Nothing is rethrown, so the caller carries on
        // after korunmasiz.
        showDefaultError(std::current_exception());
    }
}

} // namespace

// Lays out the status buttons, the search box, the grid with its detail panel, and the Seç/Vazgeç
// row. No server call is made here, so the list stays empty until a button, Enter or the opener
// fills it.
Tseccari::Tseccari(Connection& bag, TSonucBilgisi& bilgim, QWidget* parent)
    : QDialog(parent)
    , bag_(bag)
    , bilgim_(bilgim)
    , detay_(new QGroupBox(QStringLiteral("Cari Bilgileri"), this))
    , PopupMenu1_(new QMenu(this)) {
    setObjectName(QStringLiteral("seccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    auto* dikey = new QVBoxLayout(this);

    // The top row: all customers, then one button per order status with its counter.
    auto* ust = new QHBoxLayout;
    // One top button: the object name dugme finds it by, a tooltip that also becomes its
    // accessible name, and the status number its click lists.
    struct Tus {
        const char* ad;
        const char* ipucu;
        int durum; // 0: all customers
    };
    const Tus tuslar[] = {
        {"sBitBtn2", "Tüm Carileri Listeler", 0},
        {"sepettus", "Sipariş sepetinde \nstok olan carileri listeler.", 1},
        {"alinditus", "Yeni Alınan \nSiparişleri Listeler", 2},
        {"onaylanditus", "Onaylanan Siparişler", 3},
        {"goruldutus", "Görülen Siparişler", 4},
        {"parcalihazirlandi", "Eksik Hazırlanan siparişler", 5},
        {"hazirlanditus", "Hazırlanan Siparişler", 6},
        {"sevktus", "Sevk Edilen Siparişler", 7},
    };
    const QStyle::StandardPixmap simgeler[] = {
        QStyle::SP_FileDialogListView,     QStyle::SP_DriveHDIcon,
        QStyle::SP_FileDialogNewFolder,    QStyle::SP_DialogApplyButton,
        QStyle::SP_FileDialogContentsView, QStyle::SP_BrowserReload,
        QStyle::SP_DialogSaveButton,       QStyle::SP_ArrowForward};
    // i covers the eight entries of tuslar and simgeler, which pair by index.
    for (int i = 0; i < 8; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(tuslar[i].ad));
        b->setToolTip(QString::fromUtf8(tuslar[i].ipucu));
        // simplified turns the tooltip's line break into a space, so "Sipariş sepetinde \nstok
        // olan carileri listeler." is read as one line.
        b->setAccessibleName(QString::fromUtf8(tuslar[i].ipucu).simplified());
        b->setIcon(style()->standardIcon(simgeler[i]));
        b->setIconSize(QSize(28, 28));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setMinimumHeight(44);
        ust->addWidget(b);
        const int durum = tuslar[i].durum;
        // Status 0 clears the search box so that CariAraListele searches with empty text. Status
        // 1, the basket, sends the focus back to the search box. Statuses 2 to 7 only reload the
        // list.
        connect(b, &QToolButton::clicked, this, [this, durum] {
            if (durum == 0) {
                NEdit1_->clear();
                CariAraListele();
                NEdit1_->selectAll();
                NEdit1_->setFocus();
                return;
            }
            DurumListele(durum);
            if (durum == 1) {
                NEdit1_->selectAll();
                NEdit1_->setFocus();
            }
        });
    }
    ust->addStretch(1);
    dikey->addLayout(ust);
    // Made in the order the eye reads them, which is the order of Tab: the status buttons,
    // the search box, the list, then "Seç" and "Vazgeç".
    NEdit1_ = new QLineEdit(this);
    cxGrid1_ = new GridView(this);
    // "Görülen" shows 0 until the counters are read.
    dugme("goruldutus")->setText(QStringLiteral("0"));

    NEdit1_->setObjectName(QStringLiteral("NEdit1"));
    NEdit1_->setAccessibleName(QStringLiteral("Cari arama"));
    NEdit1_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    QFont af = NEdit1_->font();
    af.setPixelSize(18);
    NEdit1_->setFont(af);
    // Uppercases while typing and keeps the caret: typing "a" after "AB" gives "ABA" with the
    // caret at 3. setText does not emit textEdited, so the slot does not run again on its own
    // change.
    connect(NEdit1_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString u = t.toUpper();
        if (u != t) {
            const int pos = NEdit1_->cursorPosition();
            NEdit1_->setText(u);
            NEdit1_->setCursorPosition(pos);
        }
    });
    // Enter in the box searches (and is not also "Seç", the dialog's default button).
    NEdit1_->installEventFilter(this);
    dikey->addWidget(NEdit1_);

    auto* bolme = new QSplitter(Qt::Horizontal, this);
    cxGrid1_->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1_->setReaderName(QStringLiteral("Cariler"));
    cxGrid1_->setColumns(cariKolonlari());
    // The grid shows the member dataset itself, so listele's reload and ayrintiYaz's cursor moves
    // act on what the grid displays.
    cxGrid1_->setDataset(&CARILER_);
    cxGrid1_->setSelectionMode(GridView::SelectionMode::Row);
    cxGrid1_->setFooterSummary({QStringLiteral("CARIKOD"), SummaryKind::Count});
    cxGrid1_->setContextMenu(PopupMenu1_);
    bolme->addWidget(cxGrid1_);

    detay_->setObjectName(QStringLiteral("caribilgileri"));
    auto* form = new QFormLayout(detay_);
    // Gives a getter for one field that is evaluated on each ayrintiYaz. A field missing from the
    // loaded table reads as empty text instead of failing.
    auto alan = [this](const char* ad) {
        return [this, ad]() -> QString {
            const QString a = QLatin1String(ad);
            return CARILER_.fieldIndex(a) >= 0 ? CARILER_.fieldByName(a).displayText() : QString();
        };
    };
    // Adds a caption/value row and keeps the label with its getter in ayrintilar_, so ayrintiYaz
    // refills every row in this order.
    auto satir = [&](const char* baslik, std::function<QString()> deger) {
        auto* l = new QLabel(detay_);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        // The screen reader hears the caption and the value.
        DegerEtiketiHazirla(l, QString::fromUtf8(baslik));
        form->addRow(QString::fromUtf8(baslik), l);
        ayrintilar_.append({l, std::move(deger)});
        return l;
    };
    satir("CariKod:", alan("CARIKOD"));
    satir("Cari Adı:", alan("CARIADI"));
    satir("Yetkili:", alan("YETKILI"));
    satir("Özel Kod:", alan("OZELKOD"));
    satir("Ana Grup:", alan("ANAGRUP"));
    satir("Alt Grup:", alan("ALTGRUP"));
    // ADRES1 and ADRES2 go on lines of their own, then ILCE/IL. With only IL filled this gives two
    // empty lines, then "/" and the city.
    satir("Adres:", [alan] {
        return alan("ADRES1")() + QLatin1Char('\n') + alan("ADRES2")() + QLatin1Char('\n') + alan("ILCE")() +
               QLatin1Char('/') + alan("IL")();
    });
    satir("Vergi D.:", [alan] { return alan("VERGIDAIRESI")() + QLatin1Char('/') + alan("VERGINO")(); });
    satir("Telefon:", [alan] { return alan("TEL1")() + QLatin1Char('\n') + alan("TEL2")(); });
    satir("Fax:", [alan] { return alan("FAX1")() + QLatin1Char('\n') + alan("FAX2")(); });
    satir("Gsm:", alan("GSM"));
    satir("E-mail:", alan("EMAIL"));
    satir("İndirim %:", alan("INDIRIM"));
    satir("Vade (Gün):", alan("VADE"));
    // The balance in the money pattern, followed by DURUM. For example, 1234.5 with DURUM "X"
    // shows "1,234.50 X". It is empty when the table has no TLBAKIYE, and the DURUM part is empty
    // when that field is missing.
    bakiye_ = satir("Bakiye:", [this] {
        if (CARILER_.fieldIndex(u"TLBAKIYE") < 0) return QString();
        const QString durum =
            CARILER_.fieldIndex(u"DURUM") >= 0 ? CARILER_.fieldByName(u"DURUM").asString() : QString();
        return formatFloat(QStringLiteral("#,###,##0.00"), CARILER_.fieldByName(u"TLBAKIYE").asFloat()) +
               QLatin1Char(' ') + durum;
    });
    bakiye_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Hidden until ayrintiYaz finds a focused row.
    detay_->hide();
    detay_->setMinimumWidth(320);
    bolme->addWidget(detay_);
    // The list takes three parts of the width and the details one.
    bolme->setStretchFactor(0, 3);
    bolme->setStretchFactor(1, 1);
    dikey->addWidget(bolme, 1);
    connect(cxGrid1_, &GridView::focusedRecordChanged, this, [this] { ayrintiYaz(); });
    connect(cxGrid1_, &GridView::doubleClicked, this, [this] { CariSec(); });

    auto* alt = new QHBoxLayout;
    auto* sec = new QPushButton(QStringLiteral("Seç"), this);
    sec->setObjectName(QStringLiteral("sec"));
    auto* vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    vazgec->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {sec, vazgec})
        b->setMinimumSize(140, 40);
    alt->addWidget(sec);
    alt->addStretch(1);
    alt->addWidget(vazgec);
    dikey->addLayout(alt);
    // Enter on the list takes the focused customer, as a double click does. Escape closes the
    // window and leaves the session as it was; only "Vazgeç" ends the program.
    DugmeYollari(*this, sec);
    connect(sec, &QPushButton::clicked, this, &Tseccari::CariSec);
    connect(vazgec, &QPushButton::clicked, this, &Tseccari::Button2Click);

    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1_->addAction(QStringLiteral("Cari Özeti Göster")), &QAction::triggered, this,
            &Tseccari::C1Click);
    PopupMenu1_->addSeparator();
    connect(PopupMenu1_->addAction(QStringLiteral("Bakiyelerini Göster")), &QAction::triggered, this,
            [this] { guvenli([this] { B1Click(); }); });
    PopupMenu1_->addSeparator();
    connect(PopupMenu1_->addAction(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)")), &QAction::triggered,
            this, &Tseccari::CariAlSatTablosuSatcl1Click);
    connect(PopupMenu1_->addAction(QStringLiteral("Cari Toplu Alacak Vadeleri")), &QAction::triggered, this,
            &Tseccari::CariTopluAlacakVadeleri1Click);
    // The typing starts in the search box.
    NEdit1_->setFocus();
}

// Catches Return and Enter only in the search box and consumes them, so the dialog's default
// button Seç is not pressed as well. Every other key and object goes to the base filter.
bool Tseccari::eventFilter(QObject* o, QEvent* e) {
    if (o == NEdit1_ && e->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent*>(e)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            CariAraListele();
            NEdit1_->selectAll();
            NEdit1_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Finds a top button by its object name; answers nullptr for a name no button has.
QToolButton* Tseccari::dugme(const char* ad) const {
    return findChild<QToolButton*>(QLatin1String(ad));
}

// On each show the window fills the screen's available area less 50 pixels on every side. A
// 1920×1040 area gives a 1820×940 window, 50 pixels in from the area's corner.
void Tseccari::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (const QScreen* s = screen()) {
        const QRect a = s->availableGeometry();
        setGeometry(a.left() + 50, a.top() + 50, a.width() - 100, a.height() - 100);
    }
}

void Tseccari::Button2Click() {
    // "Vazgeç" ends the program, from the login or later. Closing the window otherwise only
    // leaves the session as it was (at login that ends the program too).
    os::endProcess(0);
    QDialog::reject();
}

// The connection is open only for this one call. A count below 1 blanks the basket button instead
// of showing 0.
void Tseccari::SepetSayisiYaz() {
    korunmasiz([this] {
        bag_.open();
        TServerMethods1Client proxy(&bag_);
        const qint32 n = proxy.SepetSayisi(bilgim_.Kopya());
        dugme("sepettus")->setText(n < 1 ? QString() : QString::number(n));
        bag_.close();
    });
}

void Tseccari::TusSonuclari() {
    korunmasiz([this] {
        bag_.open();
        TTusSonuclari t;
        {
            TServerMethods1Client proxy(&bag_);
            if (auto r = proxy.TusSonuclariVer(bilgim_.Kopya())) t.Kopyala(*r);
        }
        bag_.close();
        dugme("alinditus")->setText(QString::number(t.Alindi()));
        dugme("onaylanditus")->setText(QString::number(t.Onaylandi()));
        dugme("goruldutus")->setText(QString::number(t.Goruldu()));
        dugme("parcalihazirlandi")->setText(QString::number(t.ParcaliHazirlandi()));
        dugme("hazirlanditus")->setText(QString::number(t.Hazirlandi()));
        dugme("sevktus")->setText(QString::number(t.SevkEdildi()));
    });
}

// Shared by the search and the status lists. The connection is open only around getir, and a null
// table leaves the current list as it was. The grid is detached while the dataset is reloaded and
// reformatted, then reattached and fitted to its contents.
void Tseccari::listele(const std::function<std::shared_ptr<ColumnStore>()>& getir) {
    korunmasiz([&] {
        bag_.open();
        auto tablo = getir();
        bag_.close();
        if (!tablo) return;
        cxGrid1_->detach();
        CARILER_.load(std::move(*tablo));
        OndalikBicimVer(CARILER_);
        cxGrid1_->attach();
        cxGrid1_->bestFit();
        // The record in the grid's first shown row, read through RecordRole, becomes the focused
        // one.
        if (cxGrid1_->rowCount() > 0)
            cxGrid1_->setFocusedRecord(
                cxGrid1_->model()->data(cxGrid1_->model()->index(0, 0), GridModel::RecordRole).toInt());
        // Runs even when nothing was focused, which hides the detail panel for an empty list.
        ayrintiYaz();
    });
}

void Tseccari::CariAraListele() {
    // A dotless ı typed in a name finds the same customers as an i.
    QString metin = NEdit1_->text();
    metin.replace(QChar(0x0131), QLatin1Char('i'));
    // Leading and trailing spaces are dropped, so "  ABC " searches for "ABC".
    metin = metin.trimmed();
    listele([&] {
        TServerMethods1Client proxy(&bag_);
        return proxy.CariAra(bilgim_.Kopya(), metin);
    });
}

// n is the top buttons' status number, 1 for the basket up to 7 for shipped, passed to the server
// as it is.
void Tseccari::DurumListele(int n) {
    listele([&] {
        TServerMethods1Client proxy(&bag_);
        return proxy.CariSepetVer(bilgim_.Kopya(), n);
    });
}

void Tseccari::ayrintiYaz() {
    if (!cxGrid1_->hasFocusedRow()) {
        detay_->hide();
        return;
    }
    // Each getter reads the dataset's current record, so the cursor must follow the focused row
    // first.
    cxGrid1_->moveDatasetToFocused();
    for (auto& [etiket, deger] : ayrintilar_)
        DegerYaz(etiket, deger());
    detay_->show();
}

// A focused row with CARINO 0 or below does nothing and the dialog stays open. Otherwise the
// session record gets the customer's number, code and name, and the dialog is accepted.
void Tseccari::CariSec() {
    if (!cxGrid1_->hasFocusedRow()) return;
    cxGrid1_->moveDatasetToFocused();
    const int carino = CARILER_.fieldByName(u"CARINO").asInteger();
    if (carino <= 0) return;
    bilgim_.SetCARINO(carino);
    bilgim_.Setcarikod(CARILER_.fieldByName(u"CARIKOD").asString());
    bilgim_.SetCariAdi(CARILER_.fieldByName(u"CARIADI").asString());
    accept();
}

// --- order balances -----------------------------------------------------------------------

void Tseccari::B1Click() {
    if (!cxGrid1_->hasFocusedRow()) return;
    cxGrid1_->moveDatasetToFocused();
    // A session of the window's own for the focused customer; the main one stays as it is.
    std::unique_ptr<TSonucBilgisi> kopya = bilgim_.Kopya();
    // kopya owns the record that w.bilgi points to. w is declared later, so it is destroyed first
    // and never outlives it.
    kopya->SetCARINO(CARILER_.fieldByName(u"CARINO").asInteger());
    Tbakiyesiparisler w(this);
    w.bagim = &bag_;
    w.bilgi = kopya.get();
    w.KullaniciTipiUygula(bilgim_.MusteriTipi(), Tbakiyesiparisler::Kullanim::Konsol);
    EkraniKapla(w);
    w.BakiyeAlalim();
    // With the hook set, the filled window is handed over instead of being run modally here.
    if (bakiyeGoster_)
        bakiyeGoster_(w);
    else
        w.exec();
}

// --- reports ------------------------------------------------------------------------------

QString Tseccari::raporYolu(int r, int c) {
    // Report 6 for customer 120 gives rapor126.pdf; report 6 with c 0 gives rapor6.pdf.
    return QDir(BelgelerKlasoruAl())
        .filePath(QStringLiteral("rapor") + QString::number(r + c) + QStringLiteral(".pdf"));
}

bool Tseccari::tarihSor(bool ikiTarih, QDate& d1, QDate& d2) {
    // The pickers start at this moment; their dates carry its time of day.
    tarihSaati_ = QTime::currentTime();
    // A set hook replaces the dialog. tarihSaati_ is stamped before either one answers.
    if (tarihSor_) return tarihSor_(ikiTarih, d1, d2);
    Ttarihsec t(ikiTarih, this);
    if (t.exec() != QDialog::Accepted) return false;
    d1 = t.tarih1();
    // With one date, d2 mirrors d1.
    d2 = ikiTarih ? t.tarih2() : d1;
    return true;
}

double Tseccari::gun(const QDate& d) const {
    return toOleDate(QDateTime(d, tarihSaati_));
}

// Report 6 for the focused customer over a single day: both date arguments come from d1.
void Tseccari::C1Click() {
    if (!cxGrid1_->hasFocusedRow()) return;
    cxGrid1_->moveDatasetToFocused();
    const int carino = CARILER_.fieldByName(u"CARINO").asInteger();
    if (carino <= 0) return;
    const QString satici = CARILER_.fieldByName(u"SATICISI").asString();
    QDate d1, d2;
    if (!tarihSor(false, d1, d2)) return;
    RaporAl(6, carino, satici, gun(d1), gun(d1));
}

void Tseccari::CariAlSatTablosuSatcl1Click() {
    if (!cxGrid1_->hasFocusedRow()) return;
    cxGrid1_->moveDatasetToFocused();
    if (CARILER_.fieldByName(u"CARINO").asInteger() <= 0) return;
    const QString satici = CARILER_.fieldByName(u"SATICISI").asString();
    QDate d1, d2;
    // Two pickers, so the report covers d1 to d2.
    if (!tarihSor(true, d1, d2)) return;
    // The session's current customer, with the focused row's seller.
    RaporAl(7, bilgim_.CARINO(), satici, gun(d1), gun(d2));
}

// Report 6 with customer 0 over one day. The s argument is the session's ADI() when MusteriTipi is
// 1, else ".".
void Tseccari::CariTopluAlacakVadeleri1Click() {
    QDate d1, d2;
    if (!tarihSor(false, d1, d2)) return;
    RaporAl(6, 0, bilgim_.MusteriTipi() == 1 ? bilgim_.ADI() : QStringLiteral("."), gun(d1), gun(d1));
}

void Tseccari::RaporAl(int r, int c, const QString& s, double d1, double d2) {
    const QString yol = raporYolu(r, c);
    // An old report of the same name never opens in place of a failed one: it goes first, and
    // when it cannot go (another program holds it, or the folder is read-only) the user is told.
    if (QFileInfo::exists(yol) && (!QFile::remove(yol) || QFileInfo::exists(yol))) {
        MesajVer(QStringLiteral("Eski rapor dosyası silinemedi, başka bir program kullanıyor olabilir:\r\n") +
                     QDir::toNativeSeparators(yol),
                 MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, this);
        return;
    }
    QDir().mkpath(QFileInfo(yol).path()); // a new account may have no documents folder yet
    bool yazildi = false;
    korunmasiz([&] {
        bag_.open();
        try {
            TServerMethods1Client proxy(&bag_);
            qint64 size = 0;
            // The server announces the report's length in size. A missing stream or a size of 0
            // writes nothing and opens nothing.
            auto akis = proxy.RaporGetir(r, r, bilgim_.Sirano(), c, s, d1, d2, size);
            if (akis && size != 0) {
                // QSaveFile writes to a temporary file and replaces yol only on commit, so a
                // broken download leaves no partial PDF behind.
                QSaveFile dosya(yol);
                if (dosya.open(QIODevice::WriteOnly)) {
                    char tampon[1024];
                    qint64 okunan = 0;
                    // Reads in 1024-byte blocks, and a short or empty read ends the loop. For
                    // example, a 2500-byte stream reads 1024, 1024 and 452 bytes, then stops with
                    // okunan at 2500.
                    for (;;) {
                        const qint64 n = akis->read(tampon, sizeof tampon);
                        if (n > 0) {
                            dosya.write(tampon, n);
                            okunan += n;
                        }
                        if (n < qint64(sizeof tampon)) break;
                    }
                    // Written only when every announced byte arrived.
                    if (okunan == size)
                        yazildi = dosya.commit();
                    else
                        dosya.cancelWriting();
                }
            }
        } catch (...) {
            // A failed report leaves no file and no message.
        }
        // The inner catch swallows report errors, so the connection is closed on those paths as
        // well.
        bag_.close();
    });
    // Only the file this fetch wrote is opened.
    if (yazildi) DosyaAc(yol, this);
}

// --- the date dialog ------------------------------------------------------------------------

Ttarihsec::Ttarihsec(bool ikiTarih, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , t1_(new QDateEdit(QDate::currentDate(), this))
    , t2_(new QDateEdit(QDate::currentDate(), this)) {
    setObjectName(QStringLiteral("tarihsec"));
    setWindowTitle(QStringLiteral("Tarih Seç"));
    auto* form = new QFormLayout(this);
    // Both pickers open a calendar and show dates as day.month.year.
    for (auto* t : {t1_, t2_}) {
        t->setCalendarPopup(true);
        t->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    t1_->setObjectName(QStringLiteral("tarih1"));
    t2_->setObjectName(QStringLiteral("tarih2"));
    auto* e1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    auto* e2 = new QLabel(QStringLiteral("Tarih 1:"), this);
    // Both captions read the same; the screen reader tells the pickers apart.
    t1_->setAccessibleName(QStringLiteral("Tarih 1"));
    t2_->setAccessibleName(QStringLiteral("Tarih 2"));
    form->addRow(e1, t1_);
    form->addRow(e2, t2_);
    // The second row is hidden, not removed: tarih2 still answers, but tarihSor then copies d1.
    e2->setVisible(ikiTarih);
    t2_->setVisible(ikiTarih);
    auto* sec = new QPushButton(QStringLiteral("Seç"), this);
    form->addRow(sec);
    // Seç becomes the default button, so Enter in a picker accepts. Closing the window rejects,
    // and tarihSor answers false.
    DugmeYollari(*this, sec);
    connect(sec, &QPushButton::clicked, this, &QDialog::accept);
}

QDate Ttarihsec::tarih1() const {
    return t1_->date();
}
QDate Ttarihsec::tarih2() const {
    return t2_->date();
}
