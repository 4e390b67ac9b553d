/*
 * Runs a reference server and its web host over a fixture database kept in a temporary directory,
 * and records the operating-system calls the client makes meanwhile. baslat builds the database,
 * starts the server on a system-chosen port and then the web host. It writes the client's
 * deployment file naming both ports and installs the hooks. The destructor removes the hooks and
 * stops both hosts. The dialog helpers poll on a timer for the next modal widget and act on it.
 */
#include "testortami.h"

#include "app.h"
#include "common/deployment.h"
#include "common/utils.h"
#include "demo.h"
#include "platform/os/os.h"
#include "server.h"
#include "web/webhost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTimer>

TestOrtami::TestOrtami() = default;

// The hooks are cleared first, so the lambdas capturing `this` cannot run once the object is gone.
// The web host stops before the server.
TestOrtami::~TestOrtami() {
    os::setEndProcessHook(nullptr);
    os::setShellOpenHook(nullptr);
    if (web_) web_->stop();
    if (server_) server_->stop();
}

QString TestOrtami::kurulumDosyasi() const {
    return dir_.filePath(QStringLiteral("KolveraSetup.exe"));
}

// If the file cannot be opened, nothing is written and nothing is reported.
void TestOrtami::setKurulumIcerigi(const QByteArray& bytes) {
    QFile f(kurulumDosyasi());
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Each failing step returns false, with the reason in *error when a pointer is given. Whatever
// already started stays up until the destructor.
bool TestOrtami::baslat(QString* error) {
    const QString db = dir_.filePath(QStringLiteral("fixture.db"));
    QString why;
    if (!createDemoDatabase(db, DemoOptions::small(), &why)) {
        if (error) *error = why;
        return false;
    }
    ServerOptions so;
    // Port 0 lets the system pick a free port. sunucuyuBaslat then reads the real one back into
    // port_.
    so.port = 0;
    so.log = false;
    DatabaseOptions dbo;
    dbo.path = db;
    AppSettings as;
    as.setupFile = kurulumDosyasi();
    ctx_ = std::make_shared<AppContext>(so, dbo, as);
    if (!sunucuyuBaslat()) {
        if (error) *error = server_->error();
        return false;
    }
    WebHostOptions wo;
    wo.port = 0;
    wo.setupFile = kurulumDosyasi();
    wo.tlsCertificate = webSertifikasi;
    wo.tlsKey = webAnahtari;
    WebHostData wd;
    auto* app = ctx_.get();
    // The lambdas hold the raw AppContext pointer. web_ is declared after ctx_, so it is destroyed
    // first and never outlives the context.
    wd.picture = [app](int stokNo) { return stockPicture(*app, stokNo); };
    wd.storeForm = [app](const QString& kind, const QList<QPair<QString, QString>>& fields,
                         const QString& peer) { return storeWebForm(*app, kind, fields, peer); };
    web_ = std::make_unique<WebHost>(wo, wd);
    if (!web_->start()) {
        if (error) *error = web_->error();
        return false;
    }
    webPort_ = web_->port();

    // The deployment file beside the program, as an installer would write it.
    QFile ini(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kDagitimDosyasi));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = ini.errorString();
        return false;
    }
    const QString web = QStringLiteral("127.0.0.1:%1").arg(webPort_);
    const bool https = !webSertifikasi.isNull();
    ini.write(
        QStringLiteral("[dagitim]\nsunucu=127.0.0.1\nport=%1\nweb=%2\nipadresi=%4://%2/ip\nguncelleme=%2\n"
                       "www=localhost:%3\n")
            .arg(port_)
            .arg(web)
            .arg(webPort_)
            .arg(https ? QStringLiteral("https") : QStringLiteral("http"))
            .toUtf8());
    // dagitimEki is written verbatim after web_tls=1, on its own line.
    if (https) ini.write(QStringLiteral("web_tls=1\n%1\n").arg(dagitimEki).toUtf8());
    ini.close();

    // From here on, endProcess and shellOpen are recorded instead of carried out, and sounds are
    // dropped. shellOpen answers with acilabilir as it stands at the time of the call.
    os::setEndProcessHook([this](int code) { bitisler << code; });
    os::setShellOpenHook([this](const QString& f, const QString& p) {
        acilanlar << f + QLatin1Char('|') + p;
        return acilabilir;
    });
    os::setSoundHook([](os::Sound) {});
    return true;
}

