// Kolvera B2B: the program entry.
#include "anaform.h"
#include "stil.h"

#include "platform/widgets/webview.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The embedded browser's settings must be in place before the application object exists.
    WebView::prepareEngine();
    QApplication app(argc, argv);
    UygulamayiHazirla(app);
    TForm1 form;
    if (!form.FormCreate()) return 0;
    form.showMaximized();
    return app.exec();
}
