/*
 * Defines four flat record types whose columns can be read and written by position. Each type has
 * a static table of column names and kinds, a getter and a setter that switch on the same index,
 * and a member-wise copy. The index is the only link between the table and the switches: entry N
 * in the table describes the field that case N returns and assigns. Callers usually walk fields()
 * and pass each position to fieldValue or setFieldValue, so a table entry added or reordered
 * without a matching case quietly maps a name to the wrong field.
 */
#include "mobilstokunit.h"

namespace {
constexpr RecordField kTMobilStokFields[] = {
    {"FStokNo", FieldKind::Int32},
    {"FResimVar", FieldKind::Int32},
    {"FResim", FieldKind::String},
    {"FYeni", FieldKind::Int32},
    {"FDepartman", FieldKind::String},
    {"FVerilenSiparis", FieldKind::Double},
    {"FAltGrup", FieldKind::String},
    {"FDurum", FieldKind::Int32},
    {"FRenk", FieldKind::String},
    {"FBirim", FieldKind::String},
    {"FKDV", FieldKind::Double},
    {"FAlinanSiparis", FieldKind::Double},
    {"FIsk2", FieldKind::Double},
    {"FAnaGrup", FieldKind::String},
    {"FKod", FieldKind::String},
    {"FIsk3", FieldKind::Double},
    {"FListeFiyati", FieldKind::Double},
    {"FBeden", FieldKind::String},
    {"FNetFiyat", FieldKind::Double},
    {"FIsk1", FieldKind::Double},
    {"FKDVliFiyat", FieldKind::Double},
    {"FIsk4", FieldKind::Double},
    {"FOzelKod", FieldKind::String},
    {"FKampnayali", FieldKind::Int32},
    {"FBarkod", FieldKind::String},
    {"FIndirimOran", FieldKind::Double},
    {"FKalan", FieldKind::Double},
    {"FUreticiKod", FieldKind::String},
    {"FKampanyaliFiyat", FieldKind::Double},
    {"FOemNo", FieldKind::String},
    {"FBarkodNo", FieldKind::Int32},
    {"FPKod", FieldKind::String},
    {"FDpKod", FieldKind::String},
    {"FAdi", FieldKind::String},
    {"FFiyat", FieldKind::Double},
};
} // namespace

// Returns a view of the static constexpr table. The array has static storage duration, so the span
// stays valid for the whole program and can be kept or passed around without copying. Its size(),
// here 35, is the bound a caller should use when iterating positions.
std::span<const RecordField> TMobilStok::fields() const {
    return kTMobilStokFields;
}

// Wraps the member at position i in a QVariant, following the order of kTMobilStokFields. The
// switch has no default label. Any index outside 0..34, including a negative one, falls through to
// the empty return below.
QVariant TMobilStok::fieldValue(int i) const {
    switch (i) {
    case 0:
        return FStokNo;
    case 1:
        return FResimVar;
    case 2:
        return FResim;
    case 3:
        return FYeni;
    case 4:
        return FDepartman;
    case 5:
        return FVerilenSiparis;
    case 6:
        return FAltGrup;
    case 7:
        return FDurum;
    case 8:
        return FRenk;
    case 9:
        return FBirim;
    case 10:
        return FKDV;
    case 11:
        return FAlinanSiparis;
    case 12:
        return FIsk2;
    case 13:
        return FAnaGrup;
    case 14:
        return FKod;
    case 15:
        return FIsk3;
    case 16:
        return FListeFiyati;
    case 17:
        return FBeden;
    case 18:
        return FNetFiyat;
    case 19:
        return FIsk1;
    case 20:
        return FKDVliFiyat;
    case 21:
        return FIsk4;
    case 22:
        return FOzelKod;
    case 23:
        return FKampnayali;
    case 24:
        return FBarkod;
    case 25:
        return FIndirimOran;
    case 26:
        return FKalan;
    case 27:
        return FUreticiKod;
    case 28:
        return FKampanyaliFiyat;
    case 29:
        return FOemNo;
    case 30:
        return FBarkodNo;
    case 31:
        return FPKod;
    case 32:
        return FDpKod;
    case 33:
        return FAdi;
    case 34:
        return FFiyat;
    }
    // Reached only for an index with no case. A default-constructed QVariant is invalid, so
    // isValid() lets a caller tell an unknown position from a real field whose value is zero.
    return {};
}

