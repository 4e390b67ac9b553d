#pragma once
// The password-change request window: the customer's company and user data, prefilled from
// the server, sent to the distributor as a request. Everything runs on the user-interface
// thread; the window stays open after a send.

#include <QDialog>

#include <memory>

class Connection;
class QLabel;
class QLineEdit;
class QPushButton;
class TSonucBilgisi;

class Tkullanicikayit : public QDialog {
    Q_OBJECT
public:
    // Ac: clones the main connection, shows the identity, the user and the customer name and
    // fills the company data from the server (left empty when it cannot be reached).
    Tkullanicikayit(QWidget* AOwner, const Connection& _c, const TSonucBilgisi& _b);
    ~Tkullanicikayit() override;

    QLineEdit* alan(const QString& ad) const;

    // "Gönder": checks the required fields, then sends the request.
    void Button2Click();

signals:
    // A request was accepted by the server.
    void istekGonderildi();

private:
    void CariBilgisiDoldur();
    bool BilgiKontrol();
    void SifreIstegiGonder();

    std::unique_ptr<Connection> con_;
    QString _idsi;
    QLabel* lblid_;
    QLineEdit* firmaadi_;
    QLineEdit* adres1_;
    QLineEdit* adres2_;
    QLineEdit* ilce_;
    QLineEdit* sehir_;
    QLineEdit* telefon_;
    QLineEdit* fax_;
    QLineEdit* vd_;
    QLineEdit* vn_;
    QLineEdit* yetkili_;
    QLineEdit* kullaniciadi_;
    QLineEdit* sifre_;
    QLineEdit* mail_;
    QLineEdit* kargoambar_;
};
