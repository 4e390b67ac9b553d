// The message boxes: caption, icon and sound by type, Turkish button captions, the default
// button answering Enter, the owner window, and a box asked for from a worker thread.

#include "boxes.h"
#include "common/utils.h"
#include "platform/os/os.h"

#include <QPushButton>
#include <QTest>
#include <QThread>

class TestMesaj : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void byType_data();
    void byType();
    void buttonCaptions_data();
    void buttonCaptions();
    void defaultButton_data();
    void defaultButton();
    void ownerWindow();
    void fromWorkerThread();
    void warningBox();

private:
    // Sounds passed to the hook during one test function; init empties it.
    QList<os::Sound> sounds_;
};

void TestMesaj::initTestCase() {
    // The custom row expects this display name as its title.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kolvera Sipariş"));
}

void TestMesaj::init() {
    sounds_.clear();
    // Installed before each test so that every sound the code asks for is recorded; the lambda
    // captures this, which is why cleanup removes it.
    os::setSoundHook([this](os::Sound s) { sounds_.append(s); });
}

void TestMesaj::cleanup() {
    // An empty function removes the hook, so no test's lambda outlives its test.
    os::setSoundHook({});
}

void TestMesaj::byType_data() {
    QTest::addColumn<MesajTipi>("tip");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QList<os::Sound>>("sound");

    // Each type must give one title, icon and sound; the custom type takes the application display
    // name, no icon and no sound.
    QTest::newRow("warning") << MesajTipi::Uyari << "Uyarı" << QMessageBox::Warning
                             << QList<os::Sound>{os::Sound::Exclamation};
    QTest::newRow("error") << MesajTipi::Hata << "Hata" << QMessageBox::Critical
                           << QList<os::Sound>{os::Sound::Hand};
    QTest::newRow("information") << MesajTipi::Bilgi << "Bilgi" << QMessageBox::Information
                                 << QList<os::Sound>{os::Sound::Asterisk};
    QTest::newRow("confirmation") << MesajTipi::Onay << "Soru" << QMessageBox::Question
                                  << QList<os::Sound>{os::Sound::Question};
    QTest::newRow("custom") << MesajTipi::Ozel << "Kolvera Sipariş" << QMessageBox::NoIcon
                            << QList<os::Sound>{};
}

void TestMesaj::byType() {
    QFETCH(MesajTipi, tip);
    QFETCH(QString, title);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QList<os::Sound>, sound);

    BoxAnswerer answerer(QMessageBox::Ok);
    // Ok is the only button and the default, and the answerer presses it, so the answer must be
    // Ok.
    const auto answer = MesajVer("Sipariş kaydedildi.", tip, QMessageBox::Ok, 0, QMessageBox::Ok);

    QCOMPARE(answer, QMessageBox::Ok);
    QCOMPARE(answerer.seen().size(), 1);
    const SeenBox& box = answerer.seen().first();
    QCOMPARE(box.objectName, QStringLiteral("MesajVer"));
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.text, QStringLiteral("Sipariş kaydedildi."));
    QCOMPARE(box.pointSize, kMesajYaziBoyu);
    QCOMPARE(sounds_, sound);
}

void TestMesaj::buttonCaptions_data() {
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::addColumn<QString>("caption");

    QTest::newRow("yes") << QMessageBox::Yes << "Evet";
    QTest::newRow("no") << QMessageBox::No << "Hayır";
    QTest::newRow("cancel") << QMessageBox::Cancel << "Vazgeç";
    QTest::newRow("ok") << QMessageBox::Ok << "Tamam";
    QTest::newRow("abort") << QMessageBox::Abort << "İptal";
    QTest::newRow("retry") << QMessageBox::Retry << "Tekrar";
    QTest::newRow("ignore") << QMessageBox::Ignore << "Atla";
    QTest::newRow("yes to all") << QMessageBox::YesToAll << "Tümüne Evet";
    QTest::newRow("no to all") << QMessageBox::NoToAll << "Tümüne Hayır";
    QTest::newRow("help") << QMessageBox::Help << "Yardım";
    // Buttons without a caption of ours keep the desktop's.
    QMessageBox plain;
    // The expected Save caption comes from a plain QMessageBox at data time, so the row accepts
    // whatever Qt and the desktop give instead of a fixed string.
    plain.setStandardButtons(QMessageBox::Save);
    QTest::newRow("save keeps its own") << QMessageBox::Save << plain.button(QMessageBox::Save)->text();
}

