#pragma once
// The login dialog: asks the server for the account bound to this computer, compares the typed
// name and password with it, remembers them on request, and diverts to the update window, the
// request form of an unknown computer, or a representative's customer console.

#include <QDialog>

#include <functional>
#include <memory>

class BusyAnimation;
class Connection;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSonucBilgisi;

// The outside (public) address of this computer from the IP echo service: the trimmed answer
// body, or the empty text when no answer came within `sinirMs` (attempts are retried a second
// apart). Runs on a worker.
QString DisIpAl(const QString& adres, int sinirMs = 20000);

// The login's second step, on a worker: fetches the account bound to `idsi` into `bilgim`
// and then sets this computer's own identity fields. False when the server could not be
// reached or sent no record.
bool OturumAc(Connection& bagim, TSonucBilgisi& bilgim, const QString& idsi, const QString& ipAdresi = {});

class Tgirisform : public QDialog {
    Q_OBJECT
public:
    Tgirisform(Connection& bagim, TSonucBilgisi& bilgim, QWidget* parent = nullptr);
    ~Tgirisform() override;

    // Opens a representative's customer console; answers whether it ended with OK.
    using KonsolIslevi = std::function<bool(Connection&, TSonucBilgisi&)>;
    void setKonsol(KonsolIslevi f) { konsol_ = std::move(f); }
    // Opens the program update window for the server's version (it ends the process).
    using GuncellemeIslevi = std::function<void(int surum, Connection&)>;
    void setGuncelleme(GuncellemeIslevi f) { guncelleme_ = std::move(f); }

    QString idsi() const { return idsi_; }
    // The remember-me file "ayar.ini" in the program's data folder.
    static QString ayarDosyasi();

    // "Giriş": the two background steps and the comparison.
    void GirisClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void reject() override;

private:
    void BeniHatirlaYukle();
    void BeniHatirlaKaydet();
    void Devamet(const QString& i);
    void BosAlanUyarisi(QLineEdit* kutu, const QString& mesaj);
    void girisiAc();

    Connection& bagim_;
    TSonucBilgisi& Bilgim_;
    QString idsi_;
    KonsolIslevi konsol_;
    GuncellemeIslevi guncelleme_;
    // Shared with the background steps: a step that outlives the dialog sees it gone.
    std::shared_ptr<bool> canli_;

    QCheckBox* hatirla_;
    QLineEdit* kullanici_;
    QLineEdit* sifre_;
    QPushButton* giris_;
    QPushButton* vazgec_;
    BusyAnimation* mesgul_;
    QLabel* adres_;
};
