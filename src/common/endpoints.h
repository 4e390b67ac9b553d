#pragma once
// The program-wide server and web addresses, set once by the start sequence and read by every
// screen afterwards.

#include "platform/os/webtrust.h"

#include <QString>

class QUrl;

// The application server's host name.
extern QString sunucuadi;
// "http://" (or "https://") + the web host + "/": the distributor's pages.
extern QString siteadresi;
// siteadresi + "resimgoster.ashx?id=": a product picture is this followed by the stock number.
extern QString resimadresi;

// Sets the three from the deployment data.
void AdresleriAyarla();

// The trust an https address gets: the distributor's own (its web host, its site and the
// update host, checked against the deployment's CA file or pinned fingerprint), the system's
// CAs for any other host.
WebTrust AdresGuveni(const QUrl& adres);
