/*
 * Declares the record classes returned by the proxy's mobile stock, mobile basket, mobile customer
 * and opening-screen operations, together with list wrappers for them. The flat classes follow the
 * baglantiu pattern: fields() plus index-based fieldValue and setFieldValue, with Kopyala and
 * Kopya for copies. RecordList<T> stores owned T objects and serializes them under the single JSON
 * field FItems through writeFields and readFields; three subclasses give it a type name.
 * readFields builds each item through RecordObject::fromJsonObject, checks its class and copies it
 * into a fresh T, so T needs a default constructor and Kopyala. TAcilisEkranlariki instead keeps
 * its screens by value in FEkranlar.
 */
#pragma once
// Record classes of the unit "mobilstokunit"; their JSON "type" is "mobilstokunit." + the class name.
// Generated from the field lists; keep the declaration order: it is the order of the JSON fields.

#include "recordobject.h"

#include <memory>
#include <vector>

// Returned by MobilStokNoAra and held as the items of TMobilStoklar. Prices, discount rates and
// quantities are double, while codes and names are QString.
class TMobilStok : public RecordObject {
public:
    const char* unitName() const override { return "mobilstokunit"; }
    const char* className() const override { return "TMobilStok"; }
    std::span<const RecordField> fields() const override;
    QVariant fieldValue(int i) const override;
    void setFieldValue(int i, const QVariant& v) override;

    // Assigns every field of source to this object; source is left untouched.
    void Kopyala(const TMobilStok& source);
    // A new object holding the same fields (a fresh copy for one server call).
    std::unique_ptr<TMobilStok> Kopya() const;

