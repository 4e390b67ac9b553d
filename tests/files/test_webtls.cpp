// The web host over HTTPS and the client's trust in it: a CA made by the test and a pinned
// certificate are accepted, anything else is refused with a Turkish reason and never fetched
// over plain HTTP instead; the pictures, the update download and the payment page come over
// HTTPS when the deployment says so.
#include "catalogue/asyncresim.h"
#include "files/dosyaindir.h"
#include "files/sanalpossekmesi.h"
#include "girisliform.h"
#include "platform/os/webtrust.h"
#include "platform/widgets/webview.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

namespace {

struct Alinan {
    int durum = 0;
    QByteArray tur;
    QByteArray govde;
    QString error; // the trust's reason, else the network's error text
};

// One GET as the program makes it: the trust applied to the request and checked on the reply.
Alinan al(const QUrl& adres, const WebTrust& guven) {
    QNetworkAccessManager nam;
    QNetworkRequest istek(adres);
    istek.setTransferTimeout(20000);
    applyTrust(istek, guven);
    std::unique_ptr<QNetworkReply> yanit(nam.get(istek));
    watchTrust(yanit.get(), guven);
    QEventLoop dongu;
    QObject::connect(yanit.get(), &QNetworkReply::finished, &dongu, &QEventLoop::quit);
    if (!yanit->isFinished()) dongu.exec();
    Alinan a;
    a.error = trustError(yanit.get(), guven);
    if (a.error.isEmpty() && yanit->error() != QNetworkReply::NoError) a.error = yanit->errorString();
    a.durum = yanit->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.tur = yanit->rawHeader("Content-Type");
    if (yanit->isOpen()) a.govde = yanit->readAll();
    return a;
}

} // namespace

