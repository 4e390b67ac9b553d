#pragma once
// The program-wide server and web addresses, set once by the start sequence and read by every
// screen afterwards.

#include <QString>

// The application server's host name.
extern QString sunucuadi;
// "http://" + the web host + "/": the distributor's pages.
extern QString siteadresi;
// siteadresi + "resimgoster.ashx?id=": a product picture is this followed by the stock number.
extern QString resimadresi;

// Sets the three from the deployment data.
void AdresleriAyarla();
