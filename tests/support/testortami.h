#pragma once
// What the client's GUI tests stand on: a reference server and its web host on loopback ports
// with a small fixture database, the client's deployment file pointing at them, recorders for
// the operating-system calls the tests must not make, and a helper that answers the next
// modal dialog by its button caption.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class AppContext;
class ReferenceServer;
class WebHost;

class TestOrtami {
public:
    TestOrtami();
    ~TestOrtami();

    // Creates the fixture database, starts the server and the web host and writes the
    // deployment file beside the test program. Call before anything reads the deployment.
    bool baslat(QString* error = nullptr);
    // Set before baslat: the web host serves HTTPS with this certificate and key, and the
    // deployment file says web_tls=1 followed by `dagitimEki` (the client's trust keys).
    QSslCertificate webSertifikasi;
    QSslKey webAnahtari;
    QString dagitimEki;
    void sunucuyuDurdur();
    bool sunucuyuBaslat();

    quint16 sunucuKapisi() const { return port_; }
    quint16 webKapisi() const { return webPort_; }
    AppContext& uygulama() { return *ctx_; }
    // A file the web host publishes as /exe/KolveraSetup.exe.
    QString kurulumDosyasi() const;
    void setKurulumIcerigi(const QByteArray& bytes);

    // Binds this computer's identity to the named user (BAYI, TEMSILCI, MUDUR, USTA, PASIF),
    // or removes the binding for an empty name.
    void kimligiBagla(const QString& kullanici);
    // Runs one SQL statement on the fixture database (set-ups the tests need).
    void sql(const QString& statement, const QVariantList& values = {});
    QVariant sqlDeger(const QString& statement, const QVariantList& values = {});
    // Calls that reached the server so far.
    qint64 cagriSayisi() const;

    // What the program asked of the operating system meanwhile.
    QList<int> bitisler;    // endProcess exit codes
    QStringList acilanlar;  // shellOpen: "file|parameters"
    bool acilabilir = true; // what shellOpen answers: false stands for a desktop that cannot open it

private:
    QTemporaryDir dir_;
    std::shared_ptr<AppContext> ctx_;
    std::unique_ptr<ReferenceServer> server_;
    std::unique_ptr<WebHost> web_;
    quint16 port_ = 0;
    quint16 webPort_ = 0;
};

// Answers the next modal dialog that shows within `beklemeMs` by clicking the button captioned
// `dugme`; the dialog's text lands in *metin. Call before the action that opens the dialog.
void SonrakiPencereyiCevapla(const QString& dugme, QString* metin = nullptr, int beklemeMs = 10000);
// Closes the next modal dialog with its window's close (no button).
void SonrakiPencereyiKapat(QString* metin = nullptr, int beklemeMs = 10000);
