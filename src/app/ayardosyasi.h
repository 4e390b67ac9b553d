#pragma once
// The remember-me file "ayar.ini": one section [kullanici] with the keys isim, sifre and
// hatırla, written as earlier installations wrote it (the key with its dotless ı, the flag as
// 1 or 0), so that their files are read and theirs can read ours.

#include <QString>

struct BeniHatirla {
    bool dosyaVar = false;
    QString isim;
    QString sifre;
    bool hatirla = true; // read with default true
};

BeniHatirla AyarOku(const QString& yol);
// Writes through a temporary file, readable by its owner only. False when it cannot be written.
bool AyarYaz(const QString& yol, const QString& isim, const QString& sifre, bool hatirla);