class TestWebTls : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TestOrtami ortam;
    QString parmakizi; // "AA:BB:..." of the web host's certificate

    QString yol(const char* ad) const { return dir.filePath(QLatin1String(ad)); }
    QUrl adres(const QString& host, const QString& yolu) const {
        return QUrl(QStringLiteral("https://%1:%2/%3").arg(host).arg(ortam.webKapisi()).arg(yolu));
    }
    WebTrust guvenOf(const QString& tur) const {
        if (tur == QLatin1String("ca")) return WebTrust::read(yol("ca.pem"), {});
        if (tur == QLatin1String("other ca")) return WebTrust::read(yol("other.pem"), {});
        if (tur == QLatin1String("pin")) return WebTrust::read({}, parmakizi.toLower());
        if (tur == QLatin1String("wrong pin"))
            return WebTrust::read({}, QString(parmakizi).replace(0, 2, "00"));
        if (tur == QLatin1String("unreadable ca")) return WebTrust::read(yol("yok.pem"), {});
        if (tur == QLatin1String("short pin")) return WebTrust::read({}, QStringLiteral("AB:CD"));
        return {};
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        auto openssl = [&](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start(QStringLiteral("openssl"), args);
            return p.waitForFinished(30000) && p.exitCode() == 0;
        };
        const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        for (const char* ca : {"ca", "other"})
            QVERIFY(openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                            QStringList{QStringLiteral("-keyout"), QLatin1String(ca) + QStringLiteral(".key"),
                                        QStringLiteral("-out"), QLatin1String(ca) + QStringLiteral(".pem"),
                                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                        QStringLiteral("/CN=Kolvera Test CA ") + QLatin1String(ca)}));
        QVERIFY(openssl(QStringList{QStringLiteral("req")} + ec +
                        QStringList{QStringLiteral("-keyout"), QStringLiteral("web.key"),
                                    QStringLiteral("-out"), QStringLiteral("web.csr"),
                                    QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}));
        QFile ext(yol("ext.cnf"));
        QVERIFY(ext.open(QIODevice::WriteOnly));
        ext.write("subjectAltName=DNS:localhost,DNS:www.localhost,IP:127.0.0.1\n");
        ext.close();
        QVERIFY(
            openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("web.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                     QStringLiteral("ext.cnf"), QStringLiteral("-out"), QStringLiteral("web.pem")}));
        const QList<QSslCertificate> cert = QSslCertificate::fromPath(yol("web.pem"));
        QFile key(yol("web.key"));
        QVERIFY(cert.size() == 1 && key.open(QIODevice::ReadOnly));
        ortam.webSertifikasi = cert.first();
        ortam.webAnahtari = QSslKey(key.readAll(), QSsl::Ec);
        QVERIFY(!ortam.webAnahtari.isNull());
        parmakizi = QString::fromLatin1(cert.first().digest(QCryptographicHash::Sha256).toHex(':')).toUpper();
        // The client pins the web host's certificate.
        ortam.dagitimEki = QStringLiteral("web_tls_parmakizi=") + parmakizi;
        QString hata;
        QVERIFY2(ortam.baslat(&hata), qPrintable(hata));
        AdresleriAyarla();
    }

    // A picture over HTTPS for each trust: the CA and the pin work; any other certificate, and
    // a trust that could not be read, is refused before anything is fetched.
    void guven_data() {
        QTest::addColumn<QString>("guven");
        QTest::addColumn<QString>("hata"); // start of the reason; empty = the picture comes
        QTest::newRow("CA file") << "ca"
                                 << "";
        QTest::newRow("pinned certificate") << "pin"
                                            << "";
        QTest::newRow("wrong pin") << "wrong pin"
                                   << "Web sunucusunun sertifikası beklenen sertifika değil";
        QTest::newRow("another CA") << "other ca"
                                    << "Web sunucusuyla güvenli bağlantı kurulamadı";
        QTest::newRow("system CAs only") << "system"
                                         << "Web sunucusuyla güvenli bağlantı kurulamadı";
        QTest::newRow("CA file missing") << "unreadable ca"
                                         << "Web sunucusunun sertifikasını doğrulayacak CA dosyası okunamadı";
        QTest::newRow("pin not a fingerprint") << "short pin"
                                               << "Web sunucusunun sertifika parmak izi geçersiz";
    }

    void guven() {
        QFETCH(QString, guven);
        QFETCH(QString, hata);
        const Alinan a = al(adres(QStringLiteral("127.0.0.1"), QStringLiteral("resimgoster.ashx?id=10001")),
                            guvenOf(guven));
        if (hata.isEmpty()) {
            QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
            QCOMPARE(a.durum, 200);
            QCOMPARE(a.tur, QByteArray("image/jpeg"));
            QVERIFY(a.govde.startsWith("\xFF\xD8"));
        } else {
            QVERIFY2(a.error.startsWith(hata), qPrintable(a.error));
            QCOMPARE(a.durum, 0);
            QVERIFY(a.govde.isEmpty());
        }
    }

    // The deployment's web addresses are all HTTPS, and the web host does not answer plain HTTP.
    void duzHttpYok() {
        QVERIFY(siteadresi.startsWith(QStringLiteral("https://127.0.0.1:")));
        QVERIFY(resimadresi.startsWith(siteadresi));
        QVERIFY(Tdosyaindir(nullptr, 6).indirmeAdresi().startsWith(QStringLiteral("https://")));
        QVERIFY(
            SanalPosSekmesi::OdemeAdresi(deployment().siteHost, 1, QStringLiteral("A"), QStringLiteral("1"))
                .startsWith(QStringLiteral("https://www.localhost:")));
        QUrl duz = adres(QStringLiteral("127.0.0.1"), QStringLiteral("resimgoster.ashx?id=10001"));
        duz.setScheme(QStringLiteral("http"));
        const Alinan a = al(duz, {});
        QVERIFY(!a.error.isEmpty());
        QVERIFY(a.govde.isEmpty());
    }

    // The picture control fetches over HTTPS with the pinned certificate.
    void resim() {
        TAsyncResim r;
        r.setUrl(resimadresi + QStringLiteral("10001"));
        QTRY_VERIFY_WITH_TIMEOUT(!r.resim().isNull(), 20000);
    }

    // The update window downloads the setup over HTTPS and starts it.
    void guncelleme() {
        const QByteArray kurulum = QByteArray("#!/bin/sh\necho kuruldu\n") + QByteArray(200000, 'k');
        ortam.setKurulumIcerigi(kurulum);
        QFile::remove(Tdosyaindir::yerelDosya());
        Tdosyaindir d(nullptr, 6);
        d.show();
        QTRY_COMPARE_WITH_TIMEOUT(ortam.bitisler, QList<int>{0}, 20000);
        QCOMPARE(ortam.acilanlar, QStringList{Tdosyaindir::yerelDosya() + QStringLiteral("|/silent")});
        QFile f(Tdosyaindir::yerelDosya());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kurulum);
        ortam.bitisler.clear();
        ortam.acilanlar.clear();
    }

    // The embedded browser takes the web host's certificate only when it is the pinned one or
    // our own handshake checks it against the CA. The engine remembers a certificate it was
    // told to take for a host, so each refusal comes before any acceptance on its host.
    void sayfa_data() {
        QTest::addColumn<QString>("guven");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("hata");
        QTest::newRow("wrong pin") << "wrong pin"
                                   << "localhost"
                                   << "Web sunucusunun sertifikası beklenen sertifika değil";
        QTest::newRow("another CA") << "other ca"
                                    << "127.0.0.1"
                                    << "Web sunucusuyla güvenli bağlantı kurulamadı";
        QTest::newRow("system CAs only") << "system"
                                         << "127.0.0.1"
                                         << "Web sunucusuyla güvenli bağlantı kurulamadı";
        QTest::newRow("pinned certificate") << "pin"
                                            << "www.localhost"
                                            << "";
        QTest::newRow("CA file") << "ca"
                                 << "127.0.0.1"
                                 << "";
    }

    void sayfa() {
        if (!WebView::embedded()) QSKIP("no embedded browser in this build");
        QFETCH(QString, guven);
        QFETCH(QString, host);
        QFETCH(QString, hata);
        WebView w;
        w.resize(800, 600);
        w.show();
        w.setTrust(guvenOf(guven));
        QSignalSpy yuklendi(&w, &WebView::loadFinished);
        w.navigate(adres(host, QStringLiteral("/tolvamo.html?carino=1001&sube=MERKEZ&firmasi=A&bakiye=1"))
                       .toString());
        QVERIFY(yuklendi.wait(60000));
        QCOMPARE(yuklendi.first().first().toBool(), hata.isEmpty());
        if (!hata.isEmpty())
            QVERIFY2(w.certificateProblem().startsWith(hata), qPrintable(w.certificateProblem()));
        if (hata.isEmpty()) {
            QVERIFY2(w.certificateProblem().isEmpty(), qPrintable(w.certificateProblem()));
            QVERIFY(w.currentUrl().startsWith(QStringLiteral("https://")));
            QVERIFY(!w.title().isEmpty());
        }
    }

    // The payment tab of a logged-in window shows the page over HTTPS.
    void odemeSekmesi() {
        if (!WebView::embedded()) QSKIP("no embedded browser in this build");
        auto form = GirisliAnaPencere(ortam, QStringLiteral("BAYI"));
        QVERIFY(form);
        form->resize(1300, 700);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto* ss = static_cast<SanalPosSekmesi*>(form->sekmeSayfasi(Sekme::SanalPos));
        QSignalSpy yuklendi(ss->sitem(), &WebView::loadFinished);
        form->sayfalar()->setCurrentWidget(ss);
        QVERIFY(yuklendi.wait(60000));
        QVERIFY2(yuklendi.first().first().toBool(), qPrintable(ss->sitem()->certificateProblem()));
        QVERIFY(ss->sitem()->url().startsWith(QStringLiteral("https://www.localhost:")));
        QVERIFY(form->sekmeAktifMi(Sekme::SanalPos));
    }
};

QTEST_MAIN(TestWebTls)
#include "test_webtls.moc"