void TMobilStok::setFieldValue(int i, const QVariant& v) {
    switch (i) {
    case 0:
        FStokNo = v.toInt();
        break;
    case 1:
        FResimVar = v.toInt();
        break;
    case 2:
        FResim = v.toString();
        break;
    case 3:
        FYeni = v.toInt();
        break;
    case 4:
        FDepartman = v.toString();
        break;
    case 5:
        FVerilenSiparis = v.toDouble();
        break;
    case 6:
        FAltGrup = v.toString();
        break;
    case 7:
        FDurum = v.toInt();
        break;
    case 8:
        FRenk = v.toString();
        break;
    case 9:
        FBirim = v.toString();
        break;
    case 10:
        FKDV = v.toDouble();
        break;
    case 11:
        FAlinanSiparis = v.toDouble();
        break;
    case 12:
        FIsk2 = v.toDouble();
        break;
    case 13:
        FAnaGrup = v.toString();
        break;
    case 14:
        FKod = v.toString();
        break;
    case 15:
        FIsk3 = v.toDouble();
        break;
    case 16:
        FListeFiyati = v.toDouble();
        break;
    case 17:
        FBeden = v.toString();
        break;
    case 18:
        FNetFiyat = v.toDouble();
        break;
    case 19:
        FIsk1 = v.toDouble();
        break;
    case 20:
        FKDVliFiyat = v.toDouble();
        break;
    case 21:
        FIsk4 = v.toDouble();
        break;
    case 22:
        FOzelKod = v.toString();
        break;
    case 23:
        FKampnayali = v.toInt();
        break;
    case 24:
        FBarkod = v.toString();
        break;
    case 25:
        FIndirimOran = v.toDouble();
        break;
    case 26:
        FKalan = v.toDouble();
        break;
    case 27:
        FUreticiKod = v.toString();
        break;
    case 28:
        FKampanyaliFiyat = v.toDouble();
        break;
    case 29:
        FOemNo = v.toString();
        break;
    case 30:
        FBarkodNo = v.toInt();
        break;
    case 31:
        FPKod = v.toString();
        break;
    case 32:
        FDpKod = v.toString();
        break;
    case 33:
        FAdi = v.toString();
        break;
    case 34:
        FFiyat = v.toDouble();
        break;
    }
}

// Overwrites every one of the 35 members with the value from source, in table order. Nothing is
// reset first, and no member is skipped. The result is a full duplicate of source's columns.
// Passing *this is harmless, because each assignment then writes a member onto itself.
void TMobilStok::Kopyala(const TMobilStok& source) {
    FStokNo = source.FStokNo;
    FResimVar = source.FResimVar;
    FResim = source.FResim;
    FYeni = source.FYeni;
    FDepartman = source.FDepartman;
    FVerilenSiparis = source.FVerilenSiparis;
    FAltGrup = source.FAltGrup;
    FDurum = source.FDurum;
    FRenk = source.FRenk;
    FBirim = source.FBirim;
    FKDV = source.FKDV;
    FAlinanSiparis = source.FAlinanSiparis;
    FIsk2 = source.FIsk2;
    FAnaGrup = source.FAnaGrup;
    FKod = source.FKod;
    FIsk3 = source.FIsk3;
    FListeFiyati = source.FListeFiyati;
    FBeden = source.FBeden;
    FNetFiyat = source.FNetFiyat;
    FIsk1 = source.FIsk1;
    FKDVliFiyat = source.FKDVliFiyat;
    FIsk4 = source.FIsk4;
    FOzelKod = source.FOzelKod;
    FKampnayali = source.FKampnayali;
    FBarkod = source.FBarkod;
    FIndirimOran = source.FIndirimOran;
    FKalan = source.FKalan;
    FUreticiKod = source.FUreticiKod;
    FKampanyaliFiyat = source.FKampanyaliFiyat;
    FOemNo = source.FOemNo;
    FBarkodNo = source.FBarkodNo;
    FPKod = source.FPKod;
    FDpKod = source.FDpKod;
    FAdi = source.FAdi;
    FFiyat = source.FFiyat;
}

