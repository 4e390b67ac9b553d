#pragma once
// The order movements window ("Sipariş Hareketleri"): the customer's order lines, all of them
// or those of one stock item, with what was delivered and what is still open.

#include "platform/dataset/dataset.h"

#include <QDialog>

#include <functional>
#include <memory>

class AnaPencere;
class Connection;
class GridView;
class TSonucBilgisi;

class Ttumsiparisler : public QDialog {
    Q_OBJECT
public:
    explicit Ttumsiparisler(QWidget* parent = nullptr);
    ~Ttumsiparisler() override;

    // Set by the opener: the session record (not owned), the item (0: all) and the window's
    // own clone of the shared connection.
    TSonucBilgisi* bilgi = nullptr;
    int stokno = 0;
    std::unique_ptr<Connection> bagim;

    Dataset& bakiyesepet() { return bakiyesepet_; }
    GridView* grid() const { return cxGrid1_; }

    void KullaniciTipiUygula(int tip);
    void Getir();
    void Goster();
    void Button2Click(); // "Excel Kaydet"

private:
    Dataset bakiyesepet_;
    GridView* cxGrid1_;
};

// Opens the movements window for the main window's customer and the item `stokno` (0: all
// items) on a clone of the shared connection. `goster` shows the filled window (tests); empty:
// modally.
void SiparisHareketleriGoster(AnaPencere& ana, int stokno,
                              const std::function<void(Ttumsiparisler&)>& goster = {});
