/*
 * Holds the shared helpers of the screens. These are message boxes with Turkish captions and
 * button names, the connection retry, dataset checks, the computer identity for login, folder and
 * browser lookups, accessible value labels and button shortcut letters. MesajVer is the central
 * box. It moves itself onto the UI thread when called from a worker, and both it and
 * DuzMesajKutusu use the box subclass that keeps short texts on one line. The identity helpers
 * turn every error of a source into an empty answer, so an id always comes back, even if it is
 * empty.
 */
#include "utils.h"

#include "common/deployment.h"
#include "platform/dataset/dataset.h"
#include "platform/os/os.h"
#include "server/async.h"
#include "server/connection.h"
#include "wire/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <stdexcept>

namespace {

// The look of each message type: icon, caption, and whether a system sound plays and which one.
struct TipBilgisi {
    QMessageBox::Icon icon;
    const char* caption; // nullptr: the application's own caption
    bool sound;
    os::Sound which;
};

TipBilgisi tipBilgisi(MesajTipi tip) {
    switch (tip) {
    case MesajTipi::Uyari:
        return {QMessageBox::Warning, "Uyarı", true, os::Sound::Exclamation};
    case MesajTipi::Hata:
        return {QMessageBox::Critical, "Hata", true, os::Sound::Hand};
    case MesajTipi::Bilgi:
        return {QMessageBox::Information, "Bilgi", true, os::Sound::Asterisk};
    case MesajTipi::Onay:
        return {QMessageBox::Question, "Soru", true, os::Sound::Question};
    case MesajTipi::Ozel:
        break;
    }
    // The Ozel type falls through to here. It gets no icon, the application's own caption, and no
    // sound.
    return {QMessageBox::NoIcon, nullptr, false, os::Sound::Asterisk};
}

void dugmeAdlariniVer(QMessageBox& box) {
    // Every standard button the boxes may show gets a Turkish text. A button that is not in the
    // box is skipped.
    static const std::pair<QMessageBox::StandardButton, const char*> adlar[] = {
        {QMessageBox::Yes, "Evet"},
        {QMessageBox::No, "Hayır"},
        {QMessageBox::Cancel, "Vazgeç"},
        {QMessageBox::Ok, "Tamam"},
        {QMessageBox::Abort, "İptal"},
        {QMessageBox::Retry, "Tekrar"},
        {QMessageBox::Ignore, "Atla"},
        {QMessageBox::YesToAll, "Tümüne Evet"},
        {QMessageBox::NoToAll, "Tümüne Hayır"},
        {QMessageBox::Help, "Yardım"},
    };
    for (const auto& [button, ad] : adlar)
        if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(ad));
}

// Any raised error of an identity source counts as "no answer".
QString guvenliOku(const std::function<QString()>& kaynak) {
    // An empty function counts as "no answer" too, just like a failed one.
    if (!kaynak) return {};
    try {
        return kaynak().trimmed();
    } catch (const std::exception&) {
        return {};
    }
}

QString adOku(QString (*kaynak)()) {
    try {
        // A name of 16 or more characters is dropped, and so is a source that throws.
        return OnAltiKarakterKurali(kaynak());
    } catch (const std::exception&) {
        return {};
    }
}

// The message box of the program: a short message stays on one line. The desktop's box wraps
// anything wider than half the screen, which in the large message font left the "?" of a
// question alone on a line of its own.
class MesajKutusu : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // The first call works on the size measured so far. The queued call runs after the event loop
    // has finished polishing the box.
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        tekSatiraAl();
        // The box measures itself again on its way to the screen (style and font polish):
        // once more when that is done.
        QMetaObject::invokeMethod(this, &MesajKutusu::tekSatiraAl, Qt::QueuedConnection);
    }

private:
    void tekSatiraAl() {
        // Only a text of up to 60 characters with no line break is unwrapped. A longer text keeps
        // the desktop's wrapping.
        if (text().size() > kTekSatirSiniri || text().contains(QLatin1Char('\n'))) return;
        auto* etiket = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!etiket || !etiket->wordWrap()) return;
        etiket->setWordWrap(false);
        // The box fixed its size for the wrapped text: measure it again.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (layout()) layout()->activate();
        // The fixed size comes from the unwrapped label, so the box grows as wide as the one line
        // needs.
        setFixedSize(sizeHint());
    }

    static constexpr int kTekSatirSiniri = 60;
};

} // namespace

