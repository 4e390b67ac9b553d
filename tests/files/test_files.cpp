// The files tab and its downloads, the mail and request windows and the payment page, against
// a reference server and web host on loopback.
#include "app.h"
#include "files/dosyalarsekmesi.h"
#include "files/kullanicikayit.h"
#include "files/mailform.h"
#include "files/sanalpossekmesi.h"
#include "girisliform.h"
#include "platform/grid/gridview.h"
#include "platform/os/os.h"
#include "platform/widgets/webview.h"
#include "wire/error.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

namespace {

// A BelgeIndir that sends `icerik` under the name `adi`, announcing `boy` bytes (a short
// stream when the content is shorter).
void belgeIndirYerine(TestOrtami& ortam, QByteArray icerik, QString adi, qint64 boy) {
    // Registers a replacement BelgeIndir handler on the application's dispatcher, so later
    // downloads get these test bytes instead of the stored file. buyukBelge and mailHatasi call
    // registerFileMethods to put the real handlers back.
    ortam.uygulama().dispatcher.add("BelgeIndir", [icerik, adi, boy](ServerCall& c) {
        c.setOut("adi", adi);
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(icerik);
        buffer->open(QIODevice::ReadOnly);
        // Announces `boy` bytes whatever the buffer holds. With 1500 bytes of content and `boy`
        // 2500, the stream ends 1000 bytes early, and the tab must treat that as a failed
        // download.
        c.setStream(std::move(buffer), boy);
    });
}

// Fills `n` bytes with the pattern i*7+3, which wraps within a char. Content compared against this
// catches bytes that were lost, duplicated or reordered at any offset, not only a wrong length.
QByteArray baytlar(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

} // namespace

// Runs the files, mail, request and payment cases against one logged-in main window. QtTest runs
// the private slots in declaration order, and state carries from one case to the next: the
// dispatcher handlers, the desktop folder and the loaded list.
class TestFiles : public QObject {
    Q_OBJECT

    TestOrtami ortam;
    // Temporary directory that acts as the config home. It holds the user-dirs.dirs file and,
    // under it, the run's desktop folder.
    QTemporaryDir ayarlar;
    // Absolute path of the desktop folder that downloads are expected to land in.
    QString masaustu;
    std::unique_ptr<TForm1> form;

    DosyalarSekmesi* dosyalar() const {
        // The Dosyalar tab page is a DosyalarSekmesi, so this static_cast depends on the form's
        // tab mapping.
        return static_cast<DosyalarSekmesi*>(form->sekmeSayfasi(Sekme::Dosyalar));
    }
    // The progress values written into the row of file `sirano` while `f` runs.
    QList<int> ilerlemeler(int sirano, const std::function<void()>& f) {
        // Records every ILERI value written into rows whose column-0 raw value equals `sirano`,
        // but only when the changed range covers the ILERI column.
        Dataset& ds = dosyalar()->dosyatable();
        QList<int> degerler;
        const int ileri = ds.fieldIndex(u"ILERI");
        // The lambda captures `ds` and `degerler` by reference. The connection is removed before
        // returning, otherwise a later dataChanged would write through dangling references.
        auto baglanti = connect(
            &ds, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& a, const QModelIndex& b) {
                for (int r = a.row(); r <= b.row(); ++r)
                    if (ds.index(r, 0).data(Dataset::RawValueRole).toInt() == sirano && a.column() <= ileri &&
                        ileri <= b.column())
                        degerler << ds.index(r, ileri).data(Dataset::RawValueRole).toInt();
            });
        f();
        disconnect(baglanti);
        return degerler;
    }
    // Reads the current ILERI of the row with this `sirano` by scanning every record. It returns
    // -1 when no row matches.
    int ileri(int sirano) {
        Dataset& ds = dosyalar()->dosyatable();
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.index(r, 0).data(Dataset::RawValueRole).toInt() == sirano)
                return ds.index(r, ds.fieldIndex(u"ILERI")).data(Dataset::RawValueRole).toInt();
        return -1;
    }
    // Making the tab current is what starts the list load. The wait ends only when the dataset is
    // open and no load is running, with a 20 s limit.
    void listeYuklu() {
        form->sayfalar()->setCurrentWidget(dosyalar());
        QTRY_VERIFY_WITH_TIMEOUT(dosyalar()->dosyatable().isOpen() && !dosyalar()->yukleniyor(), 20000);
    }
    // Counts stored outbox rows of one kind. Cases read it before and after a send to check
    // exactly how many sends reached the server.
    int gidenSayisi(const QString& tur) {
        return ortam.sqlDeger(QStringLiteral("SELECT COUNT(*) FROM giden_kutusu WHERE tur = ?"), {tur})
            .toInt();
    }

