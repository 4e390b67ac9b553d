#pragma once
// The reports window ("Raporlar"): for a date range, the orders received grouped by seller and
// the stock sold, as the server computes them for the logged-in user, each beside a chart.

#include "platform/dataset/dataset.h"

#include <QDialog>
#include <QTime>

#include <memory>

class Connection;
class GridView;
class GroupedGridView;
class QDateEdit;
class QTabWidget;
class TSonucBilgisi;
class RaporGrafigi;

// The day number a date picker gives: days from 30 December 1899, the time of day as fraction.
double OleGunu(const QDate& tarih, const QTime& saat);

class Traporform : public QDialog {
    Q_OBJECT
public:
    explicit Traporform(QWidget* parent = nullptr);
    ~Traporform() override;

    // Set by the opener: the window's own clone of the shared connection and the session
    // record (not owned).
    std::unique_ptr<Connection> bag;
    TSonucBilgisi* sbilgi = nullptr;

    QDateEdit* tarih1() const { return tarih1_; }
    QDateEdit* tarih2() const { return tarih2_; }
    QTabWidget* sayfalar() const { return sayfalar_; }
    Dataset& siparis() { return siparis_; }
    Dataset& stok() { return stok_; }
    GroupedGridView* siparisGrid() const { return siparisGrid_; }
    GridView* stokGrid() const { return stokGrid_; }
    RaporGrafigi* siparisGrafigi() const { return siparisGrafigi_; }
    RaporGrafigi* stokGrafigi() const { return stokGrafigi_; }

    // The day numbers sent for the two pickers.
    double gun1() const;
    double gun2() const;

    void Button1Click(); // "Göster": the active tab's report
    void RaporSiparisGetir();
    void RaporStokGetir();

private:
    bool baglan();
    void siparisGrafigiCiz();
    void stokGrafigiCiz();

    Dataset siparis_;
    Dataset stok_;
    QDateEdit* tarih1_;
    QDateEdit* tarih2_;
    QTime saat_;
    QTabWidget* sayfalar_;
    GroupedGridView* siparisGrid_;
    GridView* stokGrid_;
    RaporGrafigi* siparisGrafigi_;
    RaporGrafigi* stokGrafigi_;
};
