#pragma once
// The order confirmation: delivery type, cargo type and company, a message, and who orders
// for which account and for what total.

#include "platform/dataset/dataset.h"

#include <QDialog>

class Connection;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TSonucBilgisi;

class TONAYSIP : public QDialog {
    Q_OBJECT
public:
    // _c: the main connection; mesaj: the account warning; _toplam: the grand total as shown.
    static std::unique_ptr<TONAYSIP> Ac(QWidget* AOwner, Connection& _c, const QString& mesaj,
                                        const TSonucBilgisi& _sbilgi, const QString& _toplam);

    // Read by the caller after OK.
    int td = 0; // delivery type
    int kt = 0; // cargo type
    int KN = 0; // cargo company

    QButtonGroup* teslimbox() const { return teslim_; }
    QButtonGroup* boxkargo() const { return kargoTur_; }
    QComboBox* kargocombo() const { return kargocombo_; }
    QLabel* uyarikargo() const { return uyarikargo_; }
    QPlainTextEdit* aciklamagir() const { return aciklamagir_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }

    void Button1Click(); // "Evet"

private:
    TONAYSIP(QWidget* AOwner, Connection& c, const TSonucBilgisi& s, const QString& toplam);
    void TeslimKargoAl();
    // Tab as the eye reads: the delivery types, the cargo types, the company, the message, then
    // the buttons (the type buttons come from the server after the rest was made).
    void sekmeSirasi();
    void KargolariAl(int gn);
    void boxkargoClick();
    void kargocomboChange();

    Connection& bagc_;
    const TSonucBilgisi& sbilgi_;
    QString toplam_;
    Dataset kargo_;
    QGroupBox* teslimKutusu_;
    QGroupBox* kargoKutusu_;
    QButtonGroup* teslim_;
    QButtonGroup* kargoTur_;
    QComboBox* kargocombo_;
    QLabel* uyarikargo_;
    QPlainTextEdit* aciklamagir_;
    QLabel* label2_;
    QLabel* label3_;
};
