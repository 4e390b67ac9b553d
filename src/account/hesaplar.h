#pragma once
// The account screens' arithmetic and rules, as plain functions so that they are tested
// without a window: order totals, the statement's running balance, the document kind of a
// statement row and writing a receipt stream to a file.

#include <QString>

class Dataset;
class QIODevice;

// The totals of an order's detail window. Every line counts; the tax is 20 % of the net.
struct SiparisToplamlari {
    double toplam = 0, indirim = 0, net = 0, vergi = 0, genel = 0;
};
SiparisToplamlari SiparisToplamlariHesapla(Dataset& sepet);

// Running balance into BAKIYE and its mark into D ("B" debit, "A" credit, one blank at zero),
// row by row in the dataset's order. An empty or unreadable BORC or ALACAK counts as 0.
void EkstreBakiyeYaz(Dataset& ekstre);

// The detail a statement row opens: 1 collection ("Tediye" or "Tahsilat", whole text),
// 2 invoice ("Fatura" anywhere, case-sensitive), 0 nothing.
int EvrakTuruBul(const QString& turadi);

// The order footer's note memo: the receiver's note, then, when the seller's note holds more
// than blanks, a line of 22 hyphens, "Satıcı Notu:" and the seller's note as received.
QString AlaninNotuMetni(const QString& bizimMesaj, const QString& saticiNotu);

// Copies `akis` in blocks of 1024 bytes (stopping after the first short read) and writes the
// bytes to `yol` only when they add up to `boy`; the file appears whole or not at all.
// Answers whether it was written.
bool AkisiDosyayaYaz(QIODevice& akis, qint64 boy, const QString& yol);
