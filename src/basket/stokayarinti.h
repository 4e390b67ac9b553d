#pragma once
// The add-to-basket dialog: the item's texts and picture, the quantity, and a preview of the
// price with the discount cascade, the VAT-inclusive unit price and the line amount.

#include "hesap.h"

#include <QDialog>
#include <QSpinBox>

class MoneyBox;
class QLabel;
class QPushButton;
class QWidget;
class TAsyncResim;

// The quantity box takes any text while typing (the preview reads what it can), and keeps
// whole numbers from 1 to 10000 when it is left.
class AdetKutusu : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    // The box's text as typed.
    QLineEdit* metinKutusu() const { return lineEdit(); }

protected:
    QValidator::State validate(QString& text, int& pos) const override;
};

class Tstokayarinti : public QDialog {
    Q_OBJECT
public:
    explicit Tstokayarinti(QWidget* AOwner = nullptr);
    // With the stock number the web picture is asked for.
    Tstokayarinti(QWidget* AOwner, int _stokno);

    int stokno() const { return stokno_; }
    double kdvoran = 0;

    // The controls, named as the screens know them.
    QLabel* barkod;
    QLabel* adi;
    QLabel* finishkod;
    QLabel* marka;
    QLabel* model;
    QLabel* Image1;
    TAsyncResim* AsyncResim1;
    AdetKutusu* adet;
    QLabel* Label2;
    MoneyBox* birimfiyat;
    QLabel* indirimoran;
    MoneyBox* indtutar;
    QLabel* Label3;
    MoneyBox* kdvdahiltutar;
    QLabel* sLabel6;
    MoneyBox* geneltutar;
    QWidget* GridPanel2;
    MoneyBox* edindirim1;
    MoneyBox* edindirim2;
    MoneyBox* edindirim3;
    MoneyBox* edindirim4;
    QPushButton* ParcaliTus1;
    QPushButton* ParcaliTus2;

    std::array<double, 4> oranlar() const;
    // The quantity as typed (the box's raw text); once accepted, the text at that moment, before
    // the box tidies it up on losing focus.
    QString adetMetni() const;
    // A basket line's own quantity, which may be fractional: the box shows it as a whole number,
    // and it is sent back unchanged unless the user changes the box.
    void ilkMiktar(double miktar);
    // The quantity to send: the line's own while the box is untouched, else the text read as a
    // decimal number under the user's settings (ok false when it is none).
    double gonderilecekMiktar(bool* ok) const;
    // Refuses, with a message, a quantity the server would not take (not a number, 0 or less,
    // more than 10000); the dialog then stays open.
    void accept() override;
    // Makes the price and the rates editable (representatives).
    void duzenlenebilir(bool fiyat, bool oranPaneli);

    void IndirimVarmi();
    void Hesapla();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void kur();
    int stokno_ = 0;
    QString kabulAdedi_;
    bool kabulEdildi_ = false;
    double ilkMiktar_ = 0;
    bool ilkMiktarVar_ = false;
    bool adetDegisti_ = false;
};