// Returns an independent duplicate that the caller owns through the unique_ptr. The object is
// default-constructed first and then filled by Kopyala, so any member Kopyala did not assign would
// keep its default value rather than this object's value.
std::unique_ptr<TMobilStok> TMobilStok::Kopya() const {
    auto copy = std::make_unique<TMobilStok>();
    copy->Kopyala(*this);
    return copy;
}

namespace {
// Column table for TMobilSepet with 53 entries (positions 0 to 52). The same index contract
// applies: entry 2 is {"FTARIH", Date}, and case 2 in both switches handles FTARIH. Several names
// also appear in the TMobilStok table, such as FStokNo, FDurum and FBarkod. Their positions differ
// between the two types, so a position cannot be reused across types; only the name is shared.
constexpr RecordField kTMobilSepetFields[] = {
    {"FKARGOID", FieldKind::Int32},
    {"FStokNo", FieldKind::Int32},
    {"FTARIH", FieldKind::Date},
    {"FSIRANO", FieldKind::Int32},
    {"FCARIADI", FieldKind::String},
    {"FVERILISTARIHI", FieldKind::Date},
    {"FDurum", FieldKind::Int32},
    {"FMIKTAR", FieldKind::Double},
    {"FVERENIDNO", FieldKind::Int32},
    {"FNETTUTAR", FieldKind::Double},
    {"FKDVLITUTAR", FieldKind::Double},
    {"FKDV", FieldKind::Double},
    {"FAKTAR", FieldKind::Int32},
    {"FSAAT", FieldKind::String},
    {"FVERGITUTARI", FieldKind::Double},
    {"FPKod", FieldKind::String},
    {"FMODEL", FieldKind::String},
    {"FINDIRIMTUTAR", FieldKind::Double},
    {"FSTOK_STOKNO", FieldKind::Int32},
    {"FBIRIMFIYAT", FieldKind::Double},
    {"FSEC", FieldKind::Int32},
    {"FOEM2", FieldKind::String},
    {"FOEM3", FieldKind::String},
    {"FAnaGrup", FieldKind::String},
    {"FMARKA", FieldKind::String},
    {"FVEREN", FieldKind::String},
    {"FSTOKADI", FieldKind::String},
    {"FOEM1", FieldKind::String},
    {"FCARINO", FieldKind::Int32},
    {"FVERENSIRANO", FieldKind::Int32},
    {"FACIKLAMA", FieldKind::Int32},
    {"FINDIRIMORANI2", FieldKind::Double},
    {"FOEM4", FieldKind::String},
    {"FKUR", FieldKind::String},
    {"FINDIRIMORANI3", FieldKind::Double},
    {"FSIPARISNO", FieldKind::Int32},
    {"FIDNO", FieldKind::Double},
    {"FOzelKod", FieldKind::String},
    {"FDpKod", FieldKind::String},
    {"FKURTL", FieldKind::Double},
    {"FINDIRIMORANI1", FieldKind::Double},
    {"FDIGERADI", FieldKind::String},
    {"FBarkod", FieldKind::String},
    {"FTUTAR", FieldKind::Double},
    {"FURETICIKODU", FieldKind::String},
    {"FKalan", FieldKind::Double},
    {"FFINISHKOD", FieldKind::String},
    {"FCARIKOD", FieldKind::String},
    {"FNETBIRIMFIYAT", FieldKind::Double},
    {"FOemNo", FieldKind::String},
    {"FTESLIMID", FieldKind::Int32},
    {"FResimVar", FieldKind::Int32},
    {"FResim", FieldKind::String},
};
} // namespace