    qint32 StokNo() const { return FStokNo; }
    void SetStokNo(qint32 v) { FStokNo = v; }
    qint32 ResimVar() const { return FResimVar; }
    void SetResimVar(qint32 v) { FResimVar = v; }
    const QString& Resim() const { return FResim; }
    void SetResim(const QString& v) { FResim = v; }
    qint32 Yeni() const { return FYeni; }
    void SetYeni(qint32 v) { FYeni = v; }
    const QString& Departman() const { return FDepartman; }
    void SetDepartman(const QString& v) { FDepartman = v; }
    double VerilenSiparis() const { return FVerilenSiparis; }
    void SetVerilenSiparis(double v) { FVerilenSiparis = v; }
    const QString& AltGrup() const { return FAltGrup; }
    void SetAltGrup(const QString& v) { FAltGrup = v; }
    qint32 Durum() const { return FDurum; }
    void SetDurum(qint32 v) { FDurum = v; }
    const QString& Renk() const { return FRenk; }
    void SetRenk(const QString& v) { FRenk = v; }
    const QString& Birim() const { return FBirim; }
    void SetBirim(const QString& v) { FBirim = v; }
    double KDV() const { return FKDV; }
    void SetKDV(double v) { FKDV = v; }
    double AlinanSiparis() const { return FAlinanSiparis; }
    void SetAlinanSiparis(double v) { FAlinanSiparis = v; }
    double Isk2() const { return FIsk2; }
    void SetIsk2(double v) { FIsk2 = v; }
    const QString& AnaGrup() const { return FAnaGrup; }
    void SetAnaGrup(const QString& v) { FAnaGrup = v; }
    const QString& Kod() const { return FKod; }
    void SetKod(const QString& v) { FKod = v; }
    double Isk3() const { return FIsk3; }
    void SetIsk3(double v) { FIsk3 = v; }
    double ListeFiyati() const { return FListeFiyati; }
    void SetListeFiyati(double v) { FListeFiyati = v; }
    const QString& Beden() const { return FBeden; }
    void SetBeden(const QString& v) { FBeden = v; }
    double NetFiyat() const { return FNetFiyat; }
    void SetNetFiyat(double v) { FNetFiyat = v; }
    double Isk1() const { return FIsk1; }
    void SetIsk1(double v) { FIsk1 = v; }
    double KDVliFiyat() const { return FKDVliFiyat; }
    void SetKDVliFiyat(double v) { FKDVliFiyat = v; }
    double Isk4() const { return FIsk4; }
    void SetIsk4(double v) { FIsk4 = v; }
    const QString& OzelKod() const { return FOzelKod; }
    void SetOzelKod(const QString& v) { FOzelKod = v; }
    qint32 Kampnayali() const { return FKampnayali; }
    void SetKampnayali(qint32 v) { FKampnayali = v; }
    const QString& Barkod() const { return FBarkod; }
    void SetBarkod(const QString& v) { FBarkod = v; }
    double IndirimOran() const { return FIndirimOran; }
    void SetIndirimOran(double v) { FIndirimOran = v; }
    double Kalan() const { return FKalan; }
    void SetKalan(double v) { FKalan = v; }
    const QString& UreticiKod() const { return FUreticiKod; }
    void SetUreticiKod(const QString& v) { FUreticiKod = v; }
    double KampanyaliFiyat() const { return FKampanyaliFiyat; }
    void SetKampanyaliFiyat(double v) { FKampanyaliFiyat = v; }
    const QString& OemNo() const { return FOemNo; }
    void SetOemNo(const QString& v) { FOemNo = v; }
    qint32 BarkodNo() const { return FBarkodNo; }
    void SetBarkodNo(qint32 v) { FBarkodNo = v; }
    const QString& PKod() const { return FPKod; }
    void SetPKod(const QString& v) { FPKod = v; }
    const QString& DpKod() const { return FDpKod; }
    void SetDpKod(const QString& v) { FDpKod = v; }
    const QString& Adi() const { return FAdi; }
    void SetAdi(const QString& v) { FAdi = v; }
    double Fiyat() const { return FFiyat; }
    void SetFiyat(double v) { FFiyat = v; }

private:
    // This member order is the JSON field order, starting with StokNo.
    qint32 FStokNo = 0;
    qint32 FResimVar = 0;
    QString FResim;
    qint32 FYeni = 0;
    QString FDepartman;
    double FVerilenSiparis = 0;
    QString FAltGrup;
    qint32 FDurum = 0;
    QString FRenk;
    // Birim defaults to "ADET" and KDV to 20, so a default TMobilStok is not all zeros.
    // RecordList::readFields starts each item from such a default object before Kopyala fills it.
    QString FBirim = QStringLiteral("ADET");
    double FKDV = 20;
    double FAlinanSiparis = 0;
    double FIsk2 = 0;
    QString FAnaGrup;
    QString FKod;
    double FIsk3 = 0;
    double FListeFiyati = 0;
    QString FBeden;
    double FNetFiyat = 0;
    double FIsk1 = 0;
    double FKDVliFiyat = 0;
    double FIsk4 = 0;
    QString FOzelKod;
    qint32 FKampnayali = 0;
    QString FBarkod;
    double FIndirimOran = 0;
    double FKalan = 0;
    QString FUreticiKod;
    double FKampanyaliFiyat = 0;
    QString FOemNo;
    qint32 FBarkodNo = 0;
    QString FPKod;
    QString FDpKod;
    QString FAdi;
    double FFiyat = 0;
};

// Returned as the items of TMobilSepetler by SepetMobilVer. StokNo and STOK_STOKNO are separate
// members, as are IDNO and SIRANO.
class TMobilSepet : public RecordObject {
public:
    const char* unitName() const override { return "mobilstokunit"; }
    const char* className() const override { return "TMobilSepet"; }
    std::span<const RecordField> fields() const override;
    QVariant fieldValue(int i) const override;
    void setFieldValue(int i, const QVariant& v) override;

    // Assigns every field of source to this object; source is left untouched.
    void Kopyala(const TMobilSepet& source);
    // A new object holding the same fields (a fresh copy for one server call).
    std::unique_ptr<TMobilSepet> Kopya() const;

