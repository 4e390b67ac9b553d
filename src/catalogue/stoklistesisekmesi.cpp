/*
 * Runs the stock search tab. Keys typed in the main window's search box are folded to search
 * capitals, and Enter starts AramaBaslat. AramaBaslat disables the box, detaches the grid and runs
 * StokAraGetir on a cloned connection in a worker. AramaBitti then loads the table on the
 * user-interface thread and restores the box, the grid and the animation. While the box is
 * disabled, searches are refused and grid resizes only set duzenBekliyor_, which AramaBitti
 * honours by calling StokSutunDuzeni. The user type stored in tip_ feeds that layout.
 */
#include "stoklistesisekmesi.h"

#include "aramametni.h"
#include "stokkolonlari.h"

#include "common/utils.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/busyanimation.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Main-window widths up to and including this value count as narrow.
constexpr int kDarEkran = 1152;
const QString kBaslik = QStringLiteral("Stok Listesi");
} // namespace

StokListesiSekmesi::StokListesiSekmesi(AnaPencere& ana, QWidget* parent)
    : SekmeSayfasi(ana, Sekme::StokListesi, QStringLiteral("sstoklistesi"), parent)
    , cxGrid1_(new GridView(this))
    , popstok_(new QMenu(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(cxGrid1_);
    cxGrid1_->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1_->setColumns(StokListesiKolonlari(&FiyatBilgisiCiz));
    cxGrid1_->setDataset(&stok_);
    cxGrid1_->setSelectionMode(GridView::SelectionMode::Row);
    cxGrid1_->setHeaderHeight(40);
    cxGrid1_->setRowHeight(80);
    cxGrid1_->setIndicatorVisible(true);
    cxGrid1_->setHeaderFiltersEnabled(true);
    cxGrid1_->setSortingEnabled(true);
    // Sorting DURUM in descending order puts the higher state codes first.
    cxGrid1_->sortBy(QStringLiteral("DURUM"), Qt::DescendingOrder);
    cxGrid1_->setFooterSummary({QStringLiteral("OEM1"), SummaryKind::Count});
    // The filter sees the grid's resizes, which redo the narrow or wide layout in eventFilter.
    cxGrid1_->installEventFilter(this);

    popstok_->setObjectName(QStringLiteral("popstok"));
    auto* ekle = popstok_->addAction(QStringLiteral("Sepete Ekle"));
    popstok_->addSeparator();
    popstok_->addAction(QStringLiteral("Sipariş Bakiyeleriniz")); // has no action
    popstok_->addSeparator();
    auto* siparisler = popstok_->addAction(QStringLiteral("Siparişleri Göster"));
    cxGrid1_->setContextMenu(popstok_);
    connect(siparisler, &QAction::triggered, this, &StokListesiSekmesi::S3Click);
    connect(ekle, &QAction::triggered, this, &StokListesiSekmesi::S2Click);
    connect(cxGrid1_, &GridView::doubleClicked, this, &StokListesiSekmesi::S2Click);

    // The box belongs to the main window. Filtering it here lets this tab take Enter and typed
    // characters before the box does.
    ana.araedit()->installEventFilter(this);
    // Pasted text is not folded, but the box shows capitals whatever arrives.
    connect(ana.araedit(), &QLineEdit::textEdited, this, [e = ana.araedit()](const QString& t) {
        QString u;
        u.reserve(t.size());
        for (QChar c : t)
            u += c.unicode() < 128 ? AramaKutusuHarfi(c) : c.toUpper();
        if (u != t) {
            // setText moves the cursor to the end. The saved position still fits afterwards,
            // because every character maps to exactly one character and the length stays the same.
            const int pos = e->cursorPosition();
            e->setText(u);
            e->setCursorPosition(pos);
        }
    });
}

void StokListesiSekmesi::S3Click() {
    // Does nothing without a focused row or before the main window has set the callback.
    if (!cxGrid1_->hasFocusedRow() || !siparisleriGoster_) return;
    const int stokno = cxGrid1_->focusedValue(u"STOK_STOKNO").toInt();
    // An error from the order window is shown by the default error display instead of leaving the
    // slot.
    try {
        siparisleriGoster_(stokno);
    } catch (...) {
        showDefaultError(std::current_exception());
    }
}

bool StokListesiSekmesi::eventFilter(QObject* o, QEvent* e) {
    if (o == ana().araedit() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            AramaBaslat();
            return true;
        }
        const QString t = k->text();
        // A single printable character without Ctrl or Alt is inserted already folded, and the key
        // is eaten, so the box never sees the raw letter. Ctrl and Alt combinations pass through
        // unchanged.
        if (t.size() == 1 && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            ana().araedit()->insert(QString(AramaKutusuHarfi(t[0])));
            return true;
        }
    }
    // Resizes are acted on but not eaten; the event still goes on to the base filter.
    if (o == cxGrid1_ && e->type() == QEvent::Resize) {
        if (ana().araedit()->isEnabled())
            StokSutunDuzeni();
        else
            duzenBekliyor_ = true; // not during a search: done when it ends
    }
    return SekmeSayfasi::eventFilter(o, e);
}