// Returns a span over the 53-entry static table. Its lifetime is that of the program, so the view
// can be held after the call.
std::span<const RecordField> TMobilSepet::fields() const {
    return kTMobilSepetFields;
}

QVariant TMobilSepet::fieldValue(int i) const {
    switch (i) {
    case 0:
        return FKARGOID;
    case 1:
        return FStokNo;
    case 2:
        return FTARIH;
    case 3:
        return FSIRANO;
    case 4:
        return FCARIADI;
    case 5:
        return FVERILISTARIHI;
    case 6:
        return FDurum;
    case 7:
        return FMIKTAR;
    case 8:
        return FVERENIDNO;
    case 9:
        return FNETTUTAR;
    case 10:
        return FKDVLITUTAR;
    case 11:
        return FKDV;
    case 12:
        return FAKTAR;
    case 13:
        return FSAAT;
    case 14:
        return FVERGITUTARI;
    case 15:
        return FPKod;
    case 16:
        return FMODEL;
    case 17:
        return FINDIRIMTUTAR;
    case 18:
        return FSTOK_STOKNO;
    case 19:
        return FBIRIMFIYAT;
    case 20:
        return FSEC;
    case 21:
        return FOEM2;
    case 22:
        return FOEM3;
    case 23:
        return FAnaGrup;
    case 24:
        return FMARKA;
    case 25:
        return FVEREN;
    case 26:
        return FSTOKADI;
    case 27:
        return FOEM1;
    case 28:
        return FCARINO;
    case 29:
        return FVERENSIRANO;
    case 30:
        return FACIKLAMA;
    case 31:
        return FINDIRIMORANI2;
    case 32:
        return FOEM4;
    case 33:
        return FKUR;
    case 34:
        return FINDIRIMORANI3;
    case 35:
        return FSIPARISNO;
    case 36:
        return FIDNO;
    case 37:
        return FOzelKod;
    case 38:
        return FDpKod;
    case 39:
        return FKURTL;
    case 40:
        return FINDIRIMORANI1;
    case 41:
        return FDIGERADI;
    case 42:
        return FBarkod;
    case 43:
        return FTUTAR;
    case 44:
        return FURETICIKODU;
    case 45:
        return FKalan;
    case 46:
        return FFINISHKOD;
    case 47:
        return FCARIKOD;
    case 48:
        return FNETBIRIMFIYAT;
    case 49:
        return FOemNo;
    case 50:
        return FTESLIMID;
    case 51:
        return FResimVar;
    case 52:
        return FResim;
    }
    // An invalid QVariant here means the index had no matching case.
    return {};
}

