// The catalogue of TServerMethods1: 107 methods in the order of the server class.
#include "catalogue.h"

#include <array>

namespace wire {
namespace {

using K = Kind;
// Each pN array holds the parameters of the method at place N in kMethods. Places with no array
// (19, 20, 34, 35, 63, 78, 80, 81, 84, 86 to 88, 99, 100, 103, 104) are methods that pass {} and
// take no parameters. Entries given only two members keep out = false and className = nullptr, so
// this Object parameter accepts a record of any class.
constexpr Param p1[] = {{"Sender", K::Object}};
// p2 and p3 hold the same single String input but stay separate arrays, so editing one method's
// list leaves the other unchanged.
constexpr Param p2[] = {{"Value", K::String}};
constexpr Param p3[] = {{"Value", K::String}};
// Three inputs and no out markers; the method at place 4 returns a TableReader.
constexpr Param p4[] = {{"kod", K::String}, {"carino", K::String}, {"satici", K::Int32}};
// p5 through p9 are identical single Int32 inputs, yet each method keeps its own array.
constexpr Param p5[] = {{"carino", K::Int32}};
constexpr Param p6[] = {{"carino", K::Int32}};
constexpr Param p7[] = {{"carino", K::Int32}};
constexpr Param p8[] = {{"carino", K::Int32}};
constexpr Param p9[] = {{"carino", K::Int32}};
// One Int32 followed by two Double inputs; p11 keeps only the first Double.
constexpr Param p10[] = {{"carino", K::Int32}, {"TARIH1", K::Double}, {"TARIH2", K::Double}};
constexpr Param p11[] = {{"carino", K::Int32}, {"tarih1", K::Double}};
constexpr Param p12[] = {{"carino", K::Int32}};
constexpr Param p13[] = {{"carino", K::Int32}};
constexpr Param p14[] = {{"carino", K::Int32}};
// p15 to p18 are identical pairs of Int32 inputs.
constexpr Param p15[] = {{"cario", K::Int32}, {"satici", K::Int32}};
constexpr Param p16[] = {{"cario", K::Int32}, {"satici", K::Int32}};
constexpr Param p17[] = {{"cario", K::Int32}, {"satici", K::Int32}};
constexpr Param p18[] = {{"cario", K::Int32}, {"satici", K::Int32}};
// p21 and p22 repeat the single Int32 input of p5.
constexpr Param p21[] = {{"carino", K::Int32}};
constexpr Param p22[] = {{"carino", K::Int32}};
// A single String input; the method at place 23 returns an Object of class TSonucBilgisi.
constexpr Param p23[] = {{"idsi", K::String}};
// The first array with an out marker. "boy" is an Int64 out at index 1, so by the rule of
// streamSizeParam, the first Int64 out, the size of the Stream result comes back through index 1.
constexpr Param p24[] = {{"stokno", K::Int32}, {"boy", K::Int64, true}};
// Same layout as p24: an Int32 input, then the Int64 out at index 1.
constexpr Param p25[] = {{"sirano", K::Int32}, {"boy", K::Int64, true}};
// p26 carries the same Int64 out as p24, although method 26 returns a JsonArray, not a Stream.
constexpr Param p26[] = {{"stokno", K::Int32}, {"boy", K::Int64, true}};
// Typed Object parameters name their class in bare form, the form RecordObject::create also
// accepts. The out member must be spelled out as false only so that the fourth, positional member
// can be given.
constexpr Param p27[] = {{"kod", K::String}, {"bilgi", K::Object, false, "TSonucBilgisi"}};
constexpr Param p28[] = {{"kod", K::String}, {"bilgi", K::Object, false, "TSonucBilgisi"}};
constexpr Param p29[] = {{"kod", K::String}, {"bilgi", K::Object, false, "TSonucBilgisi"}};
// A single Int32 input for a method returning a DataPacket.
constexpr Param p30[] = {{"carino", K::Int32}};
// p31 to p33 repeat the String-plus-TSonucBilgisi pair of p27 to p29.
constexpr Param p31[] = {{"kod", K::String}, {"bilgi", K::Object, false, "TSonucBilgisi"}};
constexpr Param p32[] = {{"kod", K::String}, {"bilgi", K::Object, false, "TSonucBilgisi"}};
constexpr Param p33[] = {{"kod", K::String}, {"bilgi", K::Object, false, "TSonucBilgisi"}};
// A single Int32 input.
constexpr Param p36[] = {{"gn", K::Int32}};
// p37 to p40 each start with a TSonucBilgisi object, followed by ten or thirteen plain inputs.
constexpr Param p37[] = {{"bilgim", K::Object, false, "TSonucBilgisi"},
                         {"carino", K::Int32},
                         {"stokno", K::Int32},
                         {"barkod", K::String},
                         {"stokadi", K::String},
                         {"miktar", K::Double},
                         {"kdv", K::Double},
                         {"fiyat", K::Double},
                         {"indirim", K::Double},
                         {"verenid", K::Int32},
                         {"k", K::Int32}};
// Differs from p37 by naming the first discount Double "ind1" and appending three Doubles, "ind2"
// to "ind4", for 14 parameters in all.
constexpr Param p38[] = {{"bilgim", K::Object, false, "TSonucBilgisi"},
                         {"carino", K::Int32},
                         {"stokno", K::Int32},
                         {"barkod", K::String},
                         {"stokadi", K::String},
                         {"miktar", K::Double},
                         {"kdv", K::Double},
                         {"fiyat", K::Double},
                         {"ind1", K::Double},
                         {"verenid", K::Int32},
                         {"k", K::Int32},
                         {"ind2", K::Double},
                         {"ind3", K::Double},
                         {"ind4", K::Double}};
// Matches p37 except that the last Int32 is "_sepetsirano" instead of "k".
constexpr Param p39[] = {{"bilgim", K::Object, false, "TSonucBilgisi"},
                         {"carino", K::Int32},
                         {"stokno", K::Int32},
                         {"barkod", K::String},
                         {"stokadi", K::String},
                         {"miktar", K::Double},
                         {"kdv", K::Double},
                         {"fiyat", K::Double},
                         {"indirim", K::Double},
                         {"verenid", K::Int32},
                         {"_sepetsirano", K::Int32}};
// Combines the two variations: p38's extra Doubles with p39's "_sepetsirano".
constexpr Param p40[] = {{"bilgim", K::Object, false, "TSonucBilgisi"},
                         {"carino", K::Int32},
                         {"stokno", K::Int32},
                         {"barkod", K::String},
                         {"stokadi", K::String},
                         {"miktar", K::Double},
                         {"kdv", K::Double},
                         {"fiyat", K::Double},
                         {"ind1", K::Double},
                         {"verenid", K::Int32},
                         {"_sepetsirano", K::Int32},
                         {"ind2", K::Double},
                         {"ind3", K::Double},
                         {"ind4", K::Double}};
// p41 and p42 take only a TSonucBilgisi object; method 41 returns Int32 and method 42 returns
// nothing.
constexpr Param p41[] = {{"bilgi", K::Object, false, "TSonucBilgisi"}};
constexpr Param p42[] = {{"bilgi", K::Object, false, "TSonucBilgisi"}};
// The object comes first, then an Int32 and a String input.
constexpr Param p43[] = {
    {"bilgi", K::Object, false, "TSonucBilgisi"}, {"satirno", K::Int32}, {"aciklamam", K::String}};
// Seven parameters with the object first under the name "BB"; the method returns a Boolean.
constexpr Param p44[] = {{"BB", K::Object, false, "TSonucBilgisi"},
                         {"_carino", K::Int32},
                         {"_teslim", K::Int32},
                         {"_kargo", K::Int32},
                         {"_aciklama", K::String},
                         {"_verenid", K::Int32},
                         {"_kargoyeni", K::Int32}};
// A single Int32 input, like p5.
constexpr Param p45[] = {{"carino", K::Int32}};
// p46 to p48 are identical pairs of Int32 inputs.
constexpr Param p46[] = {{"carino", K::Int32}, {"idnosu", K::Int32}};
constexpr Param p47[] = {{"carino", K::Int32}, {"idnosu", K::Int32}};
constexpr Param p48[] = {{"carino", K::Int32}, {"idnosu", K::Int32}};
// p49 to p51 each take the single Int32 "idnosu".
constexpr Param p49[] = {{"idnosu", K::Int32}};
constexpr Param p50[] = {{"idnosu", K::Int32}};
constexpr Param p51[] = {{"idnosu", K::Int32}};
// p52 and p53 are identical seven-parameter lists that open with a TSonucBilgisi object named "k".
constexpr Param p52[] = {{"k", K::Object, false, "TSonucBilgisi"},
                         {"stokno", K::Int32},
                         {"sepetsirano", K::Int32},
                         {"siparissirano", K::Int32},
                         {"Adet", K::Double},
                         {"Bakiye", K::Double},
                         {"barkod", K::String}};
constexpr Param p53[] = {{"k", K::Object, false, "TSonucBilgisi"},
                         {"stokno", K::Int32},
                         {"sepetsirano", K::Int32},
                         {"siparissirano", K::Int32},
                         {"Adet", K::Double},
                         {"Bakiye", K::Double},
                         {"barkod", K::String}};
// Extends p52 with two Doubles after "barkod", for nine parameters.
constexpr Param p54[] = {{"k", K::Object, false, "TSonucBilgisi"},
                         {"stokno", K::Int32},
                         {"sepetsirano", K::Int32},
                         {"siparissirano", K::Int32},
                         {"Adet", K::Double},
                         {"Bakiye", K::Double},
                         {"barkod", K::String},
                         {"fiyat", K::Double},
                         {"ind", K::Double}};
// Two Int32 inputs; the method at place 55 returns a TSiparisDipAyrinti object.
constexpr Param p55[] = {{"carino", K::Int32}, {"siranosu", K::Int32}};
// p56 to p59 start with a TSonucBilgisi object named "bil"; p56 adds a String and p59 an Int32.
constexpr Param p56[] = {{"bil", K::Object, false, "TSonucBilgisi"}, {"aranan", K::String}};
constexpr Param p57[] = {{"bil", K::Object, false, "TSonucBilgisi"}};
constexpr Param p58[] = {{"bil", K::Object, false, "TSonucBilgisi"}};
constexpr Param p59[] = {{"bil", K::Object, false, "TSonucBilgisi"}, {"n", K::Int32}};
// p60, p64, p65 and p66 consist of a lone Int64 out, so the stream size parameter of those Stream
// methods is index 0.
constexpr Param p60[] = {{"size", K::Int64, true}};
// Two outs of different kinds follow the input. "size" at index 1 is the first Int64 out, and
// "adi" at index 2 is a String out.
constexpr Param p61[] = {{"sirano", K::Int32}, {"size", K::Int64, true}, {"adi", K::String, true}};
// Repeats p61 and then a typed Object input, so in and out parameters interleave within one list.
constexpr Param p62[] = {{"sirano", K::Int32},
                         {"size", K::Int64, true},
                         {"adi", K::String, true},
                         {"bilgi", K::Object, false, "TSonucBilgisi"}};
// p64 to p66 copy p60's lone Int64 out.
constexpr Param p64[] = {{"size", K::Int64, true}};
constexpr Param p65[] = {{"size", K::Int64, true}};
constexpr Param p66[] = {{"size", K::Int64, true}};
// Eight parameters with the Int64 out last, so the stream size sits at index 7.
constexpr Param p67[] = {{"raporno", K::Int32}, {"bolum", K::Int32},      {"idno", K::Int32},
                         {"carino", K::Int32},  {"saticiadi", K::String}, {"tarih1", K::Double},
                         {"tarih2", K::Double}, {"size", K::Int64, true}};
// Both outs are Doubles and there is no Int64 out, so there is no stream size parameter (-1);
// method 68 returns Int32.
constexpr Param p68[] = {{"usd", K::Double, true}, {"eur", K::Double, true}};
// A single TSonucBilgisi input named "bil".
constexpr Param p69[] = {{"bil", K::Object, false, "TSonucBilgisi"}};
// p70 and p71 are pairs of Int32 inputs.
constexpr Param p70[] = {{"carino", K::Int32}, {"stokno", K::Int32}};
constexpr Param p71[] = {{"sirano", K::Int32}, {"secim", K::Int32}};
// Shared opening of p72, p82 and p83: a String, a TSonucBilgisi and two Int32 inputs. The method
// at place 72 returns a TMobilStoklar object.
constexpr Param p72[] = {{"kod", K::String},
                         {"bilgi", K::Object, false, "TSonucBilgisi"},
                         {"neresi", K::Int32},
                         {"nekadar", K::Int32}};
// The method at place 73 returns a TMobilStok object.
constexpr Param p73[] = {{"stokno", K::Int32}, {"bilgi", K::Object, false, "TSonucBilgisi"}};
constexpr Param p74[] = {{"carino", K::Int32}};
// Sixteen String inputs and no outs.
constexpr Param p75[] = {
    {"idsi", K::String},         {"baslik", K::String}, {"firmaadi", K::String}, {"adres1", K::String},
    {"adres2", K::String},       {"ilce", K::String},   {"sehir", K::String},    {"telefon", K::String},
    {"fax", K::String},          {"vd", K::String},     {"vn", K::String},       {"yetkili", K::String},
    {"kullaniciadi", K::String}, {"sifre", K::String},  {"mail", K::String},     {"kargoambar", K::String}};
// The same sixteen Strings as p75 plus "konu", for 17.
constexpr Param p76[] = {{"idsi", K::String},         {"baslik", K::String},  {"firmaadi", K::String},
                         {"adres1", K::String},       {"adres2", K::String},  {"ilce", K::String},
                         {"sehir", K::String},        {"telefon", K::String}, {"fax", K::String},
                         {"vd", K::String},           {"vn", K::String},      {"yetkili", K::String},
                         {"kullaniciadi", K::String}, {"sifre", K::String},   {"mail", K::String},
                         {"kargoambar", K::String},   {"konu", K::String}};
// An Int32 and a String input; the method at place 77 returns a TMobilCariBilgisi object.
constexpr Param p77[] = {{"sirano", K::Int32}, {"_idsi", K::String}};
constexpr Param p79[] = {{"sira", K::Int32}};
// p72's four inputs plus a fifth parameter of Callback kind; the method returns Int32.
constexpr Param p82[] = {{"kod", K::String},
                         {"bilgi", K::Object, false, "TSonucBilgisi"},
                         {"neresi", K::Int32},
                         {"nekadar", K::Int32},
                         {"geri", K::Callback}};
// Eight parameters: six inputs, then a Boolean out at index 6 and an Int32 out at index 7. The
// method returns a TMobilStoklar object.
constexpr Param p83[] = {{"kod", K::String},          {"bilgi", K::Object, false, "TSonucBilgisi"},
                         {"neresi", K::Int32},        {"nekadar", K::Int32},
                         {"ilk", K::Int32},           {"Adet", K::Int32},
                         {"kalan", K::Boolean, true}, {"toplam", K::Int32, true}};
constexpr Param p85[] = {{"s", K::String}};
// "boy" is an Int32 out, not an Int64 one, so there is no stream size parameter (-1); method 89
// returns a String.
constexpr Param p89[] = {{"stokno", K::Int32}, {"boy", K::Int32, true}};
constexpr Param p90[] = {{"stokno", K::Int32}};
constexpr Param p91[] = {{"stokno", K::Int32}};
// A String input and an Int32 out; the method returns a Boolean.
constexpr Param p92[] = {{"idsi", K::String}, {"mailvarmi", K::Int32, true}};
// One Int32 input followed by six Int32 outs, at indexes 1 to 6.
constexpr Param p93[] = {{"carino", K::Int32},         {"sepet", K::Int32, true},
                         {"yenistok", K::Int32, true}, {"kampnayali", K::Int32, true},
                         {"duyuru", K::Int32, true},   {"Bakiye", K::Int32, true},
                         {"dosya", K::Int32, true}};
constexpr Param p94[] = {{"idnosu", K::Int32}};
// p95 and p96 are identical: a TSonucBilgisi object and two Double inputs.
constexpr Param p95[] = {
    {"bilgi", K::Object, false, "TSonucBilgisi"}, {"tarih1", K::Double}, {"tarih2", K::Double}};
constexpr Param p96[] = {
    {"bilgi", K::Object, false, "TSonucBilgisi"}, {"tarih1", K::Double}, {"tarih2", K::Double}};
constexpr Param p97[] = {{"carino", K::Int32}};
// The object comes first under the name "b", then a String and an Int32.
constexpr Param p98[] = {{"b", K::Object, false, "TSonucBilgisi"}, {"kod", K::String}, {"Adet", K::Int32}};
// p101 and p102 take a single Int32 and return a String.
constexpr Param p101[] = {{"carino", K::Int32}};
constexpr Param p102[] = {{"carino", K::Int32}};
// A single String input for a method returning a String.
constexpr Param p105[] = {{"anagrup", K::String}};
// Nine parameters, with the TSonucBilgisi object last rather than second; four of them are
// Booleans.
constexpr Param p106[] = {
    {"kod", K::String},      {"_deparman", K::String},  {"_anagrup", K::String},
    {"_altgrup", K::String}, {"_kampanya", K::Boolean}, {"_yeni", K::Boolean},
    {"_var", K::Boolean},    {"_resim", K::Boolean},    {"bilgi", K::Object, false, "TSonucBilgisi"}};
// The same String-plus-TSonucBilgisi pair as p27, for a DataPacket result.
constexpr Param p107[] = {{"kod", K::String}, {"bilgi", K::Object, false, "TSonucBilgisi"}};

// Each entry holds place, name, parameters, result kind, result class and called flag, and place
// always equals index plus one. The size is fixed to kMethodCount, so an extra entry fails to
// compile, while a missing one would leave a zero-filled entry with place 0 and a null name.
// resultClass is set only on Object results, each naming a class registered in kClasses. Method
// 100 returns a Stream but has no parameters, hence no stream size parameter.
constexpr std::array<Method, kMethodCount> kMethods = {{
    {1, "DSServerModuleCreate", p1, K::None, nullptr, false},
    {2, "EchoString", p2, K::String, nullptr, false},
    {3, "ReverseString", p3, K::String, nullptr, false},
    {4, "StokAra", p4, K::TableReader, nullptr, false},
    {5, "SepetVer", p5, K::TableReader, nullptr, false},
    {6, "SepetVer2", p6, K::DataPacket, nullptr, true},
    {7, "OncekiSiparisler", p7, K::TableReader, nullptr, true},
    {8, "OncekiSiparisler2", p8, K::TableReader, nullptr, false},
    {9, "CariEkstreVer", p9, K::TableReader, nullptr, true},
    {10, "CariEkstreVer2", p10, K::TableReader, nullptr, false},
    {11, "CariEkstreVer2Baslik", p11, K::TableReader, nullptr, false},
    {12, "YenilerVer", p12, K::TableReader, nullptr, false},
    {13, "MedraYenilerVer", p13, K::TableReader, nullptr, false},
    {14, "YenilerVerMobile", p14, K::TableReader, nullptr, false},
    {15, "KampanyaliVer", p15, K::TableReader, nullptr, false},
    {16, "KampanyaliVer2", p16, K::DataPacket, nullptr, true},
    {17, "MedraKampanyaliVer", p17, K::TableReader, nullptr, false},
    {18, "KampanyaliVermMobil", p18, K::TableReader, nullptr, false},
    {19, "DuyuruVer", {}, K::TableReader, nullptr, false},
    {20, "DuyuruVer2", {}, K::TableReader, nullptr, false},
    {21, "BakiyelerVer", p21, K::TableReader, nullptr, false},
    {22, "BakiyelerVer2", p22, K::TableReader, nullptr, true},
    {23, "BuyukGetir", p23, K::Object, "TSonucBilgisi", true},
    {24, "ResimVer5", p24, K::Stream, nullptr, true},
    {25, "SAnalPosPdfVer", p25, K::Stream, nullptr, true},
    {26, "ResimVer6", p26, K::JsonArray, nullptr, false},
    {27, "StokAraPonsu", p27, K::TableReader, nullptr, false},
    {28, "StokAraGetir", p28, K::DataPacket, nullptr, true},
    {29, "StokAraTarvik2", p29, K::DataPacket, nullptr, false},
    {30, "YenilerVer2", p30, K::DataPacket, nullptr, true},
    {31, "Dorvan", p31, K::TableReader, nullptr, false},
    {32, "StokAraMedra", p32, K::TableReader, nullptr, false},
    {33, "StokAraTarvik", p33, K::TableReader, nullptr, false},
    {34, "TeslimVer", {}, K::TableReader, nullptr, true},
    {35, "KargoVer", {}, K::TableReader, nullptr, true},
    {36, "KargolarVer", p36, K::TableReader, nullptr, true},
    {37, "SepetEkle", p37, K::Int32, nullptr, false},
    {38, "SepetEkle2", p38, K::Int32, nullptr, true},
    {39, "SepetGuncelle", p39, K::Int32, nullptr, false},
    {40, "SepetGuncelle2", p40, K::Int32, nullptr, true},
    {41, "SepetHepsiniSil", p41, K::Int32, nullptr, true},
    {42, "CikisGonder", p42, K::None, nullptr, false},
    {43, "SepetSatirSil", p43, K::Int32, nullptr, true},
    {44, "SiparisKaydet", p44, K::Boolean, nullptr, true},
    {45, "Oncekiler", p45, K::TableReader, nullptr, false},
    {46, "SiparisAyrintisi", p46, K::TableReader, nullptr, false},
    {47, "SiparisAyrintisi2", p47, K::TableReader, nullptr, true},
    {48, "FaturaGetir", p48, K::TableReader, nullptr, true},
    {49, "FaturaAltGetir", p49, K::TableReader, nullptr, true},
    {50, "Tahsilat", p50, K::TableReader, nullptr, true},
    {51, "SanalposSiranoVer", p51, K::Int32, nullptr, true},
    {52, "BakiyeDuzenle", p52, K::Int32, nullptr, true},
    {53, "BakiyeDegistir", p53, K::Int32, nullptr, true},
    {54, "BakiyeFiyatDegistir", p54, K::Int32, nullptr, true},
    {55, "SiparisAytintisiDip", p55, K::Object, "TSiparisDipAyrinti", true},
    {56, "CariAra", p56, K::TableReader, nullptr, true},
    {57, "SepetSayisi", p57, K::Int32, nullptr, true},
    {58, "TusSonuclariVer", p58, K::Object, "TTusSonuclari", true},
    {59, "CariSepetVer", p59, K::TableReader, nullptr, true},
    {60, "DosyaIndir", p60, K::Stream, nullptr, false},
    {61, "BelgeIndir", p61, K::Stream, nullptr, true},
    {62, "BelgeIndir2", p62, K::Stream, nullptr, false},
    {63, "KayanYaziGetir", {}, K::String, nullptr, true},
    {64, "BannerResimVer", p64, K::Stream, nullptr, true},
    {65, "BannerResimVer2", p65, K::Stream, nullptr, true},
    {66, "BannerResimVer3", p66, K::Stream, nullptr, true},
    {67, "RaporGetir", p67, K::Stream, nullptr, true},
    {68, "KurlariAl", p68, K::Int32, nullptr, false},
    {69, "BalonGetir", p69, K::TableReader, nullptr, true},
    {70, "TumSiparislerVer", p70, K::TableReader, nullptr, true},
    {71, "SepetSecimGuncelle", p71, K::None, nullptr, true},
    {72, "MobilStokara", p72, K::Object, "TMobilStoklar", false},
    {73, "MobilStokNoAra", p73, K::Object, "TMobilStok", false},
    {74, "SepetMobilVer", p74, K::Object, "TMobilSepetler", false},
    {75, "MailGonserCari", p75, K::Int32, nullptr, true},
    {76, "MailGonserCariNormal", p76, K::Int32, nullptr, true},
    {77, "MobilCariBilgisiGetir", p77, K::Object, "TMobilCariBilgisi", true},
    {78, "AcilisReklamAdet", {}, K::Int32, nullptr, true},
    {79, "AcilisREklamVer", p79, K::Object, "TAcilisEkran", true},
    {80, "AcilisEkranlarVer", {}, K::Object, "TAcilisEkranlar", false},
    {81, "AcilisEkranlarVer2", {}, K::Object, "TAcilisEkranlariki", true},
    {82, "MobilStokaraGeri", p82, K::Int32, nullptr, false},
    {83, "MobilStokaraAdimli", p83, K::Object, "TMobilStoklar", false},
    {84, "DepartmanlariGetir", {}, K::TableReader, nullptr, false},
    {85, "MedradeAra", p85, K::TableReader, nullptr, false},
    {86, "DosyaListesi", {}, K::TableReader, nullptr, false},
    {87, "DosyaListesi2", {}, K::TableReader, nullptr, true},
    {88, "AcilisEkranlariVerData", {}, K::TableReader, nullptr, false},
    {89, "BuyukResimVer", p89, K::String, nullptr, false},
    {90, "HttpResimVer", p90, K::None, nullptr, false},
    {91, "KucukResimVer", p91, K::String, nullptr, false},
    {92, "SifremiUnuttum", p92, K::Boolean, nullptr, false},
    {93, "BalonGetir2", p93, K::Int32, nullptr, false},
    {94, "MobilSiparisKaydet", p94, K::Int32, nullptr, false},
    {95, "RaporAlinanSiparisler", p95, K::TableReader, nullptr, true},
    {96, "RaporEnCokSatilanStoklar", p96, K::TableReader, nullptr, true},
    {97, "CariDurumVer", p97, K::String, nullptr, true},
    {98, "AramaGonderAl", p98, K::None, nullptr, false},
    {99, "CarileriVer", {}, K::JsonArray, nullptr, false},
    {100, "MirtazVer", {}, K::Stream, nullptr, false},
    {101, "SiparisAlinirmi", p101, K::String, nullptr, false},
    {102, "CariVadeGunGecmismiBul", p102, K::String, nullptr, true},
    {103, "DepartmanlariVer", {}, K::String, nullptr, false},
    {104, "AnaGrupVer", {}, K::String, nullptr, false},
    {105, "AltGrupVer", p105, K::String, nullptr, false},
    {106, "StokAraGetirQen", p106, K::DataPacket, nullptr, false},
    {107, "SulvoStokAraGetir", p107, K::DataPacket, nullptr, false},
}};

} // namespace

// The span views the constexpr array, which has static storage, so it stays valid for the whole
// run and nothing is copied.
std::span<const Method> catalogue() {
    return kMethods;
}

} // namespace wire