void StokListesiSekmesi::SpeedButton2Click() {
    // Ignored while a search runs, because the box is disabled then.
    if (ana().araedit()->isEnabled()) AramaBaslat();
}

// Only an open dataset is emptied and retitled. Past the guard, the tab is always shown, the
// filters cleared and the focus put in the emptied box.
void StokListesiSekmesi::SpeedButton1Click() {
    QLineEdit* kutu = ana().araedit();
    if (!kutu->isEnabled()) return;
    if (stok_.isOpen()) {
        stok_.emptyDataSet();
        ana().sekmeBasligiYaz(Sekme::StokListesi, kBaslik);
    }
    ana().sekmeyiGoster(Sekme::StokListesi);
    cxGrid1_->clearFilters();
    kutu->clear();
    kutu->selectAll();
    kutu->setFocus();
}

void StokListesiSekmesi::CariDegisti() {
    if (stok_.isOpen()) stok_.emptyDataSet();
    // The title has the form count=title. Here the count is 0 even when the dataset was not open.
    ana().sekmeBasligiYaz(Sekme::StokListesi, QStringLiteral("0=") + kBaslik);
}

void StokListesiSekmesi::AramaBaslat() {
    QLineEdit* kutu = ana().araedit();
    // A search started from another tab brings this tab forward first.
    if (!ana().sekmeAktifMi(Sekme::StokListesi)) ana().sekmeyiGoster(Sekme::StokListesi);
    // The disabled box is the guard against overlapping searches.
    kutu->setEnabled(false);
    if (auto* a = ana().mesgulAnimasyonu(Sekme::StokListesi)) a->showAndStart();
    // The grid stays detached and inside an update until AramaBitti, which attaches it and ends
    // the update on every path, whatever the outcome.
    cxGrid1_->detach();
    cxGrid1_->beginUpdate();
    cxGrid1_->clearFilters();

    struct Durum {
        bool hata = false;
        wire::TablePtr tablo;
    };
    // The worker and the completion share the outcome through this object, and shared_ptr keeps it
    // alive across both.
    auto durum = std::make_shared<Durum>();
    const QString metin = AramaMetniTemizle(kutu->text());
    // The worker's closure holds only its own copies: the cleaned text, a copy of the session info
    // and a cloned connection.
    std::shared_ptr<TSonucBilgisi> kopya = ana().sbilgi().Kopya();
    std::shared_ptr<Connection> klon = ana().bagc().clone();

    // StokListesiAl: the search itself, on a worker. The table is decoded there; the dataset
    // takes it on the user-interface thread, which only moves its column arrays.
    Async([durum, metin, kopya, klon] {
        try {
            // A failed connect, a result without IND1 and any exception all end as hata with no
            // table.
            if (!Baglan(*klon, false)) {
                durum->hata = true;
                return;
            }
            TServerMethods1Client proxy(klon.get());
            auto tablo = proxy.StokAraGetir(metin, kopya->Kopya());
            // A result without the discount fields is no stock list.
            if (!tablo || tablo->indexOf(u"IND1") < 0) {
                durum->hata = true;
                return;
            }
            durum->tablo = std::move(tablo);
            klon->close();
        } catch (...) {
            durum->hata = true;
        }
    }).Await([self = QPointer<StokListesiSekmesi>(this), durum] {
        if (self) self->AramaBitti(durum->hata, std::move(durum->tablo));
    });
}

