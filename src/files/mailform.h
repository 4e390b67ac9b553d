#pragma once
// The send-mail window: a subject and a body that the server delivers to the distributor
// together with the customer's company data. The send runs on a worker; the window stays
// open afterwards so the user can send again or close it.

#include <QDialog>
#include <QStringList>

#include <memory>

class Connection;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TSonucBilgisi;

class Tmailform : public QDialog {
    Q_OBJECT
public:
    // Ac: _c is the main connection, cloned for the window; _b the session record.
    Tmailform(QWidget* AOwner, const Connection& _c, const TSonucBilgisi& _b);
    ~Tmailform() override;

    // The body as the server receives it: the lines joined with commas; a line holding a
    // blank, a control character, a comma or a double quote is enclosed in double quotes with
    // its quotes doubled; a body of one empty line is two double quotes.
    static QString VirgulluMetin(const QStringList& satirlar);
    // The memo's lines as the memo holds them (a final line break opens no new line).
    static QStringList Satirlar(const QString& metin);

    bool gonderiliyor() const { return gonderiliyor_; }

    // "Gönder": checks the fields, then sends on a worker.
    void Button2Click();
    // "Kapat": closes, but not while a send is running.
    void Button1Click();

signals:
    // A send has ended (whatever its outcome), after its message was answered.
    void gonderimBitti();

protected:
    void reject() override;

private:
    bool AlanKontrol();
    // On the worker: the customer's data, then the mail. Raises for every failure; when no
    // connection could be opened Baglan has told the user already.
    static void MailGonder(Connection& con, const QString& baslik, const QString& konu);

    std::shared_ptr<Connection> con_;
    QLineEdit* baslik_;
    QPlainTextEdit* konu_;
    QPushButton* Button2_;
    QPushButton* Button1_;
    bool gonderiliyor_ = false;
};
