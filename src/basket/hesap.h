#pragma once
// Line pricing and basket totals: plain functions, so they are tested without a window.

#include <array>

class Dataset;
class QString;

// The discount cascade of one line.
struct IndirimSonucu {
    long double indirim = 0; // gross - net, not rounded
    long double net = 0;     // rounded to two decimals
    long double netBirim = 0;
};
// Each rate above 0, in the order 1..4, takes its percentage of what the previous ones left;
// a zero or negative rate is skipped.
IndirimSonucu IndirimHesapla(long double brut, const std::array<double, 4>& oranlar, long long adet);

// The rate caption and the discount amount show only when the rates add up to more than 1.
bool IndirimVarmi(const std::array<double, 4>& oranlar);

// What the add-to-basket dialog shows for a price, a quantity text, four rates and a VAT rate.
struct SatirOnizleme {
    double indirimTutari = 0; // indtutar
    double kdvDahilBirim = 0; // kdvdahiltutar
    double genelTutar = 0;    // geneltutar
    double net = 0;           // the line's net amount, as the server stores it
    double netBirim = 0;      // the net unit price
};
// The quantity text is read as a whole number; a text that is not one counts as 1.
SatirOnizleme Hesapla(double birimFiyat, const QString& adetMetni, const std::array<double, 4>& oranlar,
                      double kdvOran);
long long AdetOku(const QString& adetMetni);

// The largest quantity the server takes for one line.
inline constexpr int kEnCokMiktar = 10000;
// What the dialog says of a quantity the server would refuse (okundu false: not a number; else
// 0 or less, or above kEnCokMiktar); empty for one it takes.
QString MiktarUyarisi(double miktar, bool okundu);

// The totals under the basket, over the lines whose SEC is 1.
struct SepetToplamlari {
    double toplam = 0, indirim = 0, vergi = 0, net = 0, genel = 0;
};
SepetToplamlari SepetToplamlariHesapla(Dataset& sepet);