    qint32 KARGOID() const { return FKARGOID; }
    void SetKARGOID(qint32 v) { FKARGOID = v; }
    qint32 StokNo() const { return FStokNo; }
    void SetStokNo(qint32 v) { FStokNo = v; }
    double TARIH() const { return FTARIH; }
    void SetTARIH(double v) { FTARIH = v; }
    qint32 SIRANO() const { return FSIRANO; }
    void SetSIRANO(qint32 v) { FSIRANO = v; }
    const QString& CARIADI() const { return FCARIADI; }
    void SetCARIADI(const QString& v) { FCARIADI = v; }
    double VERILISTARIHI() const { return FVERILISTARIHI; }
    void SetVERILISTARIHI(double v) { FVERILISTARIHI = v; }
    qint32 Durum() const { return FDurum; }
    void SetDurum(qint32 v) { FDurum = v; }
    double MIKTAR() const { return FMIKTAR; }
    void SetMIKTAR(double v) { FMIKTAR = v; }
    qint32 VERENIDNO() const { return FVERENIDNO; }
    void SetVERENIDNO(qint32 v) { FVERENIDNO = v; }
    double NETTUTAR() const { return FNETTUTAR; }
    void SetNETTUTAR(double v) { FNETTUTAR = v; }
    double KDVLITUTAR() const { return FKDVLITUTAR; }
    void SetKDVLITUTAR(double v) { FKDVLITUTAR = v; }
    double KDV() const { return FKDV; }
    void SetKDV(double v) { FKDV = v; }
    qint32 AKTAR() const { return FAKTAR; }
    void SetAKTAR(qint32 v) { FAKTAR = v; }
    const QString& SAAT() const { return FSAAT; }
    void SetSAAT(const QString& v) { FSAAT = v; }
    double VERGITUTARI() const { return FVERGITUTARI; }
    void SetVERGITUTARI(double v) { FVERGITUTARI = v; }
    const QString& PKod() const { return FPKod; }
    void SetPKod(const QString& v) { FPKod = v; }
    const QString& MODEL() const { return FMODEL; }
    void SetMODEL(const QString& v) { FMODEL = v; }
    double INDIRIMTUTAR() const { return FINDIRIMTUTAR; }
    void SetINDIRIMTUTAR(double v) { FINDIRIMTUTAR = v; }
    qint32 STOK_STOKNO() const { return FSTOK_STOKNO; }
    void SetSTOK_STOKNO(qint32 v) { FSTOK_STOKNO = v; }
    double BIRIMFIYAT() const { return FBIRIMFIYAT; }
    void SetBIRIMFIYAT(double v) { FBIRIMFIYAT = v; }
    qint32 SEC() const { return FSEC; }
    void SetSEC(qint32 v) { FSEC = v; }
    const QString& OEM2() const { return FOEM2; }
    void SetOEM2(const QString& v) { FOEM2 = v; }
    const QString& OEM3() const { return FOEM3; }
    void SetOEM3(const QString& v) { FOEM3 = v; }
    const QString& AnaGrup() const { return FAnaGrup; }
    void SetAnaGrup(const QString& v) { FAnaGrup = v; }
    const QString& MARKA() const { return FMARKA; }
    void SetMARKA(const QString& v) { FMARKA = v; }
    const QString& VEREN() const { return FVEREN; }
    void SetVEREN(const QString& v) { FVEREN = v; }
    const QString& STOKADI() const { return FSTOKADI; }
    void SetSTOKADI(const QString& v) { FSTOKADI = v; }
    const QString& OEM1() const { return FOEM1; }
    void SetOEM1(const QString& v) { FOEM1 = v; }
    qint32 CARINO() const { return FCARINO; }
    void SetCARINO(qint32 v) { FCARINO = v; }
    qint32 VERENSIRANO() const { return FVERENSIRANO; }
    void SetVERENSIRANO(qint32 v) { FVERENSIRANO = v; }
    qint32 ACIKLAMA() const { return FACIKLAMA; }
    void SetACIKLAMA(qint32 v) { FACIKLAMA = v; }
    double INDIRIMORANI2() const { return FINDIRIMORANI2; }
    void SetINDIRIMORANI2(double v) { FINDIRIMORANI2 = v; }
    const QString& OEM4() const { return FOEM4; }
    void SetOEM4(const QString& v) { FOEM4 = v; }
    const QString& KUR() const { return FKUR; }
    void SetKUR(const QString& v) { FKUR = v; }
    double INDIRIMORANI3() const { return FINDIRIMORANI3; }
    void SetINDIRIMORANI3(double v) { FINDIRIMORANI3 = v; }
    qint32 SIPARISNO() const { return FSIPARISNO; }
    void SetSIPARISNO(qint32 v) { FSIPARISNO = v; }
    double IDNO() const { return FIDNO; }
    void SetIDNO(double v) { FIDNO = v; }
    const QString& OzelKod() const { return FOzelKod; }
    void SetOzelKod(const QString& v) { FOzelKod = v; }
    const QString& DpKod() const { return FDpKod; }
    void SetDpKod(const QString& v) { FDpKod = v; }
    double KURTL() const { return FKURTL; }
    void SetKURTL(double v) { FKURTL = v; }
    double INDIRIMORANI1() const { return FINDIRIMORANI1; }
    void SetINDIRIMORANI1(double v) { FINDIRIMORANI1 = v; }
    const QString& DIGERADI() const { return FDIGERADI; }
    void SetDIGERADI(const QString& v) { FDIGERADI = v; }
    const QString& Barkod() const { return FBarkod; }
    void SetBarkod(const QString& v) { FBarkod = v; }
    double TUTAR() const { return FTUTAR; }
    void SetTUTAR(double v) { FTUTAR = v; }
    const QString& URETICIKODU() const { return FURETICIKODU; }
    void SetURETICIKODU(const QString& v) { FURETICIKODU = v; }
    double Kalan() const { return FKalan; }
    void SetKalan(double v) { FKalan = v; }
    const QString& FINISHKOD() const { return FFINISHKOD; }
    void SetFINISHKOD(const QString& v) { FFINISHKOD = v; }
    const QString& CARIKOD() const { return FCARIKOD; }
    void SetCARIKOD(const QString& v) { FCARIKOD = v; }
    double NETBIRIMFIYAT() const { return FNETBIRIMFIYAT; }
    void SetNETBIRIMFIYAT(double v) { FNETBIRIMFIYAT = v; }
    const QString& OemNo() const { return FOemNo; }
    void SetOemNo(const QString& v) { FOemNo = v; }
    qint32 TESLIMID() const { return FTESLIMID; }
    void SetTESLIMID(qint32 v) { FTESLIMID = v; }
    qint32 ResimVar() const { return FResimVar; }
    void SetResimVar(qint32 v) { FResimVar = v; }
    const QString& Resim() const { return FResim; }
    void SetResim(const QString& v) { FResim = v; }

private:
    qint32 FKARGOID = 0;
    qint32 FStokNo = 0;
    // TARIH and VERILISTARIHI are doubles, like the date arguments the proxy sends.
    double FTARIH = 0;
    qint32 FSIRANO = 0;
    QString FCARIADI;
    double FVERILISTARIHI = 0;
    qint32 FDurum = 0;
    double FMIKTAR = 0;
    qint32 FVERENIDNO = 0;
    double FNETTUTAR = 0;
    double FKDVLITUTAR = 0;
    // KDV defaults to 0 here, unlike the default of 20 in TMobilStok.
    double FKDV = 0;
    qint32 FAKTAR = 0;
    QString FSAAT;
    double FVERGITUTARI = 0;
    QString FPKod;
    QString FMODEL;
    double FINDIRIMTUTAR = 0;
    qint32 FSTOK_STOKNO = 0;
    double FBIRIMFIYAT = 0;
    qint32 FSEC = 0;
    QString FOEM2;
    QString FOEM3;
    QString FAnaGrup;
    QString FMARKA;
    QString FVEREN;
    QString FSTOKADI;
    QString FOEM1;
    qint32 FCARINO = 0;
    qint32 FVERENSIRANO = 0;
    // ACIKLAMA is a qint32, not a string.
    qint32 FACIKLAMA = 0;
    double FINDIRIMORANI2 = 0;
    QString FOEM4;
    QString FKUR;
    double FINDIRIMORANI3 = 0;
    qint32 FSIPARISNO = 0;
    // IDNO is held as a double, while SIRANO and SIPARISNO are qint32.
    double FIDNO = 0;
    QString FOzelKod;
    QString FDpKod;
    double FKURTL = 0;
    double FINDIRIMORANI1 = 0;
    QString FDIGERADI;
    QString FBarkod;
    double FTUTAR = 0;
    QString FURETICIKODU;
    double FKalan = 0;
    QString FFINISHKOD;
    QString FCARIKOD;
    double FNETBIRIMFIYAT = 0;
    QString FOemNo;
    qint32 FTESLIMID = 0;
    qint32 FResimVar = 0;
    QString FResim;
};

