/*
 * Lists the files the server publishes in a grid and downloads a chosen one to the desktop.
 * Gosterildi loads the list once on a worker via DosyaListesiAl; YuklemeBitti then rewrites each
 * row's TUR from the file's extension and resets ILERI. The download button focuses the row and
 * asks before calling BelgeyiIndir. BelgeyiIndir copies the server's stream on a worker through
 * BlokBlokKopyala into a QSaveFile and queues each percentage to IlerlemeYaz; its completion opens
 * the saved file and emits indirmeBitti. _indirmeyapiliyormu blocks both new downloads and list
 * loads while a download runs, and yukleniyor_ blocks a second load.
 */
#include "dosyalarsekmesi.h"

#include "common/utils.h"
#include "platform/grid/gridview.h"
#include "platform/os/os.h"
#include "platform/widgets/busyanimation.h"
#include "server/arkadatablo.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Both the read size and the short-read limit that ends BlokBlokKopyala's loop.
constexpr int kBlok = 1024;
// Tall enough for the 32 x 32 type icons set on the table view.
constexpr int kSatirYuksekligi = 58;
constexpr int kBaslikYuksekligi = 40;

// A sheet of paper with a folded corner, a coloured band and the type's short name.
QIcon BelgeSimgesi(const QColor& renk, const QString& yazi) {
    constexpr int boy = 32;
    QPixmap pm(boy, boy);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath kagit;
    // Coordinates sit on half pixels so that the one-pixel antialiased pen lands on whole pixels.
    kagit.moveTo(5.5, 1.5);
    kagit.lineTo(20.5, 1.5);
    kagit.lineTo(27.5, 8.5);
    kagit.lineTo(27.5, 30.5);
    kagit.lineTo(5.5, 30.5);
    kagit.closeSubpath();
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(Qt::white);
    p.drawPath(kagit);
    p.setBrush(QColor(225, 225, 225));
    // The folded corner is drawn over the paper's cut corner in a darker grey.
    p.drawPolygon(QPolygonF({{20.5, 1.5}, {20.5, 8.5}, {27.5, 8.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(renk);
    p.drawRoundedRect(QRectF(1, 15, 26, 12), 2, 2);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // Three-letter labels get 8 pixels and shorter ones, such as "?", get 10 to fit the 26-pixel
    // band.
    f.setPixelSize(yazi.size() > 2 ? 8 : 10);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 15, 26, 12), Qt::AlignCenter, yazi);
    return QIcon(pm);
}

// The download button's picture: an arrow down onto a tray.
QIcon IndirSimgesi() {
    constexpr int boy = 32;
    QPixmap pm(boy, boy);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor renk(26, 64, 112);
    p.setPen(QPen(renk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(16, 3), QPointF(16, 20));
    p.drawPolyline(QPolygonF({{8, 13}, {16, 21}, {24, 13}}));
    p.drawPolyline(QPolygonF({{4, 22}, {4, 28}, {28, 28}, {28, 22}}));
    return QIcon(pm);
}

// Six columns in grid order: the hidden SIRANO, the TUR icon, the description, the field-less
// download button, the hidden DOSYAYOL and the ILERI progress bar. The hidden ones are also kept
// out of the column chooser.
QList<GridColumn> DosyaKolonlari() {
    auto gizli = [](const char* ad, const char* alan) {
        GridColumn c;
        c.name = QLatin1String(ad);
        c.field = QLatin1String(alan);
        c.visible = false;
        c.offeredToChooser = false;
        c.filterable = false;
        return c;
    };
    QList<GridIcon> simgeler;
    const QList<QIcon> liste = DosyalarSekmesi::imagedosyalist();
    // Each icon's index is its position in imagedosyalist, so the TUR values 0 to 6 written by
    // DosyaTuruBul select them; any other value shows icon 0.
    for (int i = 0; i < liste.size(); ++i)
        simgeler.append({i, liste[i], QString()});

    GridColumn tur;
    tur.name = QStringLiteral("cxGridDBTableViewdosyalartur");
    tur.field = QStringLiteral("TUR");
    tur.caption = QStringLiteral("Tür");
    tur.kind = ColumnKind::Icon;
    tur.icons = simgeler;
    tur.defaultIcon = 0;
    tur.alignment = Qt::AlignCenter;
    tur.width = 79;
    tur.tag = 0;
    tur.filterable = false;

    GridColumn aciklama;
    aciklama.name = QStringLiteral("cxGridDBTableViewdosyalarfoo2");
    aciklama.field = QStringLiteral("ACIKLAMA");
    aciklama.caption = QStringLiteral("Dosya Açıklama");
    aciklama.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    aciklama.width = 522;
    aciklama.tag = 0;
    aciklama.filterable = false;

    GridColumn indir;
    indir.name = QStringLiteral("cxGridDBTableViewdosyalarBUTTON");
    indir.caption = QStringLiteral("İndir");
    indir.kind = ColumnKind::Button;
    indir.buttonIcon = IndirSimgesi();
    indir.width = 113;
    indir.tag = 0;
    indir.filterable = false;
    indir.sortable = false;

    GridColumn ileri;
    ileri.name = QStringLiteral("cxGridDBTableViewdosyalarYURU");
    ileri.field = QStringLiteral("ILERI");
    ileri.caption = QStringLiteral("İleri");
    ileri.kind = ColumnKind::ProgressBar;
    ileri.width = 250;
    ileri.tag = 0;
    ileri.filterable = false;

    return {gizli("cxGridDBTableViewdosyalarid", "SIRANO"),         tur,  aciklama, indir,
            gizli("cxGridDBTableViewdosyalarDOSYAYOL", "DOSYAYOL"), ileri};
}

} // namespace

// The order is the index scheme: DosyaTuruBul returns positions in this list.
QList<QIcon> DosyalarSekmesi::imagedosyalist() {
    return {
        BelgeSimgesi(QColor(128, 128, 128), QStringLiteral("?")),  // 0 generic file
        BelgeSimgesi(QColor(128, 48, 128), QStringLiteral("MDB")), // 1 database
        BelgeSimgesi(QColor(0, 128, 128), QStringLiteral("IMG")),  // 2 picture
        BelgeSimgesi(QColor(43, 87, 154), QStringLiteral("DOC")),  // 3 word-processor document
        BelgeSimgesi(QColor(200, 30, 30), QStringLiteral("PDF")),  // 4 PDF
        BelgeSimgesi(QColor(210, 90, 20), QStringLiteral("PPT")),  // 5 presentation
        BelgeSimgesi(QColor(30, 115, 60), QStringLiteral("XLS")),  // 6 spreadsheet
    };
}

DosyalarSekmesi::DosyalarSekmesi(AnaPencere& ana, QWidget* parent)
    : SekmeSayfasi(ana, Sekme::Dosyalar, QStringLiteral("tabdosyalar"), parent)
    , cxgriddosyalar_(new GridView(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(cxgriddosyalar_);
    cxgriddosyalar_->setObjectName(QStringLiteral("cxgriddosyalar"));
    cxgriddosyalar_->setColumns(DosyaKolonlari());
    cxgriddosyalar_->setDataset(&dosyatable_);
    cxgriddosyalar_->setSelectionMode(GridView::SelectionMode::Row);
    cxgriddosyalar_->setRowHeight(kSatirYuksekligi);
    cxgriddosyalar_->setHeaderHeight(kBaslikYuksekligi);
    cxgriddosyalar_->setHeaderFiltersEnabled(false);
    cxgriddosyalar_->setFooterVisible(false);
    cxgriddosyalar_->tableView()->setIconSize(QSize(32, 32));
    // The button handler works on the focused row, so the clicked record is focused before it
    // runs.
    connect(cxgriddosyalar_, &GridView::buttonClicked, this, [this](int record, const QString&) {
        cxgriddosyalar_->setFocusedRecord(record);
        cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
    });
}

// Only the last path component is examined, split at either separator; with no separator, both
// searches give -1 and the whole string is used. "C:\Belgeler\rapor.Final.xlsx" gives ".XLSX" and
// so 6. A name without a dot gives 0. ".pdf" alone gives 4.
int DosyalarSekmesi::DosyaTuruBul(const QString& yol) {
    // The extension is what follows the last dot of the name, the dot included.
    const QString ad =
        yol.mid(std::max(yol.lastIndexOf(QLatin1Char('/')), yol.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int nokta = ad.lastIndexOf(QLatin1Char('.'));
    const QString uzanti = nokta < 0 ? QString() : ad.mid(nokta).toUpper();
    if (uzanti == QLatin1String(".PDF")) return 4;
    if (uzanti == QLatin1String(".XLSX") || uzanti == QLatin1String(".XLS")) return 6;
    if (uzanti == QLatin1String(".BMP") || uzanti == QLatin1String(".PNG") || uzanti == QLatin1String(".JPG"))
        return 2;
    if (uzanti == QLatin1String(".DOC") || uzanti == QLatin1String(".DOCX")) return 3;
    if (uzanti == QLatin1String(".PPT") || uzanti == QLatin1String(".PPTX")) return 5;
    if (uzanti == QLatin1String(".MDB")) return 1;
    return 0;
}

void DosyalarSekmesi::Gosterildi() {
    // An open dataset means the list is already loaded; a failed load leaves it closed, so the
    // next show tries again.
    if (_indirmeyapiliyormu || yukleniyor_ || dosyatable_.isOpen()) return;
    yukleniyor_ = true;
    if (auto* a = ana().mesgulAnimasyonu(Sekme::Dosyalar)) a->showAndStart();
    cxgriddosyalar_->setEnabled(false);
    // Paired with attach and endUpdate in YuklemeBitti, which also re-enable the grid whatever the
    // outcome.
    cxgriddosyalar_->detach();
    cxgriddosyalar_->beginUpdate();

    // The worker uses its own clone of the main connection; the lambda holds it, so it lives as
    // long as the task.
    std::shared_ptr<Connection> klon = ana().bagc().clone();
    ArkadaTabloAl<DosyalarSekmesi>(
        this, [klon](wire::TablePtr& tablo) { return DosyaListesiAl(*klon, tablo); },
        &DosyalarSekmesi::YuklemeBitti);
}

bool DosyalarSekmesi::DosyaListesiAl(Connection& klon, wire::TablePtr& tablo) {
    if (!Baglan(klon, false)) return true;
    {
        // The proxy is scoped so that it is gone before the clone is closed.
        TServerMethods1Client proxy(&klon);
        tablo = proxy.DosyaListesi2();
    }
    // Reached only when DosyaListesi2 returns; a server error leaves this function before the
    // close.
    klon.close();
    return false;
}

// Runs after the worker. It loads the table with controls disabled, writes a tab caption such as
// "12=Dosyalar", and fixes every row. Any error is held so that the grid, the animation and
// yukleniyor_ are restored before the error is raised again.
void DosyalarSekmesi::YuklemeBitti(bool hata, wire::TablePtr tablo) {
    std::exception_ptr yuklemeHatasi;
    // With a connection failure or no table, nothing is loaded; a dataset that was never opened
    // stays closed, so the next show loads again.
    if (!hata && tablo) {
        try {
            dosyatable_.disableControls();
            dosyatable_.load(std::move(*tablo));
            ana().sekmeBasligiYaz(Sekme::Dosyalar,
                                  QString::number(dosyatable_.recordCount()) + QStringLiteral("=Dosyalar"));
            // The server's icon and progress columns are not trusted: the type follows the
            // file's extension, and nothing has been downloaded yet.
            for (dosyatable_.first(); !dosyatable_.eof(); dosyatable_.next()) {
                dosyatable_.edit();
                dosyatable_.fieldByName(u"TUR").setValue(
                    DosyaTuruBul(dosyatable_.fieldByName(u"DOSYAYOL").asString()));
                dosyatable_.fieldByName(u"ILERI").setValue(0);
                dosyatable_.post();
            }
            // The loop leaves the cursor at eof, so it is moved back to the first row for the
            // grid.
            dosyatable_.first();
            dosyatable_.enableControls();
        } catch (...) {
            // Only an edit still pending from the loop is cancelled; a browsing dataset has
            // nothing to cancel.
            if (dosyatable_.state() != Dataset::State::Browse) dosyatable_.cancel();
            dosyatable_.enableControls();
            // A list that could not be made ready is not kept: the next show loads it again.
            dosyatable_.close();
            yuklemeHatasi = std::current_exception();
        }
    }
    cxgriddosyalar_->attach();
    cxgriddosyalar_->endUpdate();
    cxgriddosyalar_->setEnabled(true);
    if (auto* a = ana().mesgulAnimasyonu(Sekme::Dosyalar)) a->hideAndStop();
    yukleniyor_ = false;
    if (hata)
        MesajVer(kBaglanamadiMesaji, MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, ana().pencere());
    // Raised only after the state above is restored, so a failure does not leave the grid detached
    // or yukleniyor_ stuck at true.
    if (yuklemeHatasi) std::rethrow_exception(yuklemeHatasi);
}

void DosyalarSekmesi::cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick() {
    if (_indirmeyapiliyormu || !cxgriddosyalar_->hasFocusedRow()) return;
    const int kayit = cxgriddosyalar_->focusedRecord();
    dosyatable_.setRecNo(kayit);
    // SIRANO and ACIKLAMA are read before the question, so the download uses the row that was
    // focused when the user was asked.
    const int sirano = dosyatable_.fieldByName(u"SIRANO").asInteger();
    const QString aciklama = dosyatable_.fieldByName(u"ACIKLAMA").asString();
    const auto cevap =
        MesajVer(QStringLiteral("Belge: ") + aciklama + QStringLiteral("\r\n") +
                     QStringLiteral("İndirmek İstiyor musunuz ?"),
                 MesajTipi::Onay, QMessageBox::Yes | QMessageBox::No, 0, QMessageBox::Yes, ana().pencere());
    if (cevap == QMessageBox::Yes) BelgeyiIndir(sirano);
}

// Copies by blocks until any read returns fewer than 1024 bytes. With size = 2500, the reads give
// 1024, 1024 and 452, reporting 40, 81 and 100. With size = 2048, a final read of 0 reports 100
// again. A read error (-1) also ends the loop with a short total, which the caller compares with
// size. The callers only pass size > 0, since the percentage divides by it.
qint64 DosyalarSekmesi::BlokBlokKopyala(QIODevice& akis, QIODevice& hedef, qint64 size,
                                        const std::function<void(int)>& ilerleme) {
    char tampon[kBlok];
    qint64 toplam = 0;
    for (;;) {
        const qint64 okunan = akis.read(tampon, kBlok);
        if (okunan > 0) {
            if (hedef.write(tampon, okunan) != okunan)
                throw std::runtime_error(hedef.errorString().toStdString());
            toplam += okunan;
        }
        // Reported after every read, including the last short one.
        if (ilerleme) ilerleme(int(toplam * 100 / size));
        if (okunan < kBlok) break;
    }
    return toplam;
}

QString DosyalarSekmesi::KlasorSec() {
    const QString masaustu = os::desktopFolder();
    // An empty answer from the system raises before any path is built.
    if (masaustu.isEmpty()) throw std::runtime_error("SHGetPathFromIDList failed : invalid pidl");
    // A fresh account may have no desktop folder yet.
    if (!QFileInfo(masaustu).isDir() && !QDir().mkpath(masaustu))
        throw std::runtime_error(("Masaüstü klasörü oluşturulamadı: " + masaustu).toStdString());
    // cleanPath turns separators into '/' and drops trailing ones; the loop stops at one
    // character, so a root "/" is kept.
    QString yol = QDir::cleanPath(masaustu);
    while (yol.size() > 1 && yol.endsWith(QLatin1Char('/')))
        yol.chop(1);
    return yol;
}

// "..\..\x.pdf" gives "x.pdf". "a/", "   ", "." and ".." give an empty name, which makes
// BelgeyiIndir raise.
QString DosyalarSekmesi::KaydedilecekAd(const QString& adi) {
    const QString son =
        adi.mid(std::max(adi.lastIndexOf(QLatin1Char('/')), adi.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (son.trimmed().isEmpty() || son == QLatin1String(".") || son == QLatin1String("..")) return {};
    return son;
}

void DosyalarSekmesi::DosyaAc(const QString& yol) {
    ::DosyaAc(yol, ana().pencere());
}

// The row is found by SIRANO, not by position, so a late percentage lands on its own file's row. A
// closed dataset or a vanished row is ignored. locate also moves the dataset's cursor.
void DosyalarSekmesi::IlerlemeYaz(int sirano, int yuzde) {
    if (!dosyatable_.isOpen() || !dosyatable_.locate(u"SIRANO", sirano)) return;
    dosyatable_.edit();
    dosyatable_.fieldByName(u"ILERI").setValue(yuzde);
    dosyatable_.post();
}

void DosyalarSekmesi::BelgeyiIndir(int sirano) {
    // Set before the worker starts and cleared only in the completion, so both the button and
    // Gosterildi stay idle for the whole download.
    _indirmeyapiliyormu = true;
    IlerlemeYaz(sirano, 0);
    struct Durum {
        QString kaydedilen;
        std::exception_ptr hata;
    };
    // Shared by the worker, which fills it, and the completion, which reads it after the worker
    // has ended.
    auto durum = std::make_shared<Durum>();
    std::shared_ptr<Connection> klon = ana().bagc().clone();
    // Lets the queued progress calls and the completion skip a tab that has been destroyed
    // meanwhile.
    QPointer<DosyalarSekmesi> self(this);
    // The bytes are read on a worker as they arrive, so the window never waits for the network;
    // each block's percentage is handed to the user-interface thread, in order, ahead of the
    // completion. A clone that cannot be opened (one attempt) goes to the program's error report
    // after the completion.
    Async([klon, sirano, durum, self] {
        klon->open();
        try {
            TServerMethods1Client proxy(klon.get());
            qint64 size = 0;
            QString adi;
            std::unique_ptr<QIODevice> akis = proxy.BelgeIndir(sirano, size, adi);
            // A zero size or a missing stream saves nothing and raises nothing; the completion
            // then only emits indirmeBitti with an empty path.
            if (size > 0 && akis) {
                const QString ad = KaydedilecekAd(adi);
                if (ad.isEmpty()) throw std::runtime_error("Sunucu dosyanın adını bildirmedi");
                // KlasorSec may raise; the catch below hands that to the completion like any other
                // error.
                const QString yol = KlasorSec() + QLatin1Char('/') + ad;
                // The bytes go to a temporary file beside the target; the target is created or
                // replaced only once every announced byte has arrived.
                QSaveFile dosya(yol);
                if (!dosya.open(QIODevice::WriteOnly))
                    throw std::runtime_error(dosya.errorString().toStdString());
                const qint64 alinan = BlokBlokKopyala(*akis, dosya, size, [self, sirano](int yuzde) {
                    // qApp lives in the main thread, so the queued lambda runs there; each
                    // percentage arrives in order, ahead of the completion.
                    QMetaObject::invokeMethod(
                        qApp,
                        [self, sirano, yuzde] {
                            if (self) self->IlerlemeYaz(sirano, yuzde);
                        },
                        Qt::QueuedConnection);
                });
                if (alinan == size) {
                    if (!dosya.commit()) throw std::runtime_error(dosya.errorString().toStdString());
                    durum->kaydedilen = yol;
                } else {
                    // A short transfer discards the temporary file without an error; the
                    // completion reports nothing and emits an empty path.
                    dosya.cancelWriting();
                }
            }
        } catch (const std::exception&) {
            durum->hata = std::current_exception();
        }
        klon->close();
    }).Await([self, durum] {
        // If the tab has been destroyed, nothing is shown and no signal is emitted.
        if (!self) return;
        self->_indirmeyapiliyormu = false;
        if (durum->hata) {
            MesajVer(QStringLiteral("Hata: ") + errorClassAndMessage(durum->hata), MesajTipi::Hata,
                     QMessageBox::Ok, 0, QMessageBox::Ok, self->ana().pencere());
        } else if (!durum->kaydedilen.isEmpty()) {
            os::playSound(os::Sound::Asterisk);
            self->DosyaAc(durum->kaydedilen);
        }
        // self is checked again because the tab can be destroyed while the message or the file
        // opening runs.
        if (self) emit self->indirmeBitti(durum->kaydedilen);
    });
}
