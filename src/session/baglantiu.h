/*
 * Declares three record classes: TSonucBilgisi, which many proxy operations take as a consumed
 * parameter, and TSiparisDipAyrinti and TTusSonuclari, which come back as results. Each maps its
 * private members to RecordObject's generic access by position. fields() lists the descriptors,
 * and fieldValue and setFieldValue read and write the member at the same index, so the member
 * list, the descriptor table and the switch cases must change together. unitName and className
 * give the JSON type, and Kopyala and Kopya produce the fresh copies the proxy's consumed
 * parameters expect.
 */
#pragma once
// Record classes of the unit "baglantiu"; their JSON "type" is "baglantiu." + the class name.
// Generated from the field lists; keep the declaration order: it is the order of the JSON fields.

#include "recordobject.h"

// A caller keeps one instance for the session and passes Kopya() into each proxy call that takes
// it, because each call consumes its argument.
class TSonucBilgisi : public RecordObject {
public:
    const char* unitName() const override { return "baglantiu"; }
    const char* className() const override { return "TSonucBilgisi"; }
    // Position i of the returned table describes the same member that fieldValue(i) returns.
    std::span<const RecordField> fields() const override;
    // Returns the member at position i of fields(); any i outside 0..19 gives a null QVariant.
    QVariant fieldValue(int i) const override;
    // Converts v to the member's type with toString, toInt or toBool. An i outside 0..19 is
    // ignored without error.
    void setFieldValue(int i, const QVariant& v) override;

    // Assigns every field of source to this object; source is left untouched.
    void Kopyala(const TSonucBilgisi& source);
    // A new object holding the same fields (a fresh copy for one server call).
    std::unique_ptr<TSonucBilgisi> Kopya() const;

    const QString& BILGISAYARID() const { return FBILGISAYARID; }
    void SetBILGISAYARID(const QString& v) { FBILGISAYARID = v; }
    const QString& SaticiMail() const { return FSaticiMail; }
    void SetSaticiMail(const QString& v) { FSaticiMail = v; }
    qint32 Sirano() const { return FSirano; }
    void SetSirano(qint32 v) { FSirano = v; }
    const QString& CariAdi() const { return FCariAdi; }
    void SetCariAdi(const QString& v) { FCariAdi = v; }
    const QString& SIFRE() const { return FSIFRE; }
    void SetSIFRE(const QString& v) { FSIFRE = v; }
    qint32 SaticiNo() const { return FSaticiNo; }
    void SetSaticiNo(qint32 v) { FSaticiNo = v; }
    qint32 CARINO() const { return FCARINO; }
    void SetCARINO(qint32 v) { FCARINO = v; }
    qint32 AKTIF() const { return FAKTIF; }
    void SetAKTIF(qint32 v) { FAKTIF = v; }
    const QString& Kullanicimail() const { return FKullanicimail; }
    void SetKullanicimail(const QString& v) { FKullanicimail = v; }
    const QString& ADI() const { return FADI; }
    void SetADI(const QString& v) { FADI = v; }
    const QString& SaticiTelefon() const { return FSaticiTelefon; }
    void SetSaticiTelefon(const QString& v) { FSaticiTelefon = v; }
    const QString& carikod() const { return Fcarikod; }
    void Setcarikod(const QString& v) { Fcarikod = v; }
    bool Varmi() const { return FVarmi; }
    void SetVarmi(bool v) { FVarmi = v; }
    const QString& SaticiAdi() const { return FSaticiAdi; }
    void SetSaticiAdi(const QString& v) { FSaticiAdi = v; }
    const QString& BilgiSayarAdi() const { return FBilgiSayarAdi; }
    void SetBilgiSayarAdi(const QString& v) { FBilgiSayarAdi = v; }
    const QString& Disip() const { return FDisip; }
    void SetDisip(const QString& v) { FDisip = v; }
    const QString& Icip() const { return FIcip; }
    void SetIcip(const QString& v) { FIcip = v; }
    const QString& BilgisayarKullanici() const { return FBilgisayarKullanici; }
    void SetBilgisayarKullanici(const QString& v) { FBilgisayarKullanici = v; }
    qint32 MusteriTipi() const { return FMusteriTipi; }
    void SetMusteriTipi(qint32 v) { FMusteriTipi = v; }
    qint32 Version() const { return FVersion; }
    void SetVersion(qint32 v) { FVersion = v; }

private:
    // Member names carry the F prefix, and the descriptor table in baglantiu_gen.cpp spells the
    // JSON field names the same way, prefix included.
    QString FBILGISAYARID;
    QString FSaticiMail;
    qint32 FSirano = 0;
    QString FCariAdi;
    QString FSIFRE;
    qint32 FSaticiNo = 0;
    qint32 FCARINO = 0;
    qint32 FAKTIF = 0;
    QString FKullanicimail;
    QString FADI;
    QString FSaticiTelefon;
    QString Fcarikod;
    bool FVarmi = false;
    QString FSaticiAdi;
    QString FBilgiSayarAdi;
    QString FDisip;
    QString FIcip;
    QString FBilgisayarKullanici;
    // MusteriTipi and Version default to 1, the only non-zero defaults in this class. A record
    // made with Kopya takes the source's values instead.
    qint32 FMusteriTipi = 1;
    qint32 FVersion = 1;
};