void TMobilSepet::setFieldValue(int i, const QVariant& v) {
    switch (i) {
    case 0:
        FKARGOID = v.toInt();
        break;
    case 1:
        FStokNo = v.toInt();
        break;
    case 2:
        FTARIH = v.toDouble();
        break;
    case 3:
        FSIRANO = v.toInt();
        break;
    case 4:
        FCARIADI = v.toString();
        break;
    case 5:
        FVERILISTARIHI = v.toDouble();
        break;
    case 6:
        FDurum = v.toInt();
        break;
    case 7:
        FMIKTAR = v.toDouble();
        break;
    case 8:
        FVERENIDNO = v.toInt();
        break;
    case 9:
        FNETTUTAR = v.toDouble();
        break;
    case 10:
        FKDVLITUTAR = v.toDouble();
        break;
    case 11:
        FKDV = v.toDouble();
        break;
    case 12:
        FAKTAR = v.toInt();
        break;
    case 13:
        FSAAT = v.toString();
        break;
    case 14:
        FVERGITUTARI = v.toDouble();
        break;
    case 15:
        FPKod = v.toString();
        break;
    case 16:
        FMODEL = v.toString();
        break;
    case 17:
        FINDIRIMTUTAR = v.toDouble();
        break;
    case 18:
        FSTOK_STOKNO = v.toInt();
        break;
    case 19:
        FBIRIMFIYAT = v.toDouble();
        break;
    case 20:
        FSEC = v.toInt();
        break;
    case 21:
        FOEM2 = v.toString();
        break;
    case 22:
        FOEM3 = v.toString();
        break;
    case 23:
        FAnaGrup = v.toString();
        break;
    case 24:
        FMARKA = v.toString();
        break;
    case 25:
        FVEREN = v.toString();
        break;
    case 26:
        FSTOKADI = v.toString();
        break;
    case 27:
        FOEM1 = v.toString();
        break;
    case 28:
        FCARINO = v.toInt();
        break;
    case 29:
        FVERENSIRANO = v.toInt();
        break;
    case 30:
        // FACIKLAMA is listed as Int32 in the table, so it is assigned through toInt. A
        // non-numeric string stored here becomes 0.
        FACIKLAMA = v.toInt();
        break;
    case 31:
        FINDIRIMORANI2 = v.toDouble();
        break;
    case 32:
        FOEM4 = v.toString();
        break;
    case 33:
        FKUR = v.toString();
        break;
    case 34:
        FINDIRIMORANI3 = v.toDouble();
        break;
    case 35:
        FSIPARISNO = v.toInt();
        break;
    case 36:
        FIDNO = v.toDouble();
        break;
    case 37:
        FOzelKod = v.toString();
        break;
    case 38:
        FDpKod = v.toString();
        break;
    case 39:
        FKURTL = v.toDouble();
        break;
    case 40:
        FINDIRIMORANI1 = v.toDouble();
        break;
    case 41:
        FDIGERADI = v.toString();
        break;
    case 42:
        FBarkod = v.toString();
        break;
    case 43:
        FTUTAR = v.toDouble();
        break;
    case 44:
        FURETICIKODU = v.toString();
        break;
    case 45:
        FKalan = v.toDouble();
        break;
    case 46:
        FFINISHKOD = v.toString();
        break;
    case 47:
        FCARIKOD = v.toString();
        break;
    case 48:
        FNETBIRIMFIYAT = v.toDouble();
        break;
    case 49:
        FOemNo = v.toString();
        break;
    case 50:
        FTESLIMID = v.toInt();
        break;
    case 51:
        FResimVar = v.toInt();
        break;
    case 52:
        FResim = v.toString();
        break;
    }
}