QMessageBox::StandardButton MesajVer(const QString& text, MesajTipi tip, QMessageBox::StandardButtons buttons,
                                     int helpContext, QMessageBox::StandardButton defaultButton,
                                     QWidget* parent) {
    // A box must be shown on the UI thread. A call from a worker runs this same function through
    // RunOnUi and returns the answer written into cevap.
    if (QCoreApplication* app = QCoreApplication::instance();
        app && QThread::currentThread() != app->thread()) {
        QMessageBox::StandardButton cevap = QMessageBox::Cancel;
        RunOnUi([&] { cevap = MesajVer(text, tip, buttons, helpContext, defaultButton, parent); });
        return cevap;
    }

    const TipBilgisi bilgi = tipBilgisi(tip);
    // Without a parent, the box belongs to the active window, so it stays centred over the
    // program.
    MesajKutusu box(parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MesajVer"));
    box.setIcon(bilgi.icon);
    // The type's own caption is used first, then the display name, then the application name when
    // no display name is set.
    box.setWindowTitle(bilgi.caption ? QString::fromUtf8(bilgi.caption)
                                     : (QGuiApplication::applicationDisplayName().isEmpty()
                                            ? QCoreApplication::applicationName()
                                            : QGuiApplication::applicationDisplayName()));
    box.setText(text);
    QFont font = box.font();
    font.setPointSize(kMesajYaziBoyu);
    box.setFont(font);
    box.setStandardButtons(buttons);
    dugmeAdlariniVer(box);
    // setDefaultButton also gives the button the focus.
    if (box.button(defaultButton)) box.setDefaultButton(defaultButton);

    if (bilgi.sound) os::playSound(bilgi.which);
    box.exec();

    QAbstractButton* clicked = box.clickedButton();
    const QMessageBox::StandardButton cevap = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    // A box closed without any standard button being pressed answers Cancel, so the caller never
    // sees NoButton.
    return cevap == QMessageBox::NoButton ? QMessageBox::Cancel : cevap;
}

void DuzMesajKutusu(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent) {
    MesajKutusu box(icon, title, text, QMessageBox::Ok, parent ? parent : QApplication::activeWindow());
    QFont font = box.font();
    font.setPointSize(kMesajYaziBoyu);
    box.setFont(font);
    dugmeAdlariniVer(box);
    box.exec();
}

void UyariKutusu(const QString& text, QWidget* parent) {
    DuzMesajKutusu(QMessageBox::Warning, QStringLiteral("Uyarı"), text, parent);
}

// An open connection is closed first, so every call makes a fresh open. Each failed try closes the
// connection again and waits before the next one, up to kBaglanDenemeSayisi tries. The message is
// handed to the UI thread, so a worker may call this.
bool Baglan(Connection& c, bool mesajGoster) {
    if (c.isOpen()) c.close();
    bool acildi = false;
    for (int deneme = 0; deneme < kBaglanDenemeSayisi && !acildi; ++deneme) {
        try {
            c.open();
            acildi = true;
        } catch (const wire::Error&) {
            c.close();
            QThread::msleep(kBaglanBeklemeMs);
        }
    }
    if (!acildi && mesajGoster)
        RunOnUi([] { MesajVer(kBaglanamadiMesaji, MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok); });
    // The answer is the connection's own state, not the loop's flag.
    return c.isOpen();
}

void OndalikBicimVer(Dataset& ds) {
    ds.setFloatDisplayFormat(kOndalikBicimi);
}

bool KayitVarmi(const Dataset& ds) {
    return ds.isOpen() && ds.recordCount() > 0;
}

// The scan moves the cursor. The dataset is left on the first row with SEC = 1, or at eof when
// there is none.
bool SeciliVarmi(Dataset& ds) {
    if (!KayitVarmi(ds)) return false;
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.fieldByName(QStringLiteral("SEC")).asInteger() == 1) return true;
    return false;
}

QString DiskSeriAl() {
    return os::diskSerial().toUpper();
}

QString MacAdresiAl() {
    const QString mac = os::macAddress();
    // The throw is caught by guvenliOku, so a missing address only gives an empty id.
    if (mac.isEmpty()) throw std::runtime_error("Bu bilgisayarda ağ kartı adresi bulunamadı");
    return mac;
}

// The disk serial comes first, and the MAC address is used only when the serial is empty or its
// source failed. All whitespace is then removed: " AB 12 " becomes "AB12".
QString BilgisayarIdHesapla(const std::function<QString()>& disk, const std::function<QString()>& mac,
                            const QString& substitutedSerial, const QString& substituteId) {
    QString id = guvenliOku(disk);
    if (id.isEmpty()) id = guvenliOku(mac);
    id.removeIf([](QChar ch) { return ch.isSpace(); });
    // The shared serial is matched after whitespace is removed, so it must be written without
    // spaces. An empty serial in the deployment turns the substitution off.
    if (!substitutedSerial.isEmpty() && id == substitutedSerial) return substituteId;
    return id;
}

QString BilgisayarIdAl() {
    const Deployment& d = deployment();
    return BilgisayarIdHesapla(DiskSeriAl, MacAdresiAl, d.substitutedDiskSerial, d.substituteId);
}

