#pragma once
// The two dialogs of the balances window: a new balance quantity, and a new price with its
// discount rate.

#include <QDialog>

class MoneyBox;
class QLabel;
class QSpinBox;

// The net price of a price and a discount rate: price less rate percent of it when the rate
// is above 0, else the price.
double NetHesapla(double fiyat, double oran);

class Tbakiyedegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tbakiyedegistir(QWidget* parent = nullptr);

    QLabel* barkod;
    QLabel* aciklama;
    QLabel* finishkod;
    QLabel* marka;
    QLabel* model;
    QLabel* alinan;
    QLabel* teslimEdilen;
    QLabel* elimizde;
    QLabel* eskiBakiye;
    QSpinBox* adet; // "Yeni bakiye:", 1..1000

    // The value of the box, as typed when it was typed (no number counts as 1).
    int yeniBakiye() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

class Tfiyatdegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tfiyatdegistir(QWidget* parent = nullptr);

    MoneyBox* _fiyat;
    MoneyBox* _iskonto; // 0..100
    QLabel* LBLNET;
    QLabel* LABELKDV;

    // What the boxes hold; a text that cannot be read counts as 0.
    double fiyat() const;
    double iskonto() const;
    // Net price and the VAT-included price into the two result labels.
    void NetHesapla();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