// Copies all 53 members from source in table order, overwriting every current value.
// Self-assignment leaves the object unchanged.
void TMobilSepet::Kopyala(const TMobilSepet& source) {
    FKARGOID = source.FKARGOID;
    FStokNo = source.FStokNo;
    FTARIH = source.FTARIH;
    FSIRANO = source.FSIRANO;
    FCARIADI = source.FCARIADI;
    FVERILISTARIHI = source.FVERILISTARIHI;
    FDurum = source.FDurum;
    FMIKTAR = source.FMIKTAR;
    FVERENIDNO = source.FVERENIDNO;
    FNETTUTAR = source.FNETTUTAR;
    FKDVLITUTAR = source.FKDVLITUTAR;
    FKDV = source.FKDV;
    FAKTAR = source.FAKTAR;
    FSAAT = source.FSAAT;
    FVERGITUTARI = source.FVERGITUTARI;
    FPKod = source.FPKod;
    FMODEL = source.FMODEL;
    FINDIRIMTUTAR = source.FINDIRIMTUTAR;
    FSTOK_STOKNO = source.FSTOK_STOKNO;
    FBIRIMFIYAT = source.FBIRIMFIYAT;
    FSEC = source.FSEC;
    FOEM2 = source.FOEM2;
    FOEM3 = source.FOEM3;
    FAnaGrup = source.FAnaGrup;
    FMARKA = source.FMARKA;
    FVEREN = source.FVEREN;
    FSTOKADI = source.FSTOKADI;
    FOEM1 = source.FOEM1;
    FCARINO = source.FCARINO;
    FVERENSIRANO = source.FVERENSIRANO;
    FACIKLAMA = source.FACIKLAMA;
    FINDIRIMORANI2 = source.FINDIRIMORANI2;
    FOEM4 = source.FOEM4;
    FKUR = source.FKUR;
    FINDIRIMORANI3 = source.FINDIRIMORANI3;
    FSIPARISNO = source.FSIPARISNO;
    FIDNO = source.FIDNO;
    FOzelKod = source.FOzelKod;
    FDpKod = source.FDpKod;
    FKURTL = source.FKURTL;
    FINDIRIMORANI1 = source.FINDIRIMORANI1;
    FDIGERADI = source.FDIGERADI;
    FBarkod = source.FBarkod;
    FTUTAR = source.FTUTAR;
    FURETICIKODU = source.FURETICIKODU;
    FKalan = source.FKalan;
    FFINISHKOD = source.FFINISHKOD;
    FCARIKOD = source.FCARIKOD;
    FNETBIRIMFIYAT = source.FNETBIRIMFIYAT;
    FOemNo = source.FOemNo;
    FTESLIMID = source.FTESLIMID;
    FResimVar = source.FResimVar;
    FResim = source.FResim;
}

// Default-constructs a new TMobilSepet, fills it through Kopyala, and hands ownership to the
// caller. Changing the copy afterward does not affect this object.
std::unique_ptr<TMobilSepet> TMobilSepet::Kopya() const {
    auto copy = std::make_unique<TMobilSepet>();
    copy->Kopyala(*this);
    return copy;
}

namespace {
// Column table for TMobilCariBilgisi with 30 entries (positions 0 to 29), laid out two per row.
// Positions run left to right, then down. For example, row three holds position 4, FSATICIADI, and
// position 5, FCARIADI. Every column is a String except FTLBORC, FTLALACAK and FTLBAKIYE (Double)
// and FCARINO (Int32).
constexpr RecordField kTMobilCariBilgisiFields[] = {
    {"FBILGISAYARID", FieldKind::String},  {"FSEHIR", FieldKind::String},
    {"FFAX1", FieldKind::String},          {"FSATICIMAIL", FieldKind::String},
    {"FSATICIADI", FieldKind::String},     {"FCARIADI", FieldKind::String},
    {"FEMAIL", FieldKind::String},         {"FVERGIDAIRESI", FieldKind::String},
    {"FYETKILI", FieldKind::String},       {"FAltGrup", FieldKind::String},
    {"FTEL2", FieldKind::String},          {"FSIFRE", FieldKind::String},
    {"FGSM", FieldKind::String},           {"FTEL1", FieldKind::String},
    {"FADRES2", FieldKind::String},        {"FTLBORC", FieldKind::Double},
    {"FTLALACAK", FieldKind::Double},      {"FADRES1", FieldKind::String},
    {"FULKE", FieldKind::String},          {"FAnaGrup", FieldKind::String},
    {"FCARINO", FieldKind::Int32},         {"FTLBAKIYE", FieldKind::Double},
    {"FVERGINO", FieldKind::String},       {"FMAIL", FieldKind::String},
    {"FOzelKod", FieldKind::String},       {"FKULLANICIADI", FieldKind::String},
    {"FSATICITELEFON", FieldKind::String}, {"FCARIKOD", FieldKind::String},
    {"FFAX2", FieldKind::String},          {"FILCE", FieldKind::String},
};
} // namespace

// Returns a span over the static 30-entry table, valid for the life of the program.
std::span<const RecordField> TMobilCariBilgisi::fields() const {
    return kTMobilCariBilgisiFields;
}