QString OnAltiKarakterKurali(const QString& name) {
    // The limit is 16 characters: a name of 15 characters is kept, one of 16 becomes empty.
    return name.size() >= 16 ? QString() : name;
}

QString BilgisayarAdiAl() {
    return adOku(os::hostName);
}

QString KullaniciAdiAl() {
    return adOku(os::userName);
}

QString YerelIpAl() {
    return os::localIpFromHostLookup();
}

QString YerelKlasorAl() {
    QString base = os::appDataFolder();
    // Without a data folder, the local folder is made under the file system root.
    if (base.isEmpty()) base = QDir::rootPath();
    const QString path = QDir(base).filePath(QStringLiteral("kolverayerli"));
    // mkpath: unlike a Windows profile, a fresh account may not have its data folder yet.
    if (!QFileInfo(path).isDir()) QDir().mkpath(path);
    return path;
}

QString BelgelerKlasoruAl() {
    return os::documentsFolder();
}

QString UrlKodla(const QString& url) {
    // Tolerant mode accepts spaces and other characters that are not allowed in a URL, and
    // toEncoded percent-encodes them. For example, a space becomes %20.
    return QString::fromLatin1(QUrl(url, QUrl::TolerantMode).toEncoded());
}

QString ChromeYoluBul() {
    return os::findBrowserProgram();
}

int IeSurumuAl() {
    // The answer is only a constant version or 0. Callers can test it for being non-zero.
    return os::embeddedBrowserAvailable() ? kGomuluTarayiciSurumu : 0;
}

void DegerEtiketiHazirla(QLabel* etiket, const QString& baslik) {
    // The title is stored on the label, so that DegerYaz can put it before each new value for
    // screen readers.
    etiket->setProperty("degerBasligi", baslik.trimmed());
    etiket->setAccessibleName(baslik.trimmed());
}

void DegerYaz(QLabel* etiket, const QString& deger) {
    etiket->setText(deger);
    const QString baslik = etiket->property("degerBasligi").toString();
    // Without a title, the value alone is read out. For example, "Bakiye" and "120,00" give
    // "Bakiye 120,00".
    etiket->setAccessibleName(baslik.isEmpty() ? deger : baslik + QLatin1Char(' ') + deger);
    // A value cut short on a narrow window can still be read whole.
    etiket->setToolTip(deger);
}

// The first pass marks the letters that buttons with an '&' already use. The second pass gives
// every button without one its first free letter. For example, "Kaydet" and "Kapat" become
// "&Kaydet" and "K&apat".
void DugmeHarfleri(const QList<QPushButton*>& dugmeler) {
    QSet<QChar> alinan;
    for (QPushButton* b : dugmeler)
        for (qsizetype i = b->text().indexOf(QLatin1Char('&')); i >= 0 && i + 1 < b->text().size();
             i = b->text().indexOf(QLatin1Char('&'), i + 2))
            alinan.insert(b->text().at(i + 1).toLower());
    for (QPushButton* b : dugmeler) {
        const QString yazi = b->text();
        if (yazi.contains(QLatin1Char('&'))) continue;
        for (qsizetype i = 0; i < yazi.size(); ++i) {
            const QChar c = yazi.at(i).toLower();
            if (!c.isLetter() || alinan.contains(c)) continue;
            alinan.insert(c);
            b->setText(yazi.left(i) + QLatin1Char('&') + yazi.mid(i));
            break;
        }
    }
}

void DugmeYollari(QDialog& dialog, QPushButton* varsayilan) {
    const auto dugmeler = dialog.findChildren<QPushButton*>();
    for (QPushButton* b : dugmeler)
        b->setAutoDefault(true);
    DugmeHarfleri(dugmeler);
    if (varsayilan) varsayilan->setDefault(true);
}

bool DosyaAc(const QString& yolVeyaAdres, QWidget* parent, const QString& parametreler) {
    // The message names what failed. Extra parameters mean a program was started, an http(s) text
    // means a web address, and anything else is a file, shown with the platform's separators.
    if (os::shellOpen(yolVeyaAdres, parametreler)) return true;
    const bool adres = yolVeyaAdres.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                       yolVeyaAdres.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const QString mesaj =
        !parametreler.isEmpty() ? QStringLiteral("Program başlatılamadı:\n") + yolVeyaAdres
        : adres
            ? QStringLiteral("Adres açılamadı:\n") + yolVeyaAdres +
                  QStringLiteral("\nBu bilgisayarda bir web tarayıcısı bulunamadı.")
            : QStringLiteral("Dosya açılamadı:\n") + QDir::toNativeSeparators(yolVeyaAdres) +
                  QStringLiteral("\nBu dosyayı açacak bir program (örneğin PDF görüntüleyici) bulunamadı.");
    MesajVer(mesaj, MesajTipi::Uyari, QMessageBox::Ok, 0, QMessageBox::Ok, parent);
    return false;
}
