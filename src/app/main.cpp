// Kolvera B2B: the program entry.
#include "anaform.h"
#include "stil.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UygulamayiHazirla(app);
    TForm1 form;
    if (!form.FormCreate()) return 0;
    form.showMaximized();
    return app.exec();
}
