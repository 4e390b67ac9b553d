/*
 * Implements positional field access and copying for the three baglantiu record classes. Each
 * class has a constexpr descriptor table in an anonymous namespace, which keeps the table name
 * local to this file, and the table gives each field's JSON name and kind. fields() exposes that
 * table, and fieldValue and setFieldValue switch on the same index. Kopya builds a default object
 * and lets Kopyala overwrite every member, so a copy does not depend on the class defaults.
 */
#include "baglantiu.h"

namespace {
// Entry i names the member that case i of fieldValue and setFieldValue handles; for example index
// 12 is FVarmi, a Boolean read with toBool. A new field needs a table entry, both switch cases and
// a Kopyala line, all at the same position.
constexpr RecordField kTSonucBilgisiFields[] = {
    {"FBILGISAYARID", FieldKind::String},  {"FSaticiMail", FieldKind::String},
    {"FSirano", FieldKind::Int32},         {"FCariAdi", FieldKind::String},
    {"FSIFRE", FieldKind::String},         {"FSaticiNo", FieldKind::Int32},
    {"FCARINO", FieldKind::Int32},         {"FAKTIF", FieldKind::Int32},
    {"FKullanicimail", FieldKind::String}, {"FADI", FieldKind::String},
    {"FSaticiTelefon", FieldKind::String}, {"Fcarikod", FieldKind::String},
    {"FVarmi", FieldKind::Boolean},        {"FSaticiAdi", FieldKind::String},
    {"FBilgiSayarAdi", FieldKind::String}, {"FDisip", FieldKind::String},
    {"FIcip", FieldKind::String},          {"FBilgisayarKullanici", FieldKind::String},
    {"FMusteriTipi", FieldKind::Int32},    {"FVersion", FieldKind::Int32},
};
} // namespace

// The span covers a static table, so it stays valid after the call and is the same for every
// object.
std::span<const RecordField> TSonucBilgisi::fields() const {
    return kTSonucBilgisiFields;
}

// Each case converts its QString, qint32 or bool member to a QVariant implicitly. An index outside
// the table falls past the switch and returns an invalid QVariant.
QVariant TSonucBilgisi::fieldValue(int i) const {
    switch (i) {
    case 0:
        return FBILGISAYARID;
    case 1:
        return FSaticiMail;
    case 2:
        return FSirano;
    case 3:
        return FCariAdi;
    case 4:
        return FSIFRE;
    case 5:
        return FSaticiNo;
    case 6:
        return FCARINO;
    case 7:
        return FAKTIF;
    case 8:
        return FKullanicimail;
    case 9:
        return FADI;
    case 10:
        return FSaticiTelefon;
    case 11:
        return Fcarikod;
    case 12:
        return FVarmi;
    case 13:
        return FSaticiAdi;
    case 14:
        return FBilgiSayarAdi;
    case 15:
        return FDisip;
    case 16:
        return FIcip;
    case 17:
        return FBilgisayarKullanici;
    case 18:
        return FMusteriTipi;
    case 19:
        return FVersion;
    }
    return {};
}

// Conversions follow QVariant rules: for an Int32 field the string "12" stores 12, while "abc"
// stores 0. No error is raised, and an unknown index changes nothing.
void TSonucBilgisi::setFieldValue(int i, const QVariant& v) {
    switch (i) {
    case 0:
        FBILGISAYARID = v.toString();
        break;
    case 1:
        FSaticiMail = v.toString();
        break;
    case 2:
        FSirano = v.toInt();
        break;
    case 3:
        FCariAdi = v.toString();
        break;
    case 4:
        FSIFRE = v.toString();
        break;
    case 5:
        FSaticiNo = v.toInt();
        break;
    case 6:
        FCARINO = v.toInt();
        break;
    case 7:
        FAKTIF = v.toInt();
        break;
    case 8:
        FKullanicimail = v.toString();
        break;
    case 9:
        FADI = v.toString();
        break;
    case 10:
        FSaticiTelefon = v.toString();
        break;
    case 11:
        Fcarikod = v.toString();
        break;
    case 12:
        FVarmi = v.toBool();
        break;
    case 13:
        FSaticiAdi = v.toString();
        break;
    case 14:
        FBilgiSayarAdi = v.toString();
        break;
    case 15:
        FDisip = v.toString();
        break;
    case 16:
        FIcip = v.toString();
        break;
    case 17:
        FBilgisayarKullanici = v.toString();
        break;
    case 18:
        FMusteriTipi = v.toInt();
        break;
    case 19:
        FVersion = v.toInt();
        break;
    }
}

// Assigns all 20 members one by one, and self-assignment leaves them unchanged. A member left out
// here would keep its default in every copy made by Kopya.
void TSonucBilgisi::Kopyala(const TSonucBilgisi& source) {
    FBILGISAYARID = source.FBILGISAYARID;
    FSaticiMail = source.FSaticiMail;
    FSirano = source.FSirano;
    FCariAdi = source.FCariAdi;
    FSIFRE = source.FSIFRE;
    FSaticiNo = source.FSaticiNo;
    FCARINO = source.FCARINO;
    FAKTIF = source.FAKTIF;
    FKullanicimail = source.FKullanicimail;
    FADI = source.FADI;
    FSaticiTelefon = source.FSaticiTelefon;
    Fcarikod = source.Fcarikod;
    FVarmi = source.FVarmi;
    FSaticiAdi = source.FSaticiAdi;
    FBilgiSayarAdi = source.FBilgiSayarAdi;
    FDisip = source.FDisip;
    FIcip = source.FIcip;
    FBilgisayarKullanici = source.FBilgisayarKullanici;
    FMusteriTipi = source.FMusteriTipi;
    FVersion = source.FVersion;
}

