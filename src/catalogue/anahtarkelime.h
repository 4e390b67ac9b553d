#pragma once
// The keyword of a promotional picture (announcements, opening advertisements): what a
// double click on it does.

#include <QString>

class AnaPencere;

inline const QString kKampanyaAnahtari = QStringLiteral("#KAMPANYA#");
inline const QString kYeniAnahtari = QStringLiteral("#YENİ#");

// Blank: nothing. "#KAMPANYA#" opens the campaign tab, "#YENİ#" the new-stock tab (exact,
// case-sensitive); any other text is searched as typed, blanks included.
void AnahtarKelimeUygula(AnaPencere& ana, const QString& arama);
