#pragma once
// What the program entry sets up before the main window: titles, fonts, the window style
// with its tab badges, and the default error display.

class QApplication;

// Applies the "Allports Red" style sheet carried in the resources; the default look stays
// when it cannot be loaded. Answers whether it was applied.
bool StilUygula(QApplication& app);
// Installs Qt's Turkish translations (qtbase_tr) for the standard dialogs and buttons, and the
// Turkish locale when the system has no regional settings. Answers whether the translations
// were found and installed.
bool TurkceCevirileriYukle(QApplication& app);
void UygulamayiHazirla(QApplication& app);
