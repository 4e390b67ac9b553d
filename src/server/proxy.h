/*
 * Declares the client-side proxy for the TServerMethods1 service. execute calls a server method by
 * its catalogue index with raw wire::Value parameters, and the typed operations wrap that with C++
 * argument, result and reference out-parameter types. commands_ has one slot per catalogue method;
 * each slot can hold a Command that pairs the method descriptor with its command text, and
 * preparedCommands reports how many have been prepared. The proxy holds its Connection as a raw
 * pointer and cannot be copied, so each proxy object is tied to one connection.
 */
#pragma once
// TServerMethods1Client: one operation per server method of TServerMethods1, parameters in
// catalogue order, out parameters as output arguments. A proxy works on an open connection
// (not owned) and is released right after the call or the few calls it was made for.
//
// Object parameters are consumed by the call (they are std::unique_ptr by value): the caller
// hands over a fresh copy (Kopya) and its own record stays untouched. Results are values the
// caller owns: records as objects of their class (nullptr for a JSON null), tables as a
// ColumnStore a Dataset loads in one pass, streams as a device read as the bytes arrive.

#include "connection.h"
#include "session/baglantiu.h"
#include "session/mobilstokunit.h"

#include <QJsonArray>

#include <array>
#include <memory>

// A forward declaration is enough because QObject appears only as the plain pointer parameter of
// MobilStokaraGeri. Unlike the unique_ptr parameters, that pointer carries no ownership into the
// call.
class QObject;

class TServerMethods1Client {
public:
    // The connection must stay open and alive for as long as the proxy is used, because it is kept
    // as a raw pointer. explicit keeps a bare Connection* from turning into a proxy implicitly.
    // instanceOwner defaults to true.
    explicit TServerMethods1Client(Connection* connection, bool instanceOwner = true);
    ~TServerMethods1Client();
    // Copying is deleted explicitly; the unique_ptr slots in commands_ could not be copied in any
    // case.
    TServerMethods1Client(const TServerMethods1Client&) = delete;
    TServerMethods1Client& operator=(const TServerMethods1Client&) = delete;

    bool instanceOwner() const { return instanceOwner_; }
    // Number of commands this proxy has created and prepared so far (one per method used).
    int preparedCommands() const { return prepared_; }

    // Calls a method by its catalogue index with raw values (used by the typed operations
    // and by the command-line tool).
    CallAnswer execute(int methodIndex, std::vector<wire::Value> params);

