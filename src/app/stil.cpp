#include "stil.h"

#include "common/utils.h"
#include "server/async.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QMessageBox>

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

void UygulamayiHazirla(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Kolvera B2B"));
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