void TestOrtami::sunucuyuDurdur() {
    if (server_) server_->stop();
}

// On the first call port_ is 0, so the system chooses a port. After sunucuyuDurdur, a new server
// on the same context binds the port the deployment file already names.
bool TestOrtami::sunucuyuBaslat() {
    // The same port again, so that the client's deployment stays true.
    ctx_->options.port = port_;
    server_ = std::make_unique<ReferenceServer>(ctx_);
    if (!server_->start()) return false;
    port_ = server_->port();
    return true;
}

// The old binding is deleted first, so calling this again leaves at most one row. If no user has
// that adi, the insert adds nothing and the computer stays unbound.
void TestOrtami::kimligiBagla(const QString& kullanici) {
    const QString id = BilgisayarIdAl();
    sql(QStringLiteral("DELETE FROM bilgisayarlar WHERE bilgisayarid = ?"), {id});
    if (!kullanici.isEmpty())
        sql(QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, kullanici, kayit_tarihi) "
                           "SELECT ?, sirano, 0 FROM kullanicilar WHERE adi = ?"),
            {id, kullanici});
}

void TestOrtami::sql(const QString& statement, const QVariantList& values) {
    ctx_->db.transaction(Database::Mode::Write, [&](Sql& s) { s.exec(statement, values); });
}

// Returns the first column of the first row, or an invalid QVariant when the query yields no row.
QVariant TestOrtami::sqlDeger(const QString& statement, const QVariantList& values) {
    QVariant v;
    ctx_->db.transaction(Database::Mode::Read, [&](Sql& s) {
        QSqlQuery q = s.exec(statement, values);
        if (q.next()) v = q.value(0);
    });
    return v;
}

qint64 TestOrtami::cagriSayisi() const {
    return ctx_->calls.load();
}

namespace {

// Ticks every 20 ms, up to beklemeMs / 20 times; for example, 10000 ms gives 500 ticks. Each tick
// hands the visible active modal widget to yap and stops once yap returns true or the ticks run
// out. The timer deletes itself, so no caller has to keep it.
void bekleVeYap(std::function<bool(QWidget*)> yap, int beklemeMs) {
    auto* zamanlayici = new QTimer;
    auto kalan = std::make_shared<int>(beklemeMs / 20);
    zamanlayici->setInterval(20);
    QObject::connect(zamanlayici, &QTimer::timeout, zamanlayici, [zamanlayici, kalan, yap] {
        QWidget* w = QApplication::activeModalWidget();
        if ((w && w->isVisible() && yap(w)) || --*kalan <= 0) zamanlayici->deleteLater();
    });
    zamanlayici->start();
}

// A message box gives its body text; any other dialog gives its window title.
QString pencereMetni(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text();
    return w->windowTitle();
}

} // namespace

void SonrakiPencereyiCevapla(const QString& dugme, QString* metin, int beklemeMs) {
    bekleVeYap(
        [dugme, metin](QWidget* w) {
            for (auto* b : w->findChildren<QAbstractButton*>()) {
                // The & mnemonic markers are removed before comparing, so "&Evet" matches "Evet".
                // Hidden buttons are skipped. Returning false keeps the poll going while the
                // dialog lacks the button.
                if (b->text().remove(QLatin1Char('&')) == dugme && b->isVisible()) {
                    if (metin) *metin = pencereMetni(w);
                    b->click();
                    return true;
                }
            }
            return false;
        },
        beklemeMs);
}

void SonrakiPencereyiKapat(QString* metin, int beklemeMs) {
    bekleVeYap(
        [metin](QWidget* w) {
            if (metin) *metin = pencereMetni(w);
            w->close();
            return true;
        },
        beklemeMs);
}