void TestMesaj::buttonCaptions() {
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(QString, caption);

    // Next to Save, so the box shows it among others, as callers combine them.
    QString seenCaption;
    // The default Ok press is replaced with one that records the row's button caption while the
    // box is open, then presses that button.
    BoxAnswerer answerer;
    answerer.setAct([&](QMessageBox* box) {
        seenCaption = box->button(button)->text();
        box->button(button)->click();
    });
    // Save sits beside the row's button, and the answer must be the pressed button, not Save.
    const auto answer = MesajVer("?", MesajTipi::Onay, button | QMessageBox::Save, 0, QMessageBox::NoButton);

    QCOMPARE(seenCaption, caption);
    QCOMPARE(answer, button);
}

void TestMesaj::defaultButton_data() {
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::newRow("no") << QMessageBox::No;
    QTest::newRow("yes") << QMessageBox::Yes;
    QTest::newRow("cancel") << QMessageBox::Cancel;
}

void TestMesaj::defaultButton() {
    QFETCH(QMessageBox::StandardButton, defaultButton);

    // Both facts are read inside the act, while the box is still shown.
    bool isDefault = false;
    bool hasFocus = false;
    BoxAnswerer answerer;
    answerer.setAct([&](QMessageBox* box) {
        QAbstractButton* expected = box->button(defaultButton);
        isDefault = box->defaultButton() == expected;
        hasFocus = box->focusWidget() == expected;
        // Enter goes to whatever has the focus, as it does for the user.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    // Three buttons with the row's default; Return on the focused widget must return that default,
    // so the default button must also hold the focus.
    const auto answer = MesajVer("Sepet silinsin mi?", MesajTipi::Onay,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, 0, defaultButton);

    QVERIFY(isDefault);
    QVERIFY(hasFocus);
    QCOMPARE(answer, defaultButton);
}

void TestMesaj::ownerWindow() {
    // With no parent given, the box must be owned by this shown, active window; other is never
    // shown, yet it must own the box when passed explicitly.
    QWidget active;
    active.show();
    QApplication::setActiveWindow(&active);
    // Waits for the window system to really activate it before any box is asked for.
    QVERIFY(QTest::qWaitForWindowActive(&active));
    QWidget other;

    BoxAnswerer answerer;
    MesajVer("a", MesajTipi::Bilgi, QMessageBox::Ok, 0, QMessageBox::Ok);
    MesajVer("b", MesajTipi::Bilgi, QMessageBox::Ok, 0, QMessageBox::Ok, &other);

    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen()[0].parent, &active);
    QCOMPARE(answerer.seen()[1].parent, &other);
}

void TestMesaj::fromWorkerThread() {
    QThread* shownOn = nullptr;
    BoxAnswerer answerer;
    answerer.setAct([&](QMessageBox* box) {
        shownOn = box->thread();
        box->button(QMessageBox::No)->click();
    });

    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    // The worker calls MesajVer and blocks, while this thread's nested loop lets the answerer find
    // the box and press No, which must come back as the worker's answer.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        answer = MesajVer("Devam?", MesajTipi::Onay, QMessageBox::Yes | QMessageBox::No, 0, QMessageBox::Yes);
    }));
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();

    QCOMPARE(answer, QMessageBox::No);
    // The box must have lived on the application's main thread, not on the worker.
    QCOMPARE(shownOn, QCoreApplication::instance()->thread());
}

void TestMesaj::warningBox() {
    BoxAnswerer answerer(QMessageBox::Ok);
    // With a null parent, the box must still show the warning title, icon and the same font size
    // as MesajVer's boxes.
    UyariKutusu("Kullanıcı adı boş olamaz", nullptr);

    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen()[0].title, QStringLiteral("Uyarı"));
    QCOMPARE(answerer.seen()[0].text, QStringLiteral("Kullanıcı adı boş olamaz"));
    QCOMPARE(answerer.seen()[0].icon, QMessageBox::Warning);
    // The same message font as MesajVer's boxes.
    QCOMPARE(answerer.seen()[0].pointSize, kMesajYaziBoyu);
    // Only the icon and font of this second box are checked, not which string became its title.
    DuzMesajKutusu(QMessageBox::Critical, QStringLiteral("Kolvera B2B"), QStringLiteral("Hata"), nullptr);
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen()[1].pointSize, kMesajYaziBoyu);
    QCOMPARE(answerer.seen()[1].icon, QMessageBox::Critical);
}

QTEST_MAIN(TestMesaj)
#include "test_mesaj.moc"