// Returned by MobilCariBilgisiGetir. Of its thirty fields, TLBORC, TLALACAK and TLBAKIYE are
// double and CARINO is qint32; all the others are QString.
class TMobilCariBilgisi : public RecordObject {
public:
    const char* unitName() const override { return "mobilstokunit"; }
    const char* className() const override { return "TMobilCariBilgisi"; }
    std::span<const RecordField> fields() const override;
    QVariant fieldValue(int i) const override;
    void setFieldValue(int i, const QVariant& v) override;

    // Assigns every field of source to this object; source is left untouched.
    void Kopyala(const TMobilCariBilgisi& source);
    // A new object holding the same fields (a fresh copy for one server call).
    std::unique_ptr<TMobilCariBilgisi> Kopya() const;

    const QString& BILGISAYARID() const { return FBILGISAYARID; }
    void SetBILGISAYARID(const QString& v) { FBILGISAYARID = v; }
    const QString& SEHIR() const { return FSEHIR; }
    void SetSEHIR(const QString& v) { FSEHIR = v; }
    const QString& FAX1() const { return FFAX1; }
    void SetFAX1(const QString& v) { FFAX1 = v; }
    const QString& SATICIMAIL() const { return FSATICIMAIL; }
    void SetSATICIMAIL(const QString& v) { FSATICIMAIL = v; }
    const QString& SATICIADI() const { return FSATICIADI; }
    void SetSATICIADI(const QString& v) { FSATICIADI = v; }
    const QString& CARIADI() const { return FCARIADI; }
    void SetCARIADI(const QString& v) { FCARIADI = v; }
    const QString& EMAIL() const { return FEMAIL; }
    void SetEMAIL(const QString& v) { FEMAIL = v; }
    const QString& VERGIDAIRESI() const { return FVERGIDAIRESI; }
    void SetVERGIDAIRESI(const QString& v) { FVERGIDAIRESI = v; }
    const QString& YETKILI() const { return FYETKILI; }
    void SetYETKILI(const QString& v) { FYETKILI = v; }
    const QString& AltGrup() const { return FAltGrup; }
    void SetAltGrup(const QString& v) { FAltGrup = v; }
    const QString& TEL2() const { return FTEL2; }
    void SetTEL2(const QString& v) { FTEL2 = v; }
    const QString& SIFRE() const { return FSIFRE; }
    void SetSIFRE(const QString& v) { FSIFRE = v; }
    const QString& GSM() const { return FGSM; }
    void SetGSM(const QString& v) { FGSM = v; }
    const QString& TEL1() const { return FTEL1; }
    void SetTEL1(const QString& v) { FTEL1 = v; }
    const QString& ADRES2() const { return FADRES2; }
    void SetADRES2(const QString& v) { FADRES2 = v; }
    double TLBORC() const { return FTLBORC; }
    void SetTLBORC(double v) { FTLBORC = v; }
    double TLALACAK() const { return FTLALACAK; }
    void SetTLALACAK(double v) { FTLALACAK = v; }
    const QString& ADRES1() const { return FADRES1; }
    void SetADRES1(const QString& v) { FADRES1 = v; }
    const QString& ULKE() const { return FULKE; }
    void SetULKE(const QString& v) { FULKE = v; }
    const QString& AnaGrup() const { return FAnaGrup; }
    void SetAnaGrup(const QString& v) { FAnaGrup = v; }
    qint32 CARINO() const { return FCARINO; }
    void SetCARINO(qint32 v) { FCARINO = v; }
    // TLBAKIYE is a separate field, and nothing in this class derives it from TLBORC and TLALACAK.
    double TLBAKIYE() const { return FTLBAKIYE; }
    void SetTLBAKIYE(double v) { FTLBAKIYE = v; }
    const QString& VERGINO() const { return FVERGINO; }
    void SetVERGINO(const QString& v) { FVERGINO = v; }
    const QString& MAIL() const { return FMAIL; }
    void SetMAIL(const QString& v) { FMAIL = v; }
    const QString& OzelKod() const { return FOzelKod; }
    void SetOzelKod(const QString& v) { FOzelKod = v; }
    const QString& KULLANICIADI() const { return FKULLANICIADI; }
    void SetKULLANICIADI(const QString& v) { FKULLANICIADI = v; }
    const QString& SATICITELEFON() const { return FSATICITELEFON; }
    void SetSATICITELEFON(const QString& v) { FSATICITELEFON = v; }
    const QString& CARIKOD() const { return FCARIKOD; }
    void SetCARIKOD(const QString& v) { FCARIKOD = v; }
    const QString& FAX2() const { return FFAX2; }
    void SetFAX2(const QString& v) { FFAX2 = v; }
    const QString& ILCE() const { return FILCE; }
    void SetILCE(const QString& v) { FILCE = v; }

private:
    QString FBILGISAYARID;
    QString FSEHIR;
    QString FFAX1;
    QString FSATICIMAIL;
    QString FSATICIADI;
    QString FCARIADI;
    QString FEMAIL;
    QString FVERGIDAIRESI;
    QString FYETKILI;
    QString FAltGrup;
    QString FTEL2;
    QString FSIFRE;
    QString FGSM;
    QString FTEL1;
    QString FADRES2;
    double FTLBORC = 0;
    double FTLALACAK = 0;
    QString FADRES1;
    QString FULKE;
    QString FAnaGrup;
    qint32 FCARINO = 0;
    double FTLBAKIYE = 0;
    QString FVERGINO;
    QString FMAIL;
    QString FOzelKod;
    QString FKULLANICIADI;
    QString FSATICITELEFON;
    QString FCARIKOD;
    QString FFAX2;
    QString FILCE;
};

