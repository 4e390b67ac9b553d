#pragma once
// The tab of the account statement: the movements with a running balance and its mark,
// loaded in the background on every show, and the way into an invoice or a collection.

#include "common/sekmesayfasi.h"
#include "platform/dataset/dataset.h"
#include "wire/value.h"

#include <functional>

class Connection;
class GridView;
class QMenu;
class Tayrinti_fatura;
class Tayrinti_tahsilat;

class CariEkstreSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit CariEkstreSekmesi(AnaPencere& ana, QWidget* parent = nullptr);
    ~CariEkstreSekmesi() override;

    Dataset& EKSTRE() { return EKSTRE_; }
    GridView* grid() const { return cxGridDBTableView4_; }
    QMenu* popekstre() const { return popekstre_; }
    bool yukleniyor() const { return yukleniyor_; }

    // Show a filled document window; replaceable so that tests can look at it and close it.
    using FaturaGoster = std::function<void(Tayrinti_fatura&)>;
    using TahsilatGoster = std::function<void(Tayrinti_tahsilat&)>;
    void setFaturaGoster(FaturaGoster f) { faturaGoster_ = std::move(f); }
    void setTahsilatGoster(TahsilatGoster f) { tahsilatGoster_ = std::move(f); }

    void Gosterildi() override;

    // The worker step of the load: true when it failed (no connection, a server error).
    static bool CariEkstreAl(Connection& klon, qint32 carino, wire::TablePtr& tablo);

    void H1Click(); // "Hareket İncele", double click
    void FaturaAyrintiGoster(int idno);
    void TahsilatAyrintiGoster(int idno);

private:
    void YuklemeBitti(bool hata, wire::TablePtr tablo);

    Dataset EKSTRE_;
    GridView* cxGridDBTableView4_;
    QMenu* popekstre_;
    FaturaGoster faturaGoster_;
    TahsilatGoster tahsilatGoster_;
    bool yukleniyor_ = false;
};
