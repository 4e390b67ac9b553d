#pragma once
// The tab of files published for the customer: a list with a type icon, a description, a
// download button and a progress bar per file. A download goes to the user's desktop and is
// opened with the program the desktop associates with it.

#include "common/sekmesayfasi.h"
#include "platform/dataset/dataset.h"
#include "wire/value.h"

#include <QIcon>
#include <QList>

#include <functional>

class Connection;
class GridView;
class QIODevice;

class DosyalarSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit DosyalarSekmesi(AnaPencere& ana, QWidget* parent = nullptr);

    GridView* grid() const { return cxgriddosyalar_; }
    Dataset& dosyatable() { return dosyatable_; }
    bool indirmeYapiliyor() const { return _indirmeyapiliyormu; }
    bool yukleniyor() const { return yukleniyor_; }

    // tabdosyalarShow: the list is loaded once per run; a failed load leaves the dataset
    // closed so the next show tries again. Nothing happens while a download runs.
    void Gosterildi() override;

    // DosyaListesi2 on the worker's own clone into `tablo`; true when no connection could be
    // opened. Server errors escape it.
    static bool DosyaListesiAl(Connection& klon, wire::TablePtr& tablo);
    // The icon index of a file by its last extension, case ignored (0: generic file).
    static int DosyaTuruBul(const QString& yol);
    // The seven type icons, 32 x 32, in the order of the icon indexes.
    static QList<QIcon> imagedosyalist();

    // "İndir": asks, then downloads the focused row's file. Does nothing while a download runs.
    void cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
    // Downloads file `sirano` to the desktop on a worker, the row's progress following the
    // bytes as they arrive; the window stays responsive meanwhile. indirmeBitti follows.
    void BelgeyiIndir(int sirano);

    // The copy loop of a download: blocks of 1024 bytes from `akis` into `hedef` until the
    // first short read, reporting the percentage of `size` after every block. Answers the
    // number of bytes copied; a write failure raises.
    static qint64 BlokBlokKopyala(QIODevice& akis, QIODevice& hedef, qint64 size,
                                  const std::function<void(int yuzde)>& ilerleme);
    // The user's desktop folder without a trailing separator, created when missing. Raises
    // when the system names none.
    static QString KlasorSec();
    // The name a download is saved under: the last component of what the server sent, so that
    // no name leads out of the desktop folder; empty when nothing usable is left.
    static QString KaydedilecekAd(const QString& adi);
    // Asks the desktop to open the file.
    void DosyaAc(const QString& yol);

signals:
    // A download has ended, saved (the file's path) or not (empty).
    void indirmeBitti(const QString& yol);

private:
    void YuklemeBitti(bool hata, wire::TablePtr tablo);
    void IlerlemeYaz(int sirano, int yuzde);

    GridView* cxgriddosyalar_;
    Dataset dosyatable_;
    bool yukleniyor_ = false;
    bool _indirmeyapiliyormu = false;
};