// Returns the member at position i, following the two-per-row order of kTMobilCariBilgisiFields.
// Indices outside 0..29 fall through to an invalid QVariant.
QVariant TMobilCariBilgisi::fieldValue(int i) const {
    switch (i) {
    case 0:
        return FBILGISAYARID;
    case 1:
        return FSEHIR;
    case 2:
        return FFAX1;
    case 3:
        return FSATICIMAIL;
    case 4:
        return FSATICIADI;
    case 5:
        return FCARIADI;
    case 6:
        return FEMAIL;
    case 7:
        return FVERGIDAIRESI;
    case 8:
        return FYETKILI;
    case 9:
        return FAltGrup;
    case 10:
        return FTEL2;
    case 11:
        return FSIFRE;
    case 12:
        return FGSM;
    case 13:
        return FTEL1;
    case 14:
        return FADRES2;
    case 15:
        return FTLBORC;
    case 16:
        return FTLALACAK;
    case 17:
        return FADRES1;
    case 18:
        return FULKE;
    case 19:
        return FAnaGrup;
    case 20:
        return FCARINO;
    case 21:
        return FTLBAKIYE;
    case 22:
        return FVERGINO;
    case 23:
        return FMAIL;
    case 24:
        return FOzelKod;
    case 25:
        return FKULLANICIADI;
    case 26:
        return FSATICITELEFON;
    case 27:
        return FCARIKOD;
    case 28:
        return FFAX2;
    case 29:
        return FILCE;
    }
    return {};
}

void TMobilCariBilgisi::setFieldValue(int i, const QVariant& v) {
    switch (i) {
    case 0:
        FBILGISAYARID = v.toString();
        break;
    case 1:
        FSEHIR = v.toString();
        break;
    case 2:
        FFAX1 = v.toString();
        break;
    case 3:
        FSATICIMAIL = v.toString();
        break;
    case 4:
        FSATICIADI = v.toString();
        break;
    case 5:
        FCARIADI = v.toString();
        break;
    case 6:
        FEMAIL = v.toString();
        break;
    case 7:
        FVERGIDAIRESI = v.toString();
        break;
    case 8:
        FYETKILI = v.toString();
        break;
    case 9:
        FAltGrup = v.toString();
        break;
    case 10:
        FTEL2 = v.toString();
        break;
    case 11:
        FSIFRE = v.toString();
        break;
    case 12:
        FGSM = v.toString();
        break;
    case 13:
        FTEL1 = v.toString();
        break;
    case 14:
        FADRES2 = v.toString();
        break;
    case 15:
        // Positions 15, 16 and 21 are the only Double columns in this type, so they are the only
        // places where a string such as "1250.75" is parsed to a number (1250.75) rather than kept
        // as text.
        FTLBORC = v.toDouble();
        break;
    case 16:
        FTLALACAK = v.toDouble();
        break;
    case 17:
        FADRES1 = v.toString();
        break;
    case 18:
        FULKE = v.toString();
        break;
    case 19:
        FAnaGrup = v.toString();
        break;
    case 20:
        // FCARINO, at position 20, is the only integer column. toInt stores 0 for a value that
        // does not convert.
        FCARINO = v.toInt();
        break;
    case 21:
        FTLBAKIYE = v.toDouble();
        break;
    case 22:
        FVERGINO = v.toString();
        break;
    case 23:
        FMAIL = v.toString();
        break;
    case 24:
        FOzelKod = v.toString();
        break;
    case 25:
        FKULLANICIADI = v.toString();
        break;
    case 26:
        FSATICITELEFON = v.toString();
        break;
    case 27:
        FCARIKOD = v.toString();
        break;
    case 28:
        FFAX2 = v.toString();
        break;
    case 29:
        FILCE = v.toString();
        break;
    }
}