void StokListesiSekmesi::AramaBitti(bool hata, wire::TablePtr tablo) {
    if (!hata) {
        try {
            // A table the dataset refuses with a DatasetError is handled like a failed search.
            stok_.load(std::move(*tablo));
            OndalikBicimVer(stok_);
        } catch (const DatasetError&) {
            hata = true;
        }
    }
    // For example, 42 records give the title "42=Stok Listesi".
    if (!hata)
        ana().sekmeBasligiYaz(Sekme::StokListesi,
                              QString::number(stok_.recordCount()) + QLatin1Char('=') + kBaslik);
    QLineEdit* kutu = ana().araedit();
    // Re-enabling the box here is what allows the next search and direct layout changes again.
    kutu->setEnabled(true);
    cxGrid1_->attach();
    cxGrid1_->endUpdate();
    kutu->selectAll();
    kutu->setFocus();
    if (auto* a = ana().mesgulAnimasyonu(Sekme::StokListesi)) a->hideAndStop();
    // On failure the list is emptied, the connection message is shown and the title is reset
    // without a count.
    if (hata) {
        if (stok_.isOpen()) stok_.emptyDataSet();
        MesajVer(kBaglanamadiMesaji, MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, ana().pencere());
        ana().sekmeBasligiYaz(Sekme::StokListesi, kBaslik);
    }
    // A resize that arrived during the search is applied now, once, with the grid's final width.
    if (duzenBekliyor_) {
        duzenBekliyor_ = false;
        StokSutunDuzeni();
    }
}

void StokListesiSekmesi::StokSutunDuzeni() {
    cxGrid1_->beginUpdate();
    // Narrow is decided by the main window's width, not the grid's. A width of exactly 1152 still
    // counts as narrow.
    const bool dar = ana().pencere()->width() <= kDarEkran;
    for (const char* alan : {"KDVDAHIL", "NETFIYAT", "KAMPFIYAT", "LISTEFIYAT1"})
        cxGrid1_->setColumnVisible(QLatin1String(alan), !dar);
    // A workshop never sees campaign prices, also not in the wide layout.
    if (tip_ == 4) cxGrid1_->setColumnVisible(QStringLiteral("KAMPFIYAT"), false);
    cxGrid1_->setColumnVisible(QStringLiteral("FiyatBilgisi"), dar);
    cxGrid1_->setRowHeight(dar ? 100 : 80);
    // applyWeights spreads the given width over the columns by their tags and returns the pixels
    // per weight unit. The price cell's width is therefore its tag times this unit.
    int birim = cxGrid1_->applyWeights(cxGrid1_->width());
    if (dar) {
        // The price cell's 150 pixels are more than its weight's share on a small window: the
        // other columns share what is left, so the row fits and the prices are not cut off.
        // (A smaller unit leaves the cell a smaller share again: a few rounds settle it.)
        const GridColumn* fiyat = cxGrid1_->column(u"FiyatBilgisi");
        // For example, a width of 1000 with a unit of 40 gives the cell 2*40 = 80, which is 70
        // short of 150. The next round spreads 930 instead. The loop stops once 2*unit reaches
        // 150, or after three rounds.
        for (int tur = 0; fiyat && tur < 3 && 150 > fiyat->tag * birim; ++tur)
            birim = cxGrid1_->applyWeights(cxGrid1_->width() - (150 - fiyat->tag * birim));
        for (const char* alan : {"OEM1", "OEM2", "OEM3"})
            cxGrid1_->setColumnWidth(QLatin1String(alan), 80);
        cxGrid1_->setColumnWidth(QStringLiteral("FiyatBilgisi"), 150);
        cxGrid1_->setRowHeight(100);
    }
    cxGrid1_->endUpdate();
}

// Types 1 and 2 show and offer the stock and order columns. Type 4 hides and withdraws the
// campaign mark and price. Other types leave the columns as they are. tip_ is stored first so that
// StokSutunDuzeni keeps KAMPFIYAT hidden for type 4, also in the wide layout where it sets the
// price columns visible.
void StokListesiSekmesi::KullaniciTipiUygula(int tip) {
    tip_ = tip;
    if (tip == 1 || tip == 2) {
        for (const char* alan : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
            cxGrid1_->setColumnVisible(QLatin1String(alan), true);
            cxGrid1_->setColumnOffered(QLatin1String(alan), true);
        }
    } else if (tip == 4) {
        for (const char* alan : {"K", "KAMPFIYAT"}) {
            cxGrid1_->setColumnVisible(QLatin1String(alan), false);
            cxGrid1_->setColumnOffered(QLatin1String(alan), false);
        }
    }
    StokSutunDuzeni();
}

void StokListesiSekmesi::S2Click() {
    if (!cxGrid1_->hasFocusedRow()) return;
    const int stokno = cxGrid1_->focusedValue(u"STOK_STOKNO").toInt();
    // The dataset's cursor is moved to the same item before the main window gets the stock number.
    stok_.locate(u"STOK_STOKNO", stokno);
    ana().SepeteEkleVeyaDegistir(Sekme::StokListesi, stokno);
}
