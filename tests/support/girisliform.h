#pragma once
// A main window logged in as one of the fixture's users, for the tests of the screens.
// Header only: the tests that use it link the application library.

#include "app/anaform.h"
#include "app/girisform.h"
#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "testortami.h"

#include <memory>

// Puts what the login dialog puts into a connection's parameters: this computer's identity and
// the typed name and password (every fixture user has the demo password).
inline void GirisBilgileriniYaz(Connection& c, const QString& kullanici) {
    c.params()[QLatin1String(Connection::kIdentity)] = BilgisayarIdAl();
    c.params()[QLatin1String(Connection::kAuthUser)] = kullanici;
    c.params()[QLatin1String(Connection::kAuthPassword)] = QStringLiteral("1234");
}

// Binds this computer to `kullanici`, logs in with the server's record and applies the layout
// by user type. nullptr when the login failed.
inline std::unique_ptr<TForm1> GirisliAnaPencere(TestOrtami& ortam, const QString& kullanici) {
    ortam.kimligiBagla(kullanici);
    auto f = std::make_unique<TForm1>();
    AdresleriAyarla();
    f->bagc().params()[QLatin1String(Connection::kHostName)] = sunucuadi;
    f->bagc().params()[QLatin1String(Connection::kPort)] = QString::number(deployment().serverPort);
    GirisBilgileriniYaz(f->bagc(), kullanici);
    if (!OturumAc(f->bagc(), f->sbilgi(), BilgisayarIdAl())) return nullptr;
    f->KullaniciTipiDuzeni();
    return f;
}
