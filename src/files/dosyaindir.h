#pragma once
// The program update window: downloads the current setup program over HTTP(S) with a progress
// line, starts it silently and ends the program. A failed download is reported and also ends
// the program; the installed version stays.

#include <QDialog>

class Connection;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;

class Tdosyaindir : public QDialog {
    Q_OBJECT
public:
    // _y: the version the server publishes.
    Tdosyaindir(QWidget* AOwner, int _y);
    ~Tdosyaindir() override;

    Connection* bag = nullptr; // set by the opener; the download does not use it

    // "http://" (or "https://") + update host + "/exe/KolveraSetup.exe"
    QString indirmeAdresi() const { return adres_; }
    // The local file the setup is saved to.
    static QString yerelDosya();
    // The progress line for `alinan` of `toplam` bytes, under the user's number settings.
    static QString IlerlemeYazisi(qint64 alinan, qint64 toplam);

    QLabel* bilgiEtiketi() const { return bilgi_; }

protected:
    void showEvent(QShowEvent* e) override;
    // Closing does not interrupt the download; the window ends the program itself.
    void reject() override {}

private:
    void GuncellemeIndir();
    void Basarisiz(const QString& hata);
    void KurulumBaslat(const QString& yol);

    QString adres_;
    bool basladi_ = false;
    QLabel* sLabel1_;
    QLabel* bilgi_;
    QProgressBar* ProgressBar1_;
    QNetworkAccessManager* nam_;
};