private slots:
    // The environment is prepared before the server and window start, so the desktop location is
    // resolved from this run's settings.
    void initTestCase() {
        // The desktop folder of this run, named through the desktop's user folders file; it does
        // not exist yet.
        QVERIFY(ayarlar.isValid());
        // The desktop folder is only named here. Downloads must create it, and several cases
        // remove it again before they run.
        masaustu = ayarlar.filePath(QStringLiteral("Masaüstü"));
        QFile dirs(ayarlar.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"" + masaustu.toUtf8() + "\"\n");
        dirs.close();
        // On XDG desktops the desktop folder is read from user-dirs.dirs under XDG_CONFIG_HOME.
        // Pointing that variable at the temporary directory moves every download into `masaustu`.
        qputenv("XDG_CONFIG_HOME", ayarlar.path().toUtf8());
        QString hata;
        QVERIFY2(ortam.baslat(&hata), qPrintable(hata));
        // Logs in as user BAYI. sifreIstegi and sifreIstegiSunucuYok expect that name in the
        // kullaniciadi field.
        form = GirisliAnaPencere(ortam, QStringLiteral("BAYI"));
        QVERIFY(form);
        form->resize(1300, 700);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanupTestCase() { form.reset(); }

    // File paths with the type number DosyaTuruBul is expected to give. Only the extension after
    // the last dot of the last path part counts, compared without case, and unknown extensions
    // give 0.
    void dosyaTuru_data() {
        QTest::addColumn<QString>("yol");
        QTest::addColumn<int>("tur");
        QTest::newRow("xlsx") << "belgeler/Liste.xlsx" << 6;
        QTest::newRow("Pdf") << "Katalog.Pdf" << 4;
        QTest::newRow("none") << "BENIOKU" << 0;
        QTest::newRow("tar.gz") << "yedek.tar.gz" << 0;
        // The dot belongs to the folder and the name part has none, so the result is 0. A
        // backslash counts as a separator here.
        QTest::newRow("dot in folder") << "belgeler.v2\\BENIOKU" << 0;
        // "a.b.JPG" uses only the final "JPG" and gives 2, the same as any jpg.
        QTest::newRow("jpg") << "a.b.JPG" << 2;
    }
    void dosyaTuru() {
        QFETCH(QString, yol);
        QFETCH(int, tur);
        QCOMPARE(DosyalarSekmesi::DosyaTuruBul(yol), tur);
    }

    // Progress is received bytes over the announced size, truncated, reported once per 1024-byte
    // read. For 2500 bytes: 1024 gives 40 (40.96), 2048 gives 81, and 2500 gives 100.
    void kopyalamaIlerlemesi_data() {
        QTest::addColumn<int>("gelen");
        QTest::addColumn<int>("boy");
        QTest::addColumn<QList<int>>("degerler");
        QTest::newRow("2500") << 2500 << 2500 << QList<int>{40, 81, 100};
        // An exact multiple of 1024 yields a third report at 100 after the two full blocks, so the
        // count of reports is 2048/1024 + 1.
        QTest::newRow("exact multiple") << 2048 << 2048 << QList<int>{50, 100, 100};
        // Only 1500 of 2500 announced bytes arrive: 1024 gives 40, then 1500 gives 60, and the
        // return value is the 1500 actually copied.
        QTest::newRow("short") << 1500 << 2500 << QList<int>{40, 60};
        // More bytes than announced are still copied. The third report is 3000*100/2500 = 120, so
        // the value is not capped at 100.
        QTest::newRow("long") << 3000 << 2500 << QList<int>{40, 81, 120};
    }
    void kopyalamaIlerlemesi() {
        QFETCH(int, gelen);
        QFETCH(int, boy);
        QFETCH(QList<int>, degerler);
        QBuffer kaynak;
        kaynak.setData(baytlar(gelen));
        kaynak.open(QIODevice::ReadOnly);
        QBuffer hedef;
        hedef.open(QIODevice::WriteOnly);
        QList<int> gorulen;
        // The return value is the number of bytes copied, and the target must hold exactly the
        // source bytes.
        QCOMPARE(DosyalarSekmesi::BlokBlokKopyala(kaynak, hedef, boy, [&](int y) { gorulen << y; }),
                 qint64(gelen));
        QCOMPARE(gorulen, degerler);
        QCOMPARE(hedef.data(), baytlar(gelen));
    }

    // KaydedilecekAd keeps only the part after the last slash or backslash. A name that ends in a
    // separator, ends in "..", or is empty gives an empty name, which the download refuses.
    void kaydedilecekAd_data() {
        QTest::addColumn<QString>("adi");
        QTest::addColumn<QString>("ad");
        QTest::newRow("plain") << "Fiyat Listesi.pdf"
                               << "Fiyat Listesi.pdf";
        QTest::newRow("windows path") << "..\\..\\Windows\\a.exe"
                                      << "a.exe";
        QTest::newRow("unix path") << "../../.bashrc"
                                   << ".bashrc";
        QTest::newRow("dot dot") << "belgeler/.."
                                 << "";
        QTest::newRow("folder") << "belgeler/"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void kaydedilecekAd() {
        QFETCH(QString, adi);
        QFETCH(QString, ad);
        QCOMPARE(DosyalarSekmesi::KaydedilecekAd(adi), ad);
    }

    // The list: loaded once per run, badge, icons by extension, progress 0.
    void dosyaListesi() {
        form->sayfalar()->setCurrentWidget(dosyalar());
        QTRY_VERIFY_WITH_TIMEOUT(dosyalar()->dosyatable().isOpen() && !dosyalar()->yukleniyor(), 20000);
        Dataset& ds = dosyalar()->dosyatable();
        // The tab title carries the record count in the form "N=Dosyalar", for example
        // "6=Dosyalar".
        QCOMPARE(form->sekmeBasligi(Sekme::Dosyalar), QStringLiteral("%1=Dosyalar").arg(ds.recordCount()));
        // The reference server is expected to list at least six files.
        QVERIFY(ds.recordCount() >= 6);
        for (ds.first(); !ds.eof(); ds.next()) {
            QCOMPARE(ds.fieldByName(u"TUR").asInteger(),
                     DosyalarSekmesi::DosyaTuruBul(ds.fieldByName(u"DOSYAYOL").asString()));
            // Each row's TUR must agree with DosyaTuruBul on its DOSYAYOL, and every progress
            // starts at 0.
            QCOMPARE(ds.fieldByName(u"ILERI").asInteger(), 0);
        }
        QVERIFY(ds.locate(u"SIRANO", 1));
        // The file with SIRANO 1 has type 4, the same type a .Pdf path gets.
        QCOMPARE(ds.fieldByName(u"TUR").asInteger(), 4);
        // Shown again: not loaded again.
        form->sekmeyiGoster(Sekme::Sepet);
        form->sayfalar()->setCurrentWidget(dosyalar());
        QVERIFY(!dosyalar()->yukleniyor());
        QCOMPARE(dosyalar()->grid()->columnWidth(QStringLiteral("cxGridDBTableViewdosyalarfoo2")), 522);
    }

    // Downloads through the button's question, the bytes coming from the server.
    void indirme_data() {
        QTest::addColumn<int>("gelen");
        QTest::addColumn<int>("boy");
        QTest::addColumn<QString>("adi");
        QTest::addColumn<QList<int>>("degerler");
        QTest::addColumn<QString>("kaydedilen"); // empty: no file
        QTest::newRow("2500 bytes") << 2500 << 2500 << "Rapor.pdf" << QList<int>{0, 40, 81, 100}
                                    << "Rapor.pdf";
        QTest::newRow("exact multiple")
            << 2048 << 2048 << "Tablo.xlsx" << QList<int>{0, 50, 100, 100} << "Tablo.xlsx";
        QTest::newRow("name with a path")
            << 100 << 100 << "..\\..\\disari.txt" << QList<int>{0, 100} << "disari.txt";
        QTest::newRow("short stream") << 1500 << 2500 << "Kisa.pdf" << QList<int>{0, 40, 60} << "";
        QTest::newRow("size 0") << 0 << 0 << "Bos.pdf" << QList<int>{0} << "";
    }
    void indirme() {
        QFETCH(int, gelen);
        QFETCH(int, boy);
        QFETCH(QString, adi);
        QFETCH(QList<int>, degerler);
        QFETCH(QString, kaydedilen);
        listeYuklu();
        belgeIndirYerine(ortam, baytlar(gelen), adi, boy);
        // Removes the desktop so files from earlier rows cannot satisfy the checks. A successful
        // download must therefore create the folder again.
        QDir(masaustu).removeRecursively();
        // `acilanlar` records each open request as "program|arguments". Clearing it lets the case
        // check that only the finished file was opened.
        ortam.acilanlar.clear();
        dosyalar()->grid()->setFocusedRecord(1);
        // The `sirano` of row 1, read from column 0, picks out that row's progress writes.
        const int sirano = dosyalar()->dosyatable().index(1, 0).data(Dataset::RawValueRole).toInt();
        QString soru;
        // Queues "Evet" as the answer to the next dialog and captures its text, which is the
        // download question.
        SonrakiPencereyiCevapla(QStringLiteral("Evet"), &soru);
        QSignalSpy bitti(dosyalar(), &DosyalarSekmesi::indirmeBitti);
        // The click only starts the download. Waiting on indirmeBitti inside the callback keeps
        // the progress recorder connected until the download has finished.
        const QList<int> gorulen = ilerlemeler(sirano, [&] {
            dosyalar()->cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
            bitti.wait(20000);
        });
        QCOMPARE(bitti.count(), 1);
        // indirmeBitti carries the saved path, or an empty string when nothing was saved.
        QCOMPARE(bitti.first().first().toString(),
                 kaydedilen.isEmpty() ? QString() : masaustu + QLatin1Char('/') + kaydedilen);
        // The question quotes the display text of row 1, column 1, followed by a CRLF and the
        // fixed question.
        QCOMPARE(soru, QStringLiteral("Belge: ") + dosyalar()->dosyatable().index(1, 1).data().toString() +
                           QStringLiteral("\r\nİndirmek İstiyor musunuz ?"));
        QCOMPARE(gorulen, degerler);
        // The progress left in the row equals the last value written. After a short stream that is
        // 60, not 100.
        QCOMPARE(ileri(sirano), degerler.last());
        QVERIFY(!dosyalar()->indirmeYapiliyor());
        // Only the finished file is on the desktop: no partial or temporary file.
        const QStringList dosyalarListesi = QDir(masaustu).entryList(QDir::Files | QDir::Hidden);
        if (kaydedilen.isEmpty()) {
            QVERIFY2(dosyalarListesi.isEmpty(), qPrintable(dosyalarListesi.join(',')));
            QVERIFY(ortam.acilanlar.isEmpty());
        } else {
            QCOMPARE(dosyalarListesi, QStringList{kaydedilen});
            QFile f(masaustu + QLatin1Char('/') + kaydedilen);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), baytlar(gelen));
            // A saved download is opened once, as the file path with an empty argument part.
            QCOMPARE(ortam.acilanlar, QStringList{f.fileName() + QLatin1Char('|')});
        }
    }

    // The distributor's poster of a few megabytes, as the server stores it: the progress climbs
    // block by block to 100 and the file lands on the desktop under the server's name.
    void buyukBelge() {
        // Restores the real server handlers, replaced by an earlier belgeIndirYerine, so this file
        // comes from the server's stored table.
        registerFileMethods(ortam.uygulama().dispatcher);
        listeYuklu();
        Dataset& ds = dosyalar()->dosyatable();
        QVERIFY(ds.locate(u"DOSYAYOL", QStringLiteral("belgeler/Kampanya Afişi.bmp")));
        const int kayit = ds.recNo();
        const int sirano = ds.fieldByName(u"SIRANO").asInteger();
        // The expected size is read straight from the stored content in the database.
        const qint64 boy =
            ortam.sqlDeger(QStringLiteral("SELECT length(icerik) FROM dosyalar WHERE sirano = ?"), {sirano})
                .toLongLong();
        // More than 2 MiB ensures thousands of 1024-byte reads.
        QVERIFY(boy > 2 * 1024 * 1024);
        QDir(masaustu).removeRecursively();
        dosyalar()->grid()->setFocusedRecord(kayit);
        SonrakiPencereyiCevapla(QStringLiteral("Evet"));
        QSignalSpy bitti(dosyalar(), &DosyalarSekmesi::indirmeBitti);
        const QList<int> gorulen = ilerlemeler(sirano, [&] {
            dosyalar()->cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
            bitti.wait(30000);
        });
        QCOMPARE(bitti.count(), 1);
        // One leading 0 plus one report per read, which is size/1024 + 1 reads whether or not the
        // size is a multiple of 1024. For 2,500,000 bytes that is 2441 + 2 = 2443 values.
        QCOMPARE(gorulen.size(), int(boy / 1024) + 2); // the 0 at the start and one per read
        QVERIFY(std::is_sorted(gorulen.begin(), gorulen.end()));
        QCOMPARE(gorulen.last(), 100);
        // The saved name is the last part of DOSYAYOL, and the file keeps every byte.
        QCOMPARE(QFileInfo(masaustu + QStringLiteral("/Kampanya Afişi.bmp")).size(), boy);
    }

    // The demo file is replaced on the desktop without asking.
    void ayniAdUzerineYazilir() {
        listeYuklu();
        belgeIndirYerine(ortam, baytlar(3000), QStringLiteral("Ayni.pdf"), 3000);
        // The folder may have been removed by an earlier case, so it is created before the old
        // file is planted.
        QDir().mkpath(masaustu);
        QFile eski(masaustu + QStringLiteral("/Ayni.pdf"));
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("eski");
        eski.close();
        dosyalar()->grid()->setFocusedRecord(0);
        // Only one answer is queued. An overwrite question would get no prepared answer, so a
        // passing case shows none is asked.
        SonrakiPencereyiCevapla(QStringLiteral("Evet"));
        QSignalSpy bitti(dosyalar(), &DosyalarSekmesi::indirmeBitti);
        dosyalar()->cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
        QVERIFY(bitti.wait(20000));
        QVERIFY(eski.open(QIODevice::ReadOnly));
        // The old four bytes are fully replaced, not appended to.
        QCOMPARE(eski.readAll(), baytlar(3000));
    }

    // A name that is only a folder is refused with the download's error message.
    void bosAdHataVerir() {
        listeYuklu();
        // "belgeler/" reduces to an empty name, so the save must fail after the download question.
        belgeIndirYerine(ortam, baytlar(10), QStringLiteral("belgeler/"), 10);
        QDir(masaustu).removeRecursively();
        dosyalar()->grid()->setFocusedRecord(0);
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Evet"));
        // Answers are queued in order: "Evet" goes to the download question, then "Tamam" goes to
        // the error, whose text is captured.
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        QSignalSpy bitti(dosyalar(), &DosyalarSekmesi::indirmeBitti);
        dosyalar()->cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
        QVERIFY(bitti.wait(20000));
        QVERIFY2(mesaj.startsWith(QStringLiteral("Hata: Exception: ")), qPrintable(mesaj));
        QVERIFY(!dosyalar()->indirmeYapiliyor());
        // A refused name leaves no file, temporary or final, on the desktop.
        QVERIFY(QDir(masaustu).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // While a download runs, the buttons of every row and showing the tab do nothing.
    void ikinciTiklama() {
        listeYuklu();
        belgeIndirYerine(ortam, baytlar(5000), QStringLiteral("Uzun.pdf"), 5000);
        dosyalar()->grid()->setFocusedRecord(2);
        SonrakiPencereyiCevapla(QStringLiteral("Evet"));
        QSignalSpy bitti(dosyalar(), &DosyalarSekmesi::indirmeBitti);
        dosyalar()->cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
        // The download runs asynchronously, so the busy flag is already set right after the click
        // returns.
        QVERIFY(dosyalar()->indirmeYapiliyor());
        // A question now would be answered "Hayır" and recorded.
        QString ikinciSoru;
        // Anything asked while busy would be captured. An empty `ikinciSoru` at the end proves the
        // second click asked nothing.
        SonrakiPencereyiCevapla(QStringLiteral("Hayır"), &ikinciSoru, 200);
        dosyalar()->grid()->setFocusedRecord(0);
        dosyalar()->cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
        // Closing the list and calling Gosterildi would normally start a reload. While downloading
        // it must not, so yukleniyor stays false.
        dosyalar()->dosyatable().close();
        dosyalar()->Gosterildi();
        QVERIFY(!dosyalar()->yukleniyor());
        QVERIFY(bitti.wait(20000));
        QCOMPARE(bitti.count(), 1);
        // Gives any late dialog time to appear before checking that none did.
        QTest::qWait(250);
        QVERIFY(ikinciSoru.isEmpty());
        // After the download the list loads again.
        dosyalar()->Gosterildi();
        // Now that the download is done and the dataset is closed, Gosterildi starts the load that
        // was skipped.
        QVERIFY(dosyalar()->yukleniyor());
        QTRY_VERIFY_WITH_TIMEOUT(dosyalar()->dosyatable().isOpen() && !dosyalar()->yukleniyor(), 20000);
    }

    // --- Send-mail window -------------------------------------------------------------

    void virgulluMetin_data() {
        QTest::addColumn<QString>("govde");
        QTest::addColumn<QString>("gonderilen");
        QTest::newRow("two lines") << "Merhaba\nİyi günler"
                                   << "Merhaba,\"İyi günler\"";
        QTest::newRow("comma") << "3,5 adet"
                               << "\"3,5 adet\"";
        // A body that is a single empty line sends a quoted empty field.
        QTest::newRow("one empty line") << "\n"
                                        << "\"\"";
        QTest::newRow("quote") << "15\" jant"
                               << "\"15\"\" jant\"";
        QTest::newRow("quote, no blank") << "a\"b"
                                         << "\"a\"\"b\"";
        // An empty line between others is a bare empty field, and the trailing newline adds no
        // field, which gives "a,,b".
        QTest::newRow("empty line between") << "a\n\nb\n"
                                            << "a,,b";
        QTest::newRow("tab") << "a\tb"
                             << "\"a\tb\"";
    }
    void virgulluMetin() {
        QFETCH(QString, govde);
        QFETCH(QString, gonderilen);
        QCOMPARE(Tmailform::VirgulluMetin(Tmailform::Satirlar(govde)), gonderilen);
    }

    // Fields are trimmed before the check, so spaces alone count as empty. The subject is checked
    // before the body, and focus moves to the offending field.
    void mailAlanKontrol_data() {
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<QString>("govde");
        QTest::addColumn<QString>("mesaj");
        QTest::addColumn<QString>("odak");
        QTest::newRow("blank subject, empty body") << "   "
                                                   << ""
                                                   << "Lütfen Başlık Giriniz !"
                                                   << "baslik";
        QTest::newRow("blank body") << "Fiyat"
                                    << " \n "
                                    << "Lütfen Konu Giriniz !"
                                    << "konu";
    }
    void mailAlanKontrol() {
        QFETCH(QString, baslik);
        QFETCH(QString, govde);
        QFETCH(QString, mesaj);
        QFETCH(QString, odak);
        Tmailform f(form.get(), form->bagc(), form->sbilgi());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.findChild<QLineEdit*>(QStringLiteral("baslik"))->setText(baslik);
        f.findChild<QPlainTextEdit*>(QStringLiteral("konu"))->setPlainText(govde);
        const qint64 cagrilar = ortam.cagriSayisi();
        QString gorulen;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &gorulen);
        f.Button2Click();
        QCOMPARE(gorulen, mesaj);
        QVERIFY(f.focusWidget());
        QCOMPARE(f.focusWidget()->objectName(), odak);
        // A refused send makes no server call at all.
        QCOMPARE(ortam.cagriSayisi(), cagrilar);
    }

    // A send stores the subject and the comma text with the customer's data; "Kapat" does
    // nothing while it runs and closes afterwards.
    void mailGonder() {
        const int once = gidenSayisi(QStringLiteral("Mail"));
        Tmailform f(form.get(), form->bagc(), form->sbilgi());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The window opens at a fixed 671 by 451.
        QCOMPARE(f.size(), QSize(671, 451));
        f.findChild<QLineEdit*>(QStringLiteral("baslik"))->setText(QStringLiteral("Fiyat sorusu"));
        f.findChild<QPlainTextEdit*>(QStringLiteral("konu"))
            ->setPlainText(QStringLiteral("Merhaba\n3,5 adet"));
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        QSignalSpy bitti(&f, &Tmailform::gonderimBitti);
        auto* gonder = f.findChild<QPushButton*>(QStringLiteral("Button2"));
        gonder->click();
        // The send button stays disabled until the send finishes, which blocks a second send.
        QVERIFY(!gonder->isEnabled());
        // Button1 is the close button. Clicking it mid-send must leave the window open.
        f.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        QVERIFY(f.isVisible());
        QVERIFY(bitti.wait(20000));
        QCOMPARE(mesaj, QStringLiteral("Mail Gönderildi !"));
        QVERIFY(gonder->isEnabled());
        QCOMPARE(gidenSayisi(QStringLiteral("Mail")), once + 1);
        const QString govde =
            ortam
                .sqlDeger(
                    QStringLiteral("SELECT govde FROM giden_kutusu WHERE tur = 'Mail' ORDER BY sirano DESC"))
                .toString();
        // The stored body ends with a newline and then the comma text of the typed lines.
        QVERIFY2(govde.endsWith(QStringLiteral("\nMerhaba,\"3,5 adet\"")), qPrintable(govde));
        // The customer's data, including the customer name, comes before the typed text.
        QVERIFY2(govde.contains(QStringLiteral("Firma Adı: ") + form->sbilgi().CariAdi()), qPrintable(govde));
        QCOMPARE(ortam
                     .sqlDeger(QStringLiteral(
                         "SELECT baslik FROM giden_kutusu WHERE tur = 'Mail' ORDER BY sirano DESC"))
                     .toString(),
                 QStringLiteral("Fiyat sorusu"));
        // Once the send has finished, the same button closes the window.
        f.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        QVERIFY(!f.isVisible());
    }

    // A server error during the send gives the send's own message.
    void mailHatasi() {
        // Replaces the send handler with one that throws a server error, to drive the failure
        // path.
        ortam.uygulama().dispatcher.add("MailGonserCariNormal", [](ServerCall&) {
            throw wire::ServerError(QStringLiteral("posta kapalı"));
        });
        Tmailform f(form.get(), form->bagc(), form->sbilgi());
        f.show();
        f.findChild<QLineEdit*>(QStringLiteral("baslik"))->setText(QStringLiteral("Konu"));
        f.findChild<QPlainTextEdit*>(QStringLiteral("konu"))->setPlainText(QStringLiteral("Metin"));
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        QSignalSpy bitti(&f, &Tmailform::gonderimBitti);
        f.Button2Click();
        QVERIFY(bitti.wait(20000));
        QCOMPARE(mesaj, QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"));
        // The subject is kept after a failure so the user can send again.
        QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("baslik"))->text(), QStringLiteral("Konu"));
        // Restores the real handlers before any later case runs.
        registerFileMethods(ortam.uygulama().dispatcher);
    }

    // --- Password-change request window --------------------------------------------------

    void sifreIstegi() {
        // The window is filled on construction, before it is shown: the computer ID, the logged-in
        // user, and the customer's name and address from the server.
        Tkullanicikayit k(form.get(), form->bagc(), form->sbilgi());
        QCOMPARE(k.windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
        QCOMPARE(k.findChild<QLabel*>(QStringLiteral("lblid"))->text(),
                 QStringLiteral("Bilgisayar ID: ") + BilgisayarIdAl());
        QCOMPARE(k.alan(QStringLiteral("kullaniciadi"))->text(), QStringLiteral("BAYI"));
        QCOMPARE(k.alan(QStringLiteral("firmaadi"))->text(), form->sbilgi().CariAdi());
        const QString adres = ortam
                                  .sqlDeger(QStringLiteral("SELECT adres1 FROM cariler WHERE carino = ?"),
                                            {form->sbilgi().CARINO()})
                                  .toString();
        QVERIFY(!adres.isEmpty());
        QCOMPARE(k.alan(QStringLiteral("adres1"))->text(), adres);
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));

        // The required fields in their order, each message as it stands.
        const QList<QPair<QString, QString>> zorunlu = {
            {"firmaadi", "Firma Adı boş olamaz !"},
            {"adres1", "Adres boş olamaz !"},
            {"ilce", "İlçe Adı boş olamaz !"},
            {"sehir", "Şehir Adı boş olamaz !"},
            {"telefon", "Telefon  boş olamaz !"},
            {"yetkili", "Yetkili  boş olamaz !"},
            {"kullaniciadi", "Kullanıcı  boş olamaz !"},
            {"sifre", "Şifre  boş olamaz !"},
            {"mail", "Mail  boş olamaz !"},
        };
        // Every line edit is set to two spaces, which the checks treat as empty.
        for (QLineEdit* e : k.findChildren<QLineEdit*>())
            e->setText(QStringLiteral("  "));
        const int once = gidenSayisi(QStringLiteral("SifreDegistirmeIstegi"));
        // Each click reports only the first field still blank and focuses it. Filling that field
        // moves the next click on to the next one, so nine clicks walk the whole list.
        for (const auto& [ad, beklenen] : zorunlu) {
            QString mesaj;
            SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
            k.Button2Click();
            QCOMPARE(mesaj, beklenen);
            QCOMPARE(k.focusWidget(), k.alan(ad));
            // The firm name gets a comma in it to check it is stored as typed.
            k.alan(ad)->setText(ad == QLatin1String("firmaadi") ? QStringLiteral("Öztürk Oto, Bursa")
                                                                : ad + "1");
        }
        // No request is stored while any required field is blank.
        QCOMPARE(gidenSayisi(QStringLiteral("SifreDegistirmeIstegi")), once);
        // adres2, fax, vd, vn and kargoambar may stay blank; a second send goes again.
        for (int i = 1; i <= 2; ++i) {
            QString mesaj;
            SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
            k.Button2Click();
            QCOMPARE(mesaj, QStringLiteral("İsteğiniz Gönderildi!"));
            QCOMPARE(gidenSayisi(QStringLiteral("SifreDegistirmeIstegi")), once + i);
        }
        const QString govde = ortam
                                  .sqlDeger(QStringLiteral("SELECT govde FROM giden_kutusu WHERE tur = "
                                                           "'SifreDegistirmeIstegi' ORDER BY sirano DESC"))
                                  .toString();
        QVERIFY2(govde.contains(QStringLiteral("Firma Adı: Öztürk Oto, Bursa\n")), qPrintable(govde));
        QVERIFY2(govde.contains(QStringLiteral("Yetkili: yetkili1\n")), qPrintable(govde));
        QVERIFY(k.isVisible());
    }

    // --- Payment page --------------------------------------------------------------------

    void odemeAdresi() {
        const QString adres =
            SanalPosSekmesi::OdemeAdresi(QStringLiteral("kolvera.com.tr"), 1042,
                                         QStringLiteral("ÖZTÜRK OTO & ŞÜRÜCÜ"), QStringLiteral("1.234,50"));
        QCOMPARE(adres,
                 QStringLiteral("http://www.kolvera.com.tr//tolvamo.html?carino=1042&sube=MERKEZ&firmasi="
                                "ÖZTÜRK OTO & ŞÜRÜCÜ&bakiye=1.234,50"));
        QCOMPARE(SanalPosSekmesi::AnaSayfaAdresi(QStringLiteral("kolvera.com.tr")),
                 QStringLiteral("http://www.kolvera.com.tr/"));
    }

    // Without a recent embedded browser the page goes, percent-encoded, to the browser program;
    // without one either, the warning.
    void harici() {
        auto* ss = static_cast<SanalPosSekmesi*>(form->sekmeSayfasi(Sekme::SanalPos));
        const QString adres = SanalPosSekmesi::OdemeAdresi(QStringLiteral("localhost:8080"), 7,
                                                           QStringLiteral("Öz Oto"), QStringLiteral("12.50"));
        ortam.acilanlar.clear();
        // With 11 as the second argument the page goes to the program the callback returns. Its
        // URL is percent-encoded: "Ö" becomes %C3%96 and the space becomes %20.
        ss->SayfayiAc(adres, 11, [] { return QStringLiteral("/usr/bin/chromium"); });
        QCOMPARE(ortam.acilanlar,
                 QStringList{
                     QStringLiteral("/usr/bin/chromium|http://www.localhost:8080//tolvamo.html?carino=7&sube="
                                    "MERKEZ&firmasi=%C3%96z%20Oto&bakiye=12.50")});
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        // With 0 and a callback giving only blanks, nothing is opened and the warning is shown
        // instead.
        ss->SayfayiAc(adres, 0, [] { return QStringLiteral("  "); });
        QCOMPARE(mesaj,
                 QStringLiteral(
                     "Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"));
        QCOMPARE(ortam.acilanlar.size(), 1);
    }

    // The tab shows the payment page inside, with the customer's number, name and balance.
    void sanalPos() {
        // Skipped when the build has no embedded browser.
        if (!WebView::embedded()) QSKIP("no embedded browser in this build");
        QCOMPARE(IeSurumuAl(), kGomuluTarayiciSurumu);
        auto* ss = static_cast<SanalPosSekmesi*>(form->sekmeSayfasi(Sekme::SanalPos));
        QSignalSpy yuklendi(ss->sitem(), &WebView::loadFinished);
        form->sayfalar()->setCurrentWidget(ss);
        // The expected balance is debits minus credits for the customer, with two decimals, and 0
        // when there are no movements.
        const QString bakiye =
            ortam
                .sqlDeger(QStringLiteral("SELECT printf('%.2f', COALESCE(SUM(borc), 0) - "
                                         "COALESCE(SUM(alacak), 0)) FROM cari_hareketler WHERE carino = ?"),
                          {form->sbilgi().CARINO()})
                .toString();
        // Showing the tab loads the address built from the site host and the customer's number,
        // name and balance.
        QCOMPARE(ss->sitem()->url(),
                 SanalPosSekmesi::OdemeAdresi(deployment().siteHost, form->sbilgi().CARINO(),
                                              form->sbilgi().CariAdi(), bakiye));
        QVERIFY(yuklendi.wait(60000));
        // loadFinished must report success within 60 s, and the tab must still be the current one
        // afterwards.
        QCOMPARE(yuklendi.first().first().toBool(), true);
        QVERIFY(form->sekmeAktifMi(Sekme::SanalPos));
    }

    // The general menu: mail and request items are there to use; the site item opens the home
    // page and puts the user back into the search box.
    void genelMenu() {
        QList<QAction*> ogeler;
        // Separators are skipped so that indexes 0, 1 and 2 are the mail, request and site items.
        for (QAction* a : form->genelMenu()->actions())
            if (!a->isSeparator()) ogeler << a;
        QCOMPARE(ogeler.value(0)->text(), QStringLiteral("Mail Gönder"));
        QCOMPARE(ogeler.value(1)->text(), QStringLiteral("Şifre Değiştirme İsteği"));
        QVERIFY(ogeler[0]->isEnabled() && ogeler[1]->isEnabled());
        QAction* site = ogeler.value(2);
        form->araedit()->setText(QStringLiteral("FREN"));
        ortam.acilanlar.clear();
        site->trigger();
        // The site item opens the home page on the loopback web host's port, with an empty
        // argument part.
        QCOMPARE(ortam.acilanlar,
                 QStringList{QStringLiteral("http://www.localhost:%1/|").arg(ortam.webKapisi())});
        // After the page opens, the search box text is selected so the user can type over it.
        QCOMPARE(form->araedit()->selectedText(), QStringLiteral("FREN"));
    }

    // An empty balance: the message and back to the stock list.
    void sanalPosBakiyeYok() {
        const qint32 carino = form->sbilgi().CARINO();
        // A customer number of 0 makes the balance unavailable. The real number is saved first.
        form->sbilgi().SetCARINO(0);
        // Switching to another tab first makes showing SanalPos a real change.
        form->sekmeyiGoster(Sekme::Sepet);
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        form->sekmeyiGoster(Sekme::SanalPos);
        // The number is restored before any check, because a failed QCOMPARE returns at once and
        // would leave later cases with number 0.
        form->sbilgi().SetCARINO(carino);
        QCOMPARE(mesaj, QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"));
        // After the message the window falls back to the stock list.
        QVERIFY(form->sekmeAktifMi(Sekme::StokListesi));
    }

    // The server out of reach: the request window still opens, with the identity, the user and
    // the customer name.
    void sifreIstegiSunucuYok() {
        // With the server stopped, building the window shows the connection error. That error is
        // answered here within 30 s.
        ortam.sunucuyuDurdur();
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj, 30000);
        Tkullanicikayit k(form.get(), form->bagc(), form->sbilgi());
        // The server is restarted before the checks, so a failed check cannot leave it stopped.
        QVERIFY(ortam.sunucuyuBaslat());
        QCOMPARE(mesaj, kBaglanamadiMesaji);
        QCOMPARE(k.findChild<QLabel*>(QStringLiteral("lblid"))->text(),
                 QStringLiteral("Bilgisayar ID: ") + BilgisayarIdAl());
        QCOMPARE(k.alan(QStringLiteral("kullaniciadi"))->text(), QStringLiteral("BAYI"));
        QCOMPARE(k.alan(QStringLiteral("firmaadi"))->text(), form->sbilgi().CariAdi());
        // Address and phone come from the server, so they stay empty. The ID, user and name are
        // still filled.
        QCOMPARE(k.alan(QStringLiteral("adres1"))->text(), QString());
        QCOMPARE(k.alan(QStringLiteral("telefon"))->text(), QString());
    }
};

// QTEST_MAIN creates the application and runs the slots in declaration order, which the shared
// state above relies on.
QTEST_MAIN(TestFiles)
#include "test_files.moc"