// One opening screen. AcilisREklamVer returns a single screen, and TAcilisEkranlar and
// TAcilisEkranlariki hold lists of them.
class TAcilisEkran : public RecordObject {
public:
    const char* unitName() const override { return "mobilstokunit"; }
    const char* className() const override { return "TAcilisEkran"; }
    std::span<const RecordField> fields() const override;
    QVariant fieldValue(int i) const override;
    void setFieldValue(int i, const QVariant& v) override;

    // Assigns every field of source to this object; source is left untouched.
    void Kopyala(const TAcilisEkran& source);
    // A new object holding the same fields (a fresh copy for one server call).
    std::unique_ptr<TAcilisEkran> Kopya() const;

    qint32 SiraNo() const { return FSiraNo; }
    void SetSiraNo(qint32 v) { FSiraNo = v; }
    const QString& Resim() const { return FResim; }
    void SetResim(const QString& v) { FResim = v; }
    const QString& Baslik() const { return FBaslik; }
    void SetBaslik(const QString& v) { FBaslik = v; }
    const QString& Arama() const { return FArama; }
    void SetArama(const QString& v) { FArama = v; }

private:
    qint32 FSiraNo = 0;
    QString FResim;
    QString FBaslik;
    QString FArama;
};

// Lists of owned objects. Their JSON form carries the items in the one field "FItems".
template <typename T> class RecordList : public RecordObject {
public:
    // Owned items in order. readFields replaces the whole vector, and writeFields writes the items
    // in this order.
    std::vector<std::unique_ptr<T>> items;

    // A single descriptor, FItems, so generic code sees the list as one ObjectArray field.
    std::span<const RecordField> fields() const override { return kFields; }
    // The positional accessors do nothing; the items are reached only through items, writeFields
    // and readFields.
    QVariant fieldValue(int) const override { return {}; }
    void setFieldValue(int, const QVariant&) override {}

protected:
    // Each item gets the next id from nextId++. With nextId 5 and three items, the items get 5, 6
    // and 7, and the caller's nextId ends at 8. An empty list writes "FItems":[] and leaves nextId
    // unchanged. toJson receives the id as a value, so whatever an item numbers inside itself does
    // not move this counter.
    void writeFields(QByteArray& out, int& nextId) const override {
        out += "\"FItems\":[";
        for (size_t i = 0; i < items.size(); ++i) {
            // Adds a comma before every item except the first.
            if (i) out += ',';
            out += items[i]->toJson(nextId++);
        }
        out += ']';
    }
    void readFields(const QJsonObject& fields) override;

private:
    // A static constexpr member is implicitly inline, so each RecordList<T> instantiation has one
    // table shared by all its objects.
    static constexpr RecordField kFields[] = {{"FItems", FieldKind::ObjectArray}};
};

