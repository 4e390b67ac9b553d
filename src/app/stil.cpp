#include "stil.h"

#include "common/utils.h"
#include "server/async.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

// The style sheet lives in a static library's resources, which must be registered by hand.
static void kaynaklariYukle() {
    Q_INIT_RESOURCE(resources);
}

bool StilUygula(QApplication& app) {
    kaynaklariYukle();
    QFile f(QStringLiteral(":/style/allports-red.qss"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    app.setStyleSheet(QString::fromUtf8(f.readAll()));
    return true;
}

bool TurkceCevirileriYukle(QApplication& app) {
    // Without regional settings of its own (the "C" locale of a bare system) the program
    // follows its Turkish screens: dates 12.12.2026, numbers 1.234,50.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Qt's own texts (standard buttons, file dialogs, edit-box menus) in Turkish, from the
    // translations installed with Qt. The application object owns the translator.
    auto* ceviri = new QTranslator(&app);
    if (!ceviri->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete ceviri;
        return false;
    }
    return QCoreApplication::installTranslator(ceviri);
}

void UygulamayiHazirla(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Kolvera B2B"));
    TurkceCevirileriYukle(app);
    QApplication::setOrganizationName(QStringLiteral("Kolvera"));
    // Tahoma where it is installed, else the closest: DejaVu Sans at the same pixel size.
    QFont f(QStringLiteral("Tahoma"));
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(13);
    f.setBold(true);
    app.setFont(f);
    StilUygula(app);
    // Errors no screen caught are shown with their own message.
    setDefaultErrorDisplay([](std::exception_ptr e) {
        DuzMesajKutusu(QMessageBox::Critical, QApplication::applicationName(), errorMessage(e),
                       QApplication::activeWindow());
    });
}