// Every field is a QString and empty by default. SiparisAytintisiDip returns an object of this
// class.
class TSiparisDipAyrinti : public RecordObject {
public:
    const char* unitName() const override { return "baglantiu"; }
    const char* className() const override { return "TSiparisDipAyrinti"; }
    std::span<const RecordField> fields() const override;
    QVariant fieldValue(int i) const override;
    // Any i outside 0..7 is ignored.
    void setFieldValue(int i, const QVariant& v) override;

    // Assigns every field of source to this object; source is left untouched.
    void Kopyala(const TSiparisDipAyrinti& source);
    // A new object holding the same fields (a fresh copy for one server call).
    std::unique_ptr<TSiparisDipAyrinti> Kopya() const;

    const QString& SizinMesaj() const { return FSizinMesaj; }
    void SetSizinMesaj(const QString& v) { FSizinMesaj = v; }
    const QString& Durumu() const { return FDurumu; }
    void SetDurumu(const QString& v) { FDurumu = v; }
    const QString& Veren() const { return FVeren; }
    void SetVeren(const QString& v) { FVeren = v; }
    const QString& Kargo() const { return FKargo; }
    void SetKargo(const QString& v) { FKargo = v; }
    const QString& BizimMesaj() const { return FBizimMesaj; }
    void SetBizimMesaj(const QString& v) { FBizimMesaj = v; }
    const QString& TeslimCinsi() const { return FTeslimCinsi; }
    void SetTeslimCinsi(const QString& v) { FTeslimCinsi = v; }
    const QString& KargoCinsi() const { return FKargoCinsi; }
    void SetKargoCinsi(const QString& v) { FKargoCinsi = v; }
    const QString& SaticiNotu() const { return FSaticiNotu; }
    void SetSaticiNotu(const QString& v) { FSaticiNotu = v; }

private:
    QString FSizinMesaj;
    QString FDurumu;
    QString FVeren;
    QString FKargo;
    QString FBizimMesaj;
    QString FTeslimCinsi;
    QString FKargoCinsi;
    QString FSaticiNotu;
};

// Six qint32 counters, all 0 by default, returned by TusSonuclariVer.
class TTusSonuclari : public RecordObject {
public:
    const char* unitName() const override { return "baglantiu"; }
    const char* className() const override { return "TTusSonuclari"; }
    std::span<const RecordField> fields() const override;
    QVariant fieldValue(int i) const override;
    // Uses toInt, so a non-numeric value stores 0.
    void setFieldValue(int i, const QVariant& v) override;

    // Assigns every field of source to this object; source is left untouched.
    void Kopyala(const TTusSonuclari& source);
    // A new object holding the same fields (a fresh copy for one server call).
    std::unique_ptr<TTusSonuclari> Kopya() const;

    qint32 Alindi() const { return FAlindi; }
    void SetAlindi(qint32 v) { FAlindi = v; }
    qint32 Onaylandi() const { return FOnaylandi; }
    void SetOnaylandi(qint32 v) { FOnaylandi = v; }
    qint32 ParcaliHazirlandi() const { return FParcaliHazirlandi; }
    void SetParcaliHazirlandi(qint32 v) { FParcaliHazirlandi = v; }
    qint32 SevkEdildi() const { return FSevkEdildi; }
    void SetSevkEdildi(qint32 v) { FSevkEdildi = v; }
    qint32 Hazirlandi() const { return FHazirlandi; }
    void SetHazirlandi(qint32 v) { FHazirlandi = v; }
    qint32 Goruldu() const { return FGoruldu; }
    void SetGoruldu(qint32 v) { FGoruldu = v; }

private:
    qint32 FAlindi = 0;
    qint32 FOnaylandi = 0;
    qint32 FParcaliHazirlandi = 0;
    qint32 FSevkEdildi = 0;
    qint32 FHazirlandi = 0;
    qint32 FGoruldu = 0;
};