// Copies into a default-constructed object, so FMusteriTipi and FVersion take the source's values
// rather than their default 1.
std::unique_ptr<TSonucBilgisi> TSonucBilgisi::Kopya() const {
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(*this);
    return copy;
}

namespace {
// Eight String fields in member order; for example index 3 is FKargo.
constexpr RecordField kTSiparisDipAyrintiFields[] = {
    {"FSizinMesaj", FieldKind::String}, {"FDurumu", FieldKind::String},
    {"FVeren", FieldKind::String},      {"FKargo", FieldKind::String},
    {"FBizimMesaj", FieldKind::String}, {"FTeslimCinsi", FieldKind::String},
    {"FKargoCinsi", FieldKind::String}, {"FSaticiNotu", FieldKind::String},
};
} // namespace

std::span<const RecordField> TSiparisDipAyrinti::fields() const {
    return kTSiparisDipAyrintiFields;
}

// An index outside 0..7 returns an invalid QVariant.
QVariant TSiparisDipAyrinti::fieldValue(int i) const {
    switch (i) {
    case 0:
        return FSizinMesaj;
    case 1:
        return FDurumu;
    case 2:
        return FVeren;
    case 3:
        return FKargo;
    case 4:
        return FBizimMesaj;
    case 5:
        return FTeslimCinsi;
    case 6:
        return FKargoCinsi;
    case 7:
        return FSaticiNotu;
    }
    return {};
}

// Every case uses toString, so numeric input is accepted too; an int 5 becomes "5".
void TSiparisDipAyrinti::setFieldValue(int i, const QVariant& v) {
    switch (i) {
    case 0:
        FSizinMesaj = v.toString();
        break;
    case 1:
        FDurumu = v.toString();
        break;
    case 2:
        FVeren = v.toString();
        break;
    case 3:
        FKargo = v.toString();
        break;
    case 4:
        FBizimMesaj = v.toString();
        break;
    case 5:
        FTeslimCinsi = v.toString();
        break;
    case 6:
        FKargoCinsi = v.toString();
        break;
    case 7:
        FSaticiNotu = v.toString();
        break;
    }
}

// Copies all eight strings. QString assignment shares the character data until either side changes
// it.
void TSiparisDipAyrinti::Kopyala(const TSiparisDipAyrinti& source) {
    FSizinMesaj = source.FSizinMesaj;
    FDurumu = source.FDurumu;
    FVeren = source.FVeren;
    FKargo = source.FKargo;
    FBizimMesaj = source.FBizimMesaj;
    FTeslimCinsi = source.FTeslimCinsi;
    FKargoCinsi = source.FKargoCinsi;
    FSaticiNotu = source.FSaticiNotu;
}

std::unique_ptr<TSiparisDipAyrinti> TSiparisDipAyrinti::Kopya() const {
    auto copy = std::make_unique<TSiparisDipAyrinti>();
    copy->Kopyala(*this);
    return copy;
}

namespace {
// Six Int32 counters in member order, all read with toInt.
constexpr RecordField kTTusSonuclariFields[] = {
    {"FAlindi", FieldKind::Int32},
    {"FOnaylandi", FieldKind::Int32},
    {"FParcaliHazirlandi", FieldKind::Int32},
    {"FSevkEdildi", FieldKind::Int32},
    {"FHazirlandi", FieldKind::Int32},
    {"FGoruldu", FieldKind::Int32},
};
} // namespace

std::span<const RecordField> TTusSonuclari::fields() const {
    return kTTusSonuclariFields;
}

QVariant TTusSonuclari::fieldValue(int i) const {
    switch (i) {
    case 0:
        return FAlindi;
    case 1:
        return FOnaylandi;
    case 2:
        return FParcaliHazirlandi;
    case 3:
        return FSevkEdildi;
    case 4:
        return FHazirlandi;
    case 5:
        return FGoruldu;
    }
    return {};
}

// Non-numeric values store 0 without error, and an index outside 0..5 changes nothing.
void TTusSonuclari::setFieldValue(int i, const QVariant& v) {
    switch (i) {
    case 0:
        FAlindi = v.toInt();
        break;
    case 1:
        FOnaylandi = v.toInt();
        break;
    case 2:
        FParcaliHazirlandi = v.toInt();
        break;
    case 3:
        FSevkEdildi = v.toInt();
        break;
    case 4:
        FHazirlandi = v.toInt();
        break;
    case 5:
        FGoruldu = v.toInt();
        break;
    }
}

// Copies all six counters.
void TTusSonuclari::Kopyala(const TTusSonuclari& source) {
    FAlindi = source.FAlindi;
    FOnaylandi = source.FOnaylandi;
    FParcaliHazirlandi = source.FParcaliHazirlandi;
    FSevkEdildi = source.FSevkEdildi;
    FHazirlandi = source.FHazirlandi;
    FGoruldu = source.FGoruldu;
}

// Follows the same pattern as TSonucBilgisi::Kopya, so every counter comes from the source.
std::unique_ptr<TTusSonuclari> TTusSonuclari::Kopya() const {
    auto copy = std::make_unique<TTusSonuclari>();
    copy->Kopyala(*this);
    return copy;
}
