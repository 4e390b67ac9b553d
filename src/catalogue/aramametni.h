#pragma once
// The stock search box's text rules.

#include <QChar>
#include <QString>

// A typed Turkish letter becomes its plain Latin letter (ğ→g, ü→u, ş→s, ö→o, ç→c, and their
// capitals; İ→I and the dotless ı→I); every other character passes unchanged.
QChar TurkceHarfKatla(QChar c);
// What the search box holds as a typed character: folded, then in capitals.
QChar AramaKutusuHarfi(QChar c);
// The text sent to the server: blanks and control characters (below code 33) removed at both ends.
QString AramaMetniTemizle(const QString& s);