// Adds only the type name, giving JSON type "mobilstokunit.TMobilStoklar" with TMobilStok items.
class TMobilStoklar : public RecordList<TMobilStok> {
public:
    const char* unitName() const override { return "mobilstokunit"; }
    const char* className() const override { return "TMobilStoklar"; }
};

// Adds only the type name; the items are TMobilSepet records.
class TMobilSepetler : public RecordList<TMobilSepet> {
public:
    const char* unitName() const override { return "mobilstokunit"; }
    const char* className() const override { return "TMobilSepetler"; }
};

// Adds only the type name; the items are TAcilisEkran records.
class TAcilisEkranlar : public RecordList<TAcilisEkran> {
public:
    const char* unitName() const override { return "mobilstokunit"; }
    const char* className() const override { return "TAcilisEkranlar"; }
};

// All opening screens in one object: the field FEkranlar, a JSON array of TAcilisEkran objects.
// The screens are held by value, so the holder and its screens go together.
class TAcilisEkranlariki : public RecordObject {
public:
    const char* unitName() const override { return "mobilstokunit"; }
    const char* className() const override { return "TAcilisEkranlariki"; }
    std::span<const RecordField> fields() const override { return kFields; }
    QVariant fieldValue(int) const override { return {}; }
    void setFieldValue(int, const QVariant&) override {}