    // Sender is typed as the RecordObject base, so any record class fits. As with the other object
    // parameters, ownership moves into the call.
    void DSServerModuleCreate(std::unique_ptr<RecordObject> Sender);
    QString EchoString(const QString& Value);
    QString ReverseString(const QString& Value);
    // Here carino is a QString, while every other carino parameter of the proxy is a qint32.
    wire::TablePtr StokAra(const QString& kod, const QString& carino, qint32 satici);
    wire::TablePtr SepetVer(qint32 carino);
    wire::TablePtr SepetVer2(qint32 carino);
    wire::TablePtr OncekiSiparisler(qint32 carino);
    wire::TablePtr OncekiSiparisler2(qint32 carino);
    wire::TablePtr CariEkstreVer(qint32 carino);
    // Both dates are plain doubles; the record classes also keep dates as double, for example
    // TMobilSepet's TARIH.
    wire::TablePtr CariEkstreVer2(qint32 carino, double TARIH1, double TARIH2);
    wire::TablePtr CariEkstreVer2Baslik(qint32 carino, double tarih1);
    wire::TablePtr YenilerVer(qint32 carino);
    wire::TablePtr MedraYenilerVer(qint32 carino);
    wire::TablePtr YenilerVerMobile(qint32 carino);
    // In this group of four the first parameter is spelled cario rather than carino. C++ parameter
    // names do not affect the call.
    wire::TablePtr KampanyaliVer(qint32 cario, qint32 satici);
    wire::TablePtr KampanyaliVer2(qint32 cario, qint32 satici);
    wire::TablePtr MedraKampanyaliVer(qint32 cario, qint32 satici);
    wire::TablePtr KampanyaliVermMobil(qint32 cario, qint32 satici);
    wire::TablePtr DuyuruVer();
    wire::TablePtr DuyuruVer2();
    wire::TablePtr BakiyelerVer(qint32 carino);
    wire::TablePtr BakiyelerVer2(qint32 carino);
    std::unique_ptr<TSonucBilgisi> BuyukGetir(const QString& idsi);
    // boy is an out parameter written by the call. The returned device belongs to the caller, who
    // reads it and then destroys it.
    std::unique_ptr<QIODevice> ResimVer5(qint32 stokno, qint64& boy);
    std::unique_ptr<QIODevice> SAnalPosPdfVer(qint32 sirano, qint64& boy);
    // Takes the same parameters as ResimVer5, but the answer comes back as a QJsonArray value
    // instead of a device.
    QJsonArray ResimVer6(qint32 stokno, qint64& boy);
    // StokAraPonsu, StokAraGetir, StokAraTarvik2, Dorvan, StokAraMedra, StokAraTarvik and
    // SulvoStokAraGetir share this signature (kod plus a consumed TSonucBilgisi). Because of that,
    // a call site can switch between them without other changes.
    wire::TablePtr StokAraPonsu(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi);
    wire::TablePtr StokAraGetir(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi);
    wire::TablePtr StokAraTarvik2(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi);
    wire::TablePtr YenilerVer2(qint32 carino);
    wire::TablePtr Dorvan(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi);
    wire::TablePtr StokAraMedra(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi);
    wire::TablePtr StokAraTarvik(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi);
    wire::TablePtr TeslimVer();
    wire::TablePtr KargoVer();
    wire::TablePtr KargolarVer(qint32 gn);
    qint32 SepetEkle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                     const QString& barkod, const QString& stokadi, double miktar, double kdv, double fiyat,
                     double indirim, qint32 verenid, qint32 k);
    // Keeps the SepetEkle parameters in the same order, with the first discount named ind1, and
    // appends ind2..ind4 at the end. A caller switching to this variant keeps its argument order
    // and adds three values.
    qint32 SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                      const QString& barkod, const QString& stokadi, double miktar, double kdv, double fiyat,
                      double ind1, qint32 verenid, qint32 k, double ind2, double ind3, double ind4);
    // _sepetsirano takes the place that k has in SepetEkle, as the last of the shared parameters.
    // SepetGuncelle2 appends ind2..ind4 in the same way as SepetEkle2.
    qint32 SepetGuncelle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                         const QString& barkod, const QString& stokadi, double miktar, double kdv,
                         double fiyat, double indirim, qint32 verenid, qint32 _sepetsirano);
    qint32 SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                          const QString& barkod, const QString& stokadi, double miktar, double kdv,
                          double fiyat, double ind1, qint32 verenid, qint32 _sepetsirano, double ind2,
                          double ind3, double ind4);
    qint32 SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi);
    void CikisGonder(std::unique_ptr<TSonucBilgisi> bilgi);
    qint32 SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, qint32 satirno, const QString& aciklamam);
    // BB is consumed like every other TSonucBilgisi parameter. The bool result is the only answer,
    // since there are no out parameters.
    bool SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, qint32 _carino, qint32 _teslim, qint32 _kargo,
                       const QString& _aciklama, qint32 _verenid, qint32 _kargoyeni);
    wire::TablePtr Oncekiler(qint32 carino);
    wire::TablePtr SiparisAyrintisi(qint32 carino, qint32 idnosu);
    wire::TablePtr SiparisAyrintisi2(qint32 carino, qint32 idnosu);
    wire::TablePtr FaturaGetir(qint32 carino, qint32 idnosu);
    wire::TablePtr FaturaAltGetir(qint32 idnosu);
    wire::TablePtr Tahsilat(qint32 idnosu);
    qint32 SanalposSiranoVer(qint32 idnosu);
    // BakiyeDuzenle and BakiyeDegistir have identical signatures, so calling one in place of the
    // other still compiles. BakiyeFiyatDegistir adds fiyat and ind after barkod.
    qint32 BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                         qint32 siparissirano, double Adet, double Bakiye, const QString& barkod);
    qint32 BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                          qint32 siparissirano, double Adet, double Bakiye, const QString& barkod);
    qint32 BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                               qint32 siparissirano, double Adet, double Bakiye, const QString& barkod,
                               double fiyat, double ind);
    std::unique_ptr<TSiparisDipAyrinti> SiparisAytintisiDip(qint32 carino, qint32 siranosu);
    wire::TablePtr CariAra(std::unique_ptr<TSonucBilgisi> bil, const QString& aranan);
    qint32 SepetSayisi(std::unique_ptr<TSonucBilgisi> bil);
    // Both the argument and the result are records. bil goes in as a consumed copy, and the
    // TTusSonuclari counters come back owned by the caller.
    std::unique_ptr<TTusSonuclari> TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil);
    wire::TablePtr CariSepetVer(std::unique_ptr<TSonucBilgisi> bil, qint32 n);
    // The only parameter is the size out parameter, so no argument selects what is downloaded.
    std::unique_ptr<QIODevice> DosyaIndir(qint64& size);
    // Two out parameters: both size and adi are written by the call, and the returned device
    // carries the content.
    std::unique_ptr<QIODevice> BelgeIndir(qint32 sirano, qint64& size, QString& adi);
    // Here the consumed bilgi comes after the out parameters, so keep the argument order when
    // switching from BelgeIndir.
    std::unique_ptr<QIODevice> BelgeIndir2(qint32 sirano, qint64& size, QString& adi,
                                           std::unique_ptr<TSonucBilgisi> bilgi);
    QString KayanYaziGetir();
    std::unique_ptr<QIODevice> BannerResimVer(qint64& size);
    std::unique_ptr<QIODevice> BannerResimVer2(qint64& size);
    std::unique_ptr<QIODevice> BannerResimVer3(qint64& size);
    // size is the last parameter and follows all the inputs.
    std::unique_ptr<QIODevice> RaporGetir(qint32 raporno, qint32 bolum, qint32 idno, qint32 carino,
                                          const QString& saticiadi, double tarih1, double tarih2,
                                          qint64& size);
    // usd and eur are both out parameters; the qint32 return value is separate from them.
    qint32 KurlariAl(double& usd, double& eur);
    wire::TablePtr BalonGetir(std::unique_ptr<TSonucBilgisi> bil);
    wire::TablePtr TumSiparislerVer(qint32 carino, qint32 stokno);
    void SepetSecimGuncelle(qint32 sirano, qint32 secim);
    // neresi and nekadar are passed on as given. The list comes back as a TMobilStoklar, and the
    // caller owns it and its items.
    std::unique_ptr<TMobilStoklar> MobilStokara(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi,
                                                qint32 neresi, qint32 nekadar);
    std::unique_ptr<TMobilStok> MobilStokNoAra(qint32 stokno, std::unique_ptr<TSonucBilgisi> bilgi);
    std::unique_ptr<TMobilSepetler> SepetMobilVer(qint32 carino);
    qint32 MailGonserCari(const QString& idsi, const QString& baslik, const QString& firmaadi,
                          const QString& adres1, const QString& adres2, const QString& ilce,
                          const QString& sehir, const QString& telefon, const QString& fax, const QString& vd,
                          const QString& vn, const QString& yetkili, const QString& kullaniciadi,
                          const QString& sifre, const QString& mail, const QString& kargoambar);
    qint32 MailGonserCariNormal(const QString& idsi, const QString& baslik, const QString& firmaadi,
                                const QString& adres1, const QString& adres2, const QString& ilce,
                                const QString& sehir, const QString& telefon, const QString& fax,
                                const QString& vd, const QString& vn, const QString& yetkili,
                                const QString& kullaniciadi, const QString& sifre, const QString& mail,
                                const QString& kargoambar, const QString& konu);
    std::unique_ptr<TMobilCariBilgisi> MobilCariBilgisiGetir(qint32 sirano, const QString& _idsi);
    qint32 AcilisReklamAdet();
    std::unique_ptr<TAcilisEkran> AcilisREklamVer(qint32 sira);
    std::unique_ptr<TAcilisEkranlar> AcilisEkranlarVer();
    std::unique_ptr<TAcilisEkranlariki> AcilisEkranlarVer2();
    // Shares its leading parameters with MobilStokara but returns a qint32 instead of a list. It
    // also takes the extra raw QObject pointer geri.
    qint32 MobilStokaraGeri(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi, qint32 neresi,
                            qint32 nekadar, QObject* geri);
    // kalan and toplam are reference out parameters filled by the call alongside the returned
    // list; ilk and Adet are plain inputs.
    std::unique_ptr<TMobilStoklar> MobilStokaraAdimli(const QString& kod,
                                                      std::unique_ptr<TSonucBilgisi> bilgi, qint32 neresi,
                                                      qint32 nekadar, qint32 ilk, qint32 Adet, bool& kalan,
                                                      qint32& toplam);
    wire::TablePtr DepartmanlariGetir();
    wire::TablePtr MedradeAra(const QString& s);
    wire::TablePtr DosyaListesi();
    wire::TablePtr DosyaListesi2();
    wire::TablePtr AcilisEkranlariVerData();
    // boy is a qint32 here, not the qint64 used by the stream-returning operations.
    QString BuyukResimVer(qint32 stokno, qint32& boy);
    void HttpResimVer(qint32 stokno);
    QString KucukResimVer(qint32 stokno);
    bool SifremiUnuttum(const QString& idsi, qint32& mailvarmi);
    // Six qint32 reference out parameters plus the return value, so every argument after carino
    // must be an lvalue.
    qint32 BalonGetir2(qint32 carino, qint32& sepet, qint32& yenistok, qint32& kampnayali, qint32& duyuru,
                       qint32& Bakiye, qint32& dosya);
    qint32 MobilSiparisKaydet(qint32 idnosu);
    wire::TablePtr RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1, double tarih2);
    wire::TablePtr RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                            double tarih2);
    QString CariDurumVer(qint32 carino);
    void AramaGonderAl(std::unique_ptr<TSonucBilgisi> b, const QString& kod, qint32 Adet);
    QJsonArray CarileriVer();
    std::unique_ptr<QIODevice> MirtazVer();
    QString SiparisAlinirmi(qint32 carino);
    QString CariVadeGunGecmismiBul(qint32 carino);
    QString DepartmanlariVer();
    QString AnaGrupVer();
    QString AltGrupVer(const QString& anagrup);
    // Four bool filters follow the three string filters, and the consumed bilgi comes last. The
    // bools are positional, so swapping two of them still compiles.
    wire::TablePtr StokAraGetirQen(const QString& kod, const QString& _deparman, const QString& _anagrup,
                                   const QString& _altgrup, bool _kampanya, bool _yeni, bool _var,
                                   bool _resim, std::unique_ptr<TSonucBilgisi> bilgi);
    wire::TablePtr SulvoStokAraGetir(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi);

private:
    // One server command. method points at the catalogue entry and is nullptr until the command is
    // set up.
    struct Command {
        const wire::Method* method = nullptr;
        QString text; // "TServerMethods1." + name
    };
    // Returns the Command for a catalogue index. methodIndex must lie in 0..wire::kMethodCount-1,
    // since it selects a slot of commands_.
    Command& command(int methodIndex);

    // Not owned by the proxy, so the connection must outlive it.
    Connection* connection_;
    bool instanceOwner_;
    int prepared_ = 0;
    // One slot per catalogue method, indexed by method index, and each slot starts empty. Each
    // Command lives on the heap, so a reference to it does not move when other slots are filled.
    std::array<std::unique_ptr<Command>, wire::kMethodCount> commands_;
};