// Overwrites all 30 members with source's values in table order. The object ends up as a full
// duplicate of source, and passing *this changes nothing.
void TMobilCariBilgisi::Kopyala(const TMobilCariBilgisi& source) {
    FBILGISAYARID = source.FBILGISAYARID;
    FSEHIR = source.FSEHIR;
    FFAX1 = source.FFAX1;
    FSATICIMAIL = source.FSATICIMAIL;
    FSATICIADI = source.FSATICIADI;
    FCARIADI = source.FCARIADI;
    FEMAIL = source.FEMAIL;
    FVERGIDAIRESI = source.FVERGIDAIRESI;
    FYETKILI = source.FYETKILI;
    FAltGrup = source.FAltGrup;
    FTEL2 = source.FTEL2;
    FSIFRE = source.FSIFRE;
    FGSM = source.FGSM;
    FTEL1 = source.FTEL1;
    FADRES2 = source.FADRES2;
    FTLBORC = source.FTLBORC;
    FTLALACAK = source.FTLALACAK;
    FADRES1 = source.FADRES1;
    FULKE = source.FULKE;
    FAnaGrup = source.FAnaGrup;
    FCARINO = source.FCARINO;
    FTLBAKIYE = source.FTLBAKIYE;
    FVERGINO = source.FVERGINO;
    FMAIL = source.FMAIL;
    FOzelKod = source.FOzelKod;
    FKULLANICIADI = source.FKULLANICIADI;
    FSATICITELEFON = source.FSATICITELEFON;
    FCARIKOD = source.FCARIKOD;
    FFAX2 = source.FFAX2;
    FILCE = source.FILCE;
}

// Builds a caller-owned duplicate by default-constructing an object and then running Kopyala on
// it.
std::unique_ptr<TMobilCariBilgisi> TMobilCariBilgisi::Kopya() const {
    auto copy = std::make_unique<TMobilCariBilgisi>();
    copy->Kopyala(*this);
    return copy;
}

namespace {
// Column table for TAcilisEkran with 4 entries (positions 0 to 3). As with the larger tables, the
// order here must match the cases in fieldValue and setFieldValue.
constexpr RecordField kTAcilisEkranFields[] = {
    {"FSiraNo", FieldKind::Int32},
    {"FResim", FieldKind::String},
    {"FBaslik", FieldKind::String},
    {"FArama", FieldKind::String},
};
} // namespace

// Returns a span over the static 4-entry table. A caller iterating positions stops at size() 4.
std::span<const RecordField> TAcilisEkran::fields() const {
    return kTAcilisEkranFields;
}

// Returns the member at position i, from 0 to 3. Any other index returns an invalid QVariant.
QVariant TAcilisEkran::fieldValue(int i) const {
    switch (i) {
    case 0:
        return FSiraNo;
    case 1:
        return FResim;
    case 2:
        return FBaslik;
    case 3:
        return FArama;
    }
    return {};
}

// Assigns v to the member at position i. FSiraNo goes through toInt, so a non-numeric value stores
// 0. The three string columns take toString. Indices outside 0..3 leave the object unchanged.
void TAcilisEkran::setFieldValue(int i, const QVariant& v) {
    switch (i) {
    case 0:
        FSiraNo = v.toInt();
        break;
    case 1:
        FResim = v.toString();
        break;
    case 2:
        FBaslik = v.toString();
        break;
    case 3:
        FArama = v.toString();
        break;
    }
}

// Copies all four members from source, replacing the current values.
void TAcilisEkran::Kopyala(const TAcilisEkran& source) {
    FSiraNo = source.FSiraNo;
    FResim = source.FResim;
    FBaslik = source.FBaslik;
    FArama = source.FArama;
}

// Returns a caller-owned duplicate, filled from this object through Kopyala.
std::unique_ptr<TAcilisEkran> TAcilisEkran::Kopya() const {
    auto copy = std::make_unique<TAcilisEkran>();
    copy->Kopyala(*this);
    return copy;
}