    // Iterators and element references taken from this vector become invalid when SetEkranlar
    // replaces its contents.
    const std::vector<TAcilisEkran>& Ekranlar() const { return FEkranlar; }
    // Replaces the whole array.
    void SetEkranlar(std::vector<TAcilisEkran> v) { FEkranlar = std::move(v); }

protected:
    void writeFields(QByteArray& out, int& nextId) const override;
    void readFields(const QJsonObject& fields) override;

private:
    static constexpr RecordField kFields[] = {{"FEkranlar", FieldKind::ObjectArray}};
    // Entries are values, so there is no null screen here. In RecordList, by contrast, a JSON null
    // entry is skipped.
    std::vector<TAcilisEkran> FEkranlar;
};

// Rebuilds items from the FItems value of the JSON fields object. A missing or null FItems gives
// an empty list. A null entry is skipped, so an array of object, null, object yields two items. A
// non-array FItems, a non-object entry or an object of another class throws RecordFormatError.
template <typename T> void RecordList<T>::readFields(const QJsonObject& fields) {
    // Clears first, so after a thrown error items keeps only the entries read before the bad one.
    items.clear();
    const QJsonValue arr = fields.value(QLatin1String("FItems"));
    if (arr.isNull() || arr.isUndefined()) return;
    if (!arr.isArray()) throw RecordFormatError(QStringLiteral("FItems bir dizi değil"));
    for (const QJsonValue& v : arr.toArray()) {
        if (v.isNull()) continue;
        // Created before the checks below; if one of them throws, the unique_ptr frees it.
        auto item = std::make_unique<T>();
        if (!v.isObject())
            throw RecordFormatError(QStringLiteral("FItems içinde nesne olmayan bir değer var"));
        // fromJsonObject returns an owned RecordObject. The dynamic_cast accepts T or any class
        // derived from T and gives null otherwise, which leads to the throw.
        auto o = RecordObject::fromJsonObject(v.toObject());
        auto* t = dynamic_cast<T*>(o.get());
        if (!t)
            throw RecordFormatError(QStringLiteral("FItems içinde beklenmeyen sınıf: %1").arg(o->typeName()));
        // Copies through Kopyala into a fresh T, so the stored item is exactly a T even when the
        // parsed object was of a derived class. The parsed object o is destroyed at the end of the
        // iteration.
        item->Kopyala(*t);
        items.push_back(std::move(item));
    }
}
