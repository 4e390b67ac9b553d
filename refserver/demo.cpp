#include "demo.h"

#include "database.h"
#include "passwords.h"
#include "rules.h"

#include <QBuffer>
#include <QImage>
#include <QSqlError>

#include <cmath>

namespace {

// splitmix64: small, fast and the same on every platform.
struct Rng {
    quint64 s;
    quint64 next() {
        quint64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int range(int lo, int hi) { return lo + int(next() % quint64(hi - lo + 1)); } // inclusive
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    bool chance(double p) { return unit() < p; }
    template <typename T, size_t N> const T& pick(const T (&a)[N]) { return a[next() % N]; }
};

struct Part {
    const char* name;
    const char* english;
    const char* group;
    const char* subgroup;
    const char* unit;
    int lo, hi;
};

const Part kParts[] = {
    {"ÖN FREN BALATASI", "BRAKE PAD SET FRONT", "FREN", "BALATA", "TAKIM", 600, 2200},
    {"YAĞ FİLTRESİ", "OIL FILTER", "FİLTRE", "YAĞ FİLTRESİ", "ADET", 120, 600},
    {"AMORTİSÖR ÖN SAĞ", "SHOCK ABSORBER FRONT RIGHT", "SÜSPANSİYON", "AMORTİSÖR", "ADET", 1500, 5000},
    {"DEBRİYAJ SETİ", "CLUTCH KIT", "DEBRİYAJ", "DEBRİYAJ SETİ", "TAKIM", 3500, 12000},
    {"TRİGER SETİ", "TIMING BELT KIT", "MOTOR", "TRİGER", "TAKIM", 1800, 6000},
    {"HAVA FİLTRESİ", "AIR FILTER", "FİLTRE", "HAVA FİLTRESİ", "ADET", 150, 700},
    {"ARKA FREN BALATASI", "BRAKE PAD SET REAR", "FREN", "BALATA", "TAKIM", 500, 1800},
    {"ÖN FREN DİSKİ", "BRAKE DISC FRONT", "FREN", "DİSK", "ADET", 900, 3500},
    {"POLEN FİLTRESİ", "CABIN AIR FILTER", "FİLTRE", "POLEN FİLTRESİ", "ADET", 120, 500},
    {"YAKIT FİLTRESİ", "FUEL FILTER", "FİLTRE", "YAKIT FİLTRESİ", "ADET", 200, 1200},
    {"AMORTİSÖR ÖN SOL", "SHOCK ABSORBER FRONT LEFT", "SÜSPANSİYON", "AMORTİSÖR", "ADET", 1500, 5000},
    {"AMORTİSÖR ARKA", "SHOCK ABSORBER REAR", "SÜSPANSİYON", "AMORTİSÖR", "ADET", 1200, 4000},
    {"VOLANT", "DUAL MASS FLYWHEEL", "DEBRİYAJ", "VOLANT", "ADET", 6000, 18000},
    {"DEVİRDAİM POMPASI", "WATER PUMP", "SOĞUTMA", "DEVİRDAİM", "ADET", 900, 3500},
    {"RADYATÖR", "RADIATOR", "SOĞUTMA", "RADYATÖR", "ADET", 2500, 8000},
    {"TERMOSTAT", "THERMOSTAT", "SOĞUTMA", "TERMOSTAT", "ADET", 300, 1200},
    {"V KAYIŞI", "V-RIBBED BELT", "MOTOR", "KAYIŞ", "ADET", 200, 900},
    {"BUJİ", "SPARK PLUG", "ATEŞLEME", "BUJİ", "ADET", 90, 450},
    {"ATEŞLEME BOBİNİ", "IGNITION COIL", "ATEŞLEME", "BOBİN", "ADET", 900, 3000},
    {"ROTİL", "BALL JOINT", "ÖN DÜZEN", "ROTİL", "ADET", 250, 900},
    {"ROT BAŞI", "TIE ROD END", "ÖN DÜZEN", "ROT", "ADET", 250, 900},
    {"SALINCAK ÖN SAĞ", "CONTROL ARM FRONT RIGHT", "ÖN DÜZEN", "SALINCAK", "ADET", 900, 3000},
    {"AKS KÖRÜĞÜ", "CV JOINT BOOT KIT", "ÖN DÜZEN", "KÖRÜK", "TAKIM", 200, 700},
    {"TEKER RULMANI", "WHEEL BEARING KIT", "ÖN DÜZEN", "RULMAN", "TAKIM", 700, 2500},
    {"MARŞ MOTORU", "STARTER MOTOR", "ELEKTRİK", "MARŞ", "ADET", 4000, 12000},
    {"ALTERNATÖR", "ALTERNATOR", "ELEKTRİK", "ALTERNATÖR", "ADET", 5000, 15000},
    {"SİLECEK SÜPÜRGESİ", "WIPER BLADE SET", "AKSESUAR", "SİLECEK", "TAKIM", 250, 900},
    {"ARKA FREN KAMPANASI", "BRAKE DRUM", "FREN", "KAMPANA", "ADET", 800, 2500},
};

struct Maker {
    const char* name;
    const char* prefix;
    const char* code; // '#' = a digit
    double factor;
};

const Maker kMakers[] = {
    {"BOSCH", "BSH", "0 986 4## ###", 1.15},
    {"VALEO", "VAL", "######", 1.05},
    {"MANN", "MAN", "W ###/##", 1.10},
    {"SACHS", "SAC", "3000 9## ###", 1.20},
    {"TRW", "TRW", "GDB####", 1.00},
    {"FEBI", "FEB", "#####", 0.85},
    {"MAHLE", "MAH", "OC ###", 1.10},
    {"BREMBO", "BRE", "P 85 ###", 1.25},
    {"LEMFÖRDER", "LEM", "3####  01", 1.10},
    {"SKF", "SKF", "VKBA ####", 1.05},
    {"CONTINENTAL", "CON", "CT####K1", 1.00},
    {"GATES", "GAT", "K01####", 0.95},
    {"NGK", "NGK", "####", 0.90},
    {"DELPHI", "DEL", "LP####", 0.90},
};

struct Vehicle {
    const char* name;
    const char* oem; // OEM number pattern of its carmaker
    const char* department;
};

const Vehicle kVehicles[] = {
    {"RENAULT CLIO IV 1.5 DCI", "8200 ### ###", "BİNEK"},
    {"RENAULT MEGANE III 1.5 DCI", "41 06 0## ###", "BİNEK"},
    {"FIAT EGEA 1.3 MJTD", "5197 ####", "BİNEK"},
    {"FIAT DOBLO 1.6 MJTD", "5520 ####", "HAFİF TİCARİ"},
    {"TOYOTA COROLLA 1.6", "04465-#####", "BİNEK"},
    {"VW PASSAT B8 2.0 TDI", "3Q0 ### ### A", "BİNEK"},
    {"VW GOLF VII 1.6 TDI", "5Q0 ### ###", "BİNEK"},
    {"FORD FOCUS III 1.6 TDCI", "1 ### ###", "BİNEK"},
    {"FORD TRANSIT 2.2 TDCI", "BK21-####-##", "HAFİF TİCARİ"},
    {"HYUNDAI I20 1.4", "58101-####", "BİNEK"},
    {"OPEL ASTRA J 1.6", "13 ### ###", "BİNEK"},
    {"PEUGEOT 301 1.6 HDI", "4254 ##", "BİNEK"},
    {"DACIA DUSTER 1.5 DCI", "8200 ### ###", "BİNEK"},
    {"HONDA CIVIC 1.6 I-VTEC", "45022-T##-###", "BİNEK"},
};

struct City {
    const char* name;
    const char* phone;
    const char* districts[3];
    const char* region;
};

const City kCities[] = {
    {"İSTANBUL", "212", {"BAYRAMPAŞA", "İKİTELLİ", "KARTAL"}, "MARMARA"},
    {"ANKARA", "312", {"OSTİM", "YENİMAHALLE", "SİTELER"}, "İÇ ANADOLU"},
    {"İZMİR", "232", {"BORNOVA", "KARŞIYAKA", "GAZİEMİR"}, "EGE"},
    {"BURSA", "224", {"OSMANGAZİ", "NİLÜFER", "YILDIRIM"}, "MARMARA"},
    {"KONYA", "332", {"SELÇUKLU", "KARATAY", "MERAM"}, "İÇ ANADOLU"},
    {"ADANA", "322", {"SEYHAN", "YÜREĞİR", "ÇUKUROVA"}, "AKDENİZ"},
    {"KAYSERİ", "352", {"MELİKGAZİ", "KOCASİNAN", "TALAS"}, "İÇ ANADOLU"},
    {"SAMSUN", "362", {"İLKADIM", "ATAKUM", "CANİK"}, "KARADENİZ"},
    {"ANTALYA", "242", {"KEPEZ", "MURATPAŞA", "KONYAALTI"}, "AKDENİZ"},
    {"GAZİANTEP", "342", {"ŞEHİTKAMİL", "ŞAHİNBEY", "NİZİP"}, "GÜNEYDOĞU"},
    {"TRABZON", "462", {"ORTAHİSAR", "AKÇAABAT", "YOMRA"}, "KARADENİZ"},
    {"ESKİŞEHİR", "222", {"ODUNPAZARI", "TEPEBAŞI", "SİVRİHİSAR"}, "İÇ ANADOLU"},
};

const char* const kFirmStems[] = {
    "YILDIZ",    "ÖZTÜRK",  "ANADOLU", "KARADENİZ", "GÜNEŞ",   "ÇELİK",   "AKDENİZ", "DOĞAN",
    "ASLAN",     "KAPLAN",  "ŞAHİN",   "ERDEM",     "TOROS",   "MARMARA", "EGE",     "BOĞAZİÇİ",
    "ULUDAĞ",    "ERCİYES", "KÖROĞLU", "BAŞKENT",   "ÖZDEMİR", "KOÇAK",   "TUNA",    "ATLAS",
    "ARSLANLAR", "GÜVEN",   "SEÇKİN",  "ÇAĞDAŞ",    "İLERİ",   "EMEK",    "BEREKET", "DURMAZ",
    "KARTAL",    "ŞİMŞEK",  "UYSAL",   "AYDIN",     "YAVUZ",   "POLAT",   "AKSOY",   "KURT",
    "ÖZKAN",     "ÇINAR",   "TEKİN",   "SARI",      "BULUT",   "ORHAN",   "ÇETİN",   "AVCI"};
const char* const kFirmKinds[] = {"OTO YEDEK PARÇA LTD. ŞTİ.", "OTOMOTİV SAN. VE TİC. A.Ş.", "OTO SERVİS",
                                  "OTO ELEKTRİK", "YEDEK PARÇA TİC."};
const char* const kFirstNames[] = {"ALİ",     "AYŞE",  "MUSTAFA", "FATMA", "HASAN", "ZEYNEP",
                                   "HÜSEYİN", "EMİNE", "İBRAHİM", "ELİF",  "OSMAN", "MERVE",
                                   "MURAT",   "ÖZLEM", "SERKAN",  "GÜLŞEN"};
const char* const kLastNames[] = {"YILMAZ", "KAYA",  "DEMİR",   "ŞAHİN",  "ÇELİK", "YILDIZ",
                                  "ÖZTÜRK", "AYDIN", "ÖZDEMİR", "ARSLAN", "DOĞAN", "KILIÇ",
                                  "ÇETİN",  "KOÇ",   "KURT",    "ÖZKAN"};

QString fill(Rng& r, const char* pattern) {
    QString s = QString::fromUtf8(pattern);
    for (QChar& c : s)
        if (c == u'#') c = QChar(u'0' + r.range(0, 9));
    return s;
}

QString ean13(Rng& r, const char* prefix) {
    QString s = QString::fromLatin1(prefix);
    while (s.size() < 12)
        s += QChar(u'0' + r.range(0, 9));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (s[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    return s + QChar(u'0' + (10 - sum % 10) % 10);
}

QString phone(Rng& r, const char* area) {
    return QStringLiteral("0(%1) %2 %3 %4")
        .arg(QLatin1String(area))
        .arg(r.range(200, 699))
        .arg(r.range(10, 99))
        .arg(r.range(10, 99));
}

QString asciiLower(const QString& s) {
    QString o;
    for (QChar c : rules::fold(s))
        if (c.isLetterOrNumber()) o += c.toLower();
    return o;
}

// Runs one prepared statement many times.
class Inserter {
public:
    Inserter(Sql& sql, const QString& statement)
        : q_(sql.db()) {
        if (!q_.prepare(statement)) throw sqlError(q_.lastError());
    }
    void row(const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q_.bindValue(i, bindable(values[i]));
        if (!q_.exec()) throw sqlError(q_.lastError());
    }

private:
    QSqlQuery q_;
};

QString insertInto(const char* table, const char* columns) {
    const int n = QString::fromLatin1(columns).count(QLatin1Char(',')) + 1;
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), QLatin1String(columns), marks.join(QStringLiteral(", ")));
}

struct Customer {
    int carino;
    double own1, own2;
    int vade;
    int satici;
};

struct Item {
    int stokno;
    QString barkod, adi, anagrup;
    double list, camp, extra, kdv;
    bool campaign;
};

QByteArray coverPng(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool stripe = ((x + y) / 40) % 2 == 0;
            line[x] = qRgb(28 + y * 60 / height, 65 + (stripe ? 20 : 0), 113 + x * 100 / width);
        }
    }
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// The same picture as a Windows bitmap: uncompressed, so a poster of this size is a few
// megabytes and its download takes long enough to be watched.
QByteArray posterBmp(int width, int height) {
    QImage img = QImage::fromData(coverPng(width, height), "PNG").convertToFormat(QImage::Format_RGB888);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return b;
}

class Generator {
public:
    Generator(Sql& sql, const DemoOptions& o)
        : sql_(sql)
        , o_(o)
        , r_{o.seed}
        , today_(rules::oleDate(o.today)) {}
    void run() {
        settings();
        people();
        customers();
        catalogue();
        shipping();
        baskets();
        orders();
        statements();
        files();
        screens();
        counters();
    }

private:
    Sql& sql_;
    const DemoOptions& o_;
    Rng r_;
    double today_;
    std::vector<Customer> customers_;
    std::vector<Item> items_;
    QHash<QString, double> groupRates_;
    qint64 basketNo_ = 0, orderNo_ = 0, movementNo_ = 0, lineNo_ = 0, invoiceLineNo_ = 0,
           collectionLineNo_ = 0, posNo_ = 0;

    void settings() {
        const QList<QPair<const char*, QString>> s = {
            {"demo", QStringLiteral("1")},
            {"demo_bugun", o_.today.toString(Qt::ISODate)},
            {"firma_adi", QStringLiteral("Kolvera Otomotiv Yedek Parça San. ve Tic. A.Ş.")},
            {"kayan_yazi",
             QStringLiteral("<b>Kolvera B2B</b> ile siparişleriniz 7/24 açık. Saat <b>16:00</b>'ya kadar "
                            "verilen siparişler aynı gün kargoda. <i>Fren balatalarında %15'e varan "
                            "indirim!</i>")},
            {"banner_baslik", QStringLiteral("KOLVERA B2B")},
            {"banner_ust", QStringLiteral("Fren balatalarında %15'e varan indirim|Yeni ürünler stokta|"
                                          "16:00'ya kadar verilen siparişler aynı gün kargoda")},
            {"banner_alt", QStringLiteral("Kolvera Otomotiv - 0(216) 555 40 40 - siparis@kolvera.com.tr")},
        };
        for (const auto& [k, v] : s)
            sql_.setSetting(QLatin1String(k), v);
        const QList<QPair<const char*, double>> groups = {
            {"FREN", 5},    {"FİLTRE", 8},   {"SÜSPANSİYON", 3}, {"DEBRİYAJ", 0}, {"MOTOR", 2},
            {"SOĞUTMA", 0}, {"ATEŞLEME", 4}, {"ÖN DÜZEN", 0},    {"ELEKTRİK", 0}, {"AKSESUAR", 10},
        };
        Inserter g(sql_, insertInto("grup_iskontolari", "anagrup, oran"));
        for (const auto& [k, v] : groups) {
            g.row({QString::fromUtf8(k), v});
            groupRates_.insert(QString::fromUtf8(k), v);
        }
    }

    void people() {
        Inserter s(sql_, insertInto("saticilar", "satici_no, adi, telefon, mail"));
        s.row({1, QStringLiteral("AHMET YILMAZ"), QStringLiteral("0(532) 412 18 90"),
               QStringLiteral("ahmet.yilmaz@kolvera.com.tr")});
        s.row({2, QStringLiteral("SELİN KARA"), QStringLiteral("0(533) 640 22 75"),
               QStringLiteral("selin.kara@kolvera.com.tr")});
        Inserter u(sql_, insertInto("kullanicilar",
                                    "sirano, adi, sifre, musteritipi, aktif, carino, satici_no, mail"));
        // Each user's own salted hash of the demo password.
        auto pw = [] {
            return passwords::hash(QString::fromLatin1(demo::kPassword), passwords::Cost::Interactive);
        };
        const int first = 1001;
        const int n = o_.customerCount;
        u.row(
            {1, QStringLiteral("TEMSILCI"), pw(), 1, 1, 0, 1, QStringLiteral("ahmet.yilmaz@kolvera.com.tr")});
        u.row({2, QStringLiteral("MUDUR"), pw(), 2, 1, 0, 2, QStringLiteral("selin.kara@kolvera.com.tr")});
        u.row({3, QStringLiteral("BAYI"), pw(), 3, 1, first, 0,
               QStringLiteral("siparis@yildizotoyedek.com.tr")});
        u.row({4, QStringLiteral("USTA"), pw(), 4, 1, n > 1 ? first + 1 : first, 0,
               QStringLiteral("usta@oztürkoto.com.tr")});
        u.row({5, QStringLiteral("PASIF"), pw(), 3, 0, n > 2 ? first + 2 : first, 0, QString()});
        Inserter b(sql_, insertInto("bilgisayarlar", "bilgisayarid, kullanici, kayit_tarihi"));
        const char* ids[] = {demo::kRepresentativeIdentity, demo::kManagerIdentity, demo::kDealerIdentity,
                             demo::kWorkshopIdentity, demo::kInactiveIdentity};
        for (int i = 0; i < 5; ++i)
            b.row({QString::fromLatin1(ids[i]), i + 1, today_ - 365});
    }

    void customers() {
        Inserter ins(
            sql_, insertInto("cariler",
                             "carino, carikod, cariadi, satici_no, ozelkod, kod1, kod2, kod3, kod4, kod5, "
                             "tel1, tel2, gsm, fax1, fax2, email, yetkili, adres1, adres2, ilce, il, ulke, "
                             "vergidairesi, vergino, anagrup, altgrup, iskonto1, iskonto2, vade, "
                             "vadekontrolgun, vadekontrolay, arama"));
        const double own1[] = {10, 15, 5, 20, 0, 12.5};
        const double own2[] = {5, 0, 2, 0, 3, 0};
        const int vade[] = {30, 45, 60, 90};
        const int stems = int(std::size(kFirmStems));
        for (int i = 0; i < o_.customerCount; ++i) {
            const int carino = 1001 + i;
            const City& city = kCities[i % std::size(kCities)];
            const QString district = QString::fromUtf8(city.districts[r_.range(0, 2)]);
            const QString stem = QString::fromUtf8(kFirmStems[i % stems]) +
                                 (i >= stems ? QStringLiteral(" %1").arg(i / stems + 1) : QString());
            const QString name =
                stem + QLatin1Char(' ') + QString::fromUtf8(kFirmKinds[i % std::size(kFirmKinds)]);
            const QString code = QStringLiteral("120.01.%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            const QString contact = QString::fromUtf8(r_.pick(kFirstNames)) + QLatin1Char(' ') +
                                    QString::fromUtf8(r_.pick(kLastNames));
            const QString tel1 = phone(r_, city.phone), gsm = QStringLiteral("0(5%1) %2 %3 %4")
                                                                  .arg(r_.range(30, 55))
                                                                  .arg(r_.range(200, 999))
                                                                  .arg(r_.range(10, 99))
                                                                  .arg(r_.range(10, 99));
            const QString email =
                QStringLiteral("info@%1.com.tr").arg(asciiLower(stem) + QStringLiteral("oto"));
            const QString taxNo = QString::number(1000000000ll + qint64(r_.next() % 8999999999ull));
            const int satici = i % 3 == 2 ? 2 : 1; // the representative serves two thirds
            const Customer c{carino, own1[i % 6], own2[i % 6], vade[i % 4], satici};
            customers_.push_back(c);
            const QString taxOffice = district + QStringLiteral(" VERGİ DAİRESİ");
            const QString addr1 = QStringLiteral("OTO SANAYİ SİTESİ %1 BLOK NO:%2")
                                      .arg(QChar(u'A' + r_.range(0, 7)))
                                      .arg(r_.range(1, 120));
            const QString addr2 = QStringLiteral("SANAYİ MAH. %1. CAD.").arg(r_.range(1, 40));
            ins.row({carino,
                     code,
                     name,
                     satici,
                     QString(QChar(u'A' + i % 3)),
                     QStringLiteral("BÖLGE-%1").arg(i % 4 + 1),
                     QString(),
                     QString(),
                     QString(),
                     QString(),
                     tel1,
                     i % 2 ? phone(r_, city.phone) : QString(),
                     gsm,
                     phone(r_, city.phone),
                     QString(),
                     email,
                     contact,
                     addr1,
                     addr2,
                     district,
                     QString::fromUtf8(city.name),
                     QStringLiteral("TÜRKİYE"),
                     taxOffice,
                     taxNo,
                     i % 4 == 3 ? QStringLiteral("SERVİS") : QStringLiteral("BAYİ"),
                     QString::fromUtf8(city.region),
                     c.own1,
                     c.own2,
                     c.vade,
                     c.vade + 15,
                     1,
                     rules::searchKey({name, QString::fromUtf8(city.name), district, contact, email},
                                      {code, taxNo, tel1})});
        }
    }

    void catalogue() {
        Inserter ins(
            sql_,
            insertInto("stoklar",
                       "stokno, finishkod, barkod, barkodno, oem1, oem2, oem3, oem4, oemno, arama, "
                       "ureticikodu, adi, digeradi, dpkod, pkod, birim, marka, model, anagrup, altgrup, "
                       "departman, ozelkod, kdv, listefiyat, kampfiyat, ekiskonto, yeni, kampanya, resim, "
                       "durum, kalan, alinansiparis, verilensiparis, arama_anahtari"));
        const int nParts = int(std::size(kParts));
        items_.reserve(size_t(o_.stockCount));
        for (int i = 0; i < o_.stockCount; ++i) {
            const int stokno = 10001 + i;
            const Part& p = kParts[i % nParts];
            const Maker& m = r_.pick(kMakers);
            const Vehicle& v = r_.pick(kVehicles);
            const QString vehicle = QString::fromUtf8(v.name);
            const QString model = vehicle.section(QLatin1Char(' '), 1);
            const QString adi = QString::fromUtf8(p.name) + QLatin1Char(' ') + model;
            const QString makerCode = fill(r_, m.code);
            QStringList oems;
            const int nOem = r_.range(1, 4);
            for (int k = 0; k < nOem; ++k)
                oems << fill(r_, v.oem);
            while (oems.size() < 4)
                oems << QString();
            const QString barkod = ean13(r_, "869");
            const QString barkodNo = ean13(r_, "40");
            const QString finish = QStringLiteral("%1%2").arg(QLatin1String(m.prefix)).arg(100000 + i);
            double list = rules::round2((p.lo + r_.unit() * (p.hi - p.lo)) * m.factor);
            list = std::floor(list) + 0.90;
            const bool campaign = i % 20 == 3;
            const bool isNew = i % 25 == 5;
            const bool picture = i % 10 < 7;
            const double camp = campaign ? rules::round2(list * (0.80 + r_.unit() * 0.12)) : 0.0;
            const double extra = campaign ? (i % 40 == 3 ? 5.0 : 0.0) : (i % 10 == 9 ? 5.0 : 0.0);
            int durum;
            double kalan;
            const int roll = r_.range(0, 99);
            if (roll < 55)
                durum = 1, kalan = r_.range(5, 200);
            else if (roll < 65)
                durum = 2, kalan = r_.range(1, 3);
            else if (roll < 75)
                durum = 3, kalan = 0;
            else if (roll < 80)
                durum = 4, kalan = 0;
            else if (roll < 85)
                durum = 5, kalan = 0;
            else
                durum = 0, kalan = 0;
            const double verilen = r_.chance(0.15) ? r_.range(5, 100) : 0;
            const QString dp = QStringLiteral("R%1-%2")
                                   .arg(r_.range(1, 30), 2, 10, QLatin1Char('0'))
                                   .arg(r_.range(1, 12), 2, 10, QLatin1Char('0'));
            const QString english = QString::fromLatin1(p.english);
            const QString key =
                rules::searchKey({adi, english, QString::fromUtf8(m.name), vehicle,
                                  QString::fromUtf8(p.group), QString::fromUtf8(p.subgroup)},
                                 {finish, makerCode, oems[0], oems[1], oems[2], oems[3], barkod, barkodNo});
            ins.row({stokno,
                     finish,
                     barkod,
                     barkodNo,
                     oems[0],
                     oems[1],
                     oems[2],
                     oems[3],
                     oems[0],
                     QStringList(oems.mid(0, nOem)).join(QLatin1Char(' ')),
                     makerCode,
                     adi,
                     english + QLatin1Char(' ') + model.left(60),
                     dp,
                     QStringLiteral("P%1").arg(1000 + i % 9000),
                     QString::fromLatin1(p.unit),
                     QString::fromUtf8(m.name),
                     vehicle,
                     QString::fromUtf8(p.group),
                     QString::fromUtf8(p.subgroup),
                     QString::fromUtf8(v.department),
                     QString(QChar(u'A' + r_.range(0, 2))),
                     20.0,
                     list,
                     camp,
                     extra,
                     isNew ? 1 : 0,
                     campaign ? 1 : 0,
                     picture ? 1 : 0,
                     durum,
                     kalan,
                     0.0,
                     verilen,
                     key});
            items_.push_back(
                {stokno, barkod, adi, QString::fromUtf8(p.group), list, camp, extra, 20.0, campaign});
        }
    }

    void shipping() {
        Inserter t(sql_, insertInto("teslim_cinsleri", "no, adi"));
        t.row({1, QStringLiteral("Kargo ile Gönderim")});
        t.row({2, QStringLiteral("Depodan Teslim")});
        t.row({3, QStringLiteral("Servis Aracı ile")});
        Inserter k(sql_, insertInto("kargo_cinsleri", "no, adi"));
        k.row({1, QStringLiteral("Kargo")});
        k.row({2, QStringLiteral("Ambar")});
        k.row({3, QStringLiteral("Kurye")});
        Inserter f(sql_, insertInto("kargo_firmalari", "sirano, kargo_cinsi, adi, uyari"));
        f.row({1, 1, QStringLiteral("YURTİÇİ KARGO"), QString()});
        f.row(
            {2, 1, QStringLiteral("ARAS KARGO"), QStringLiteral("Cumartesi günü teslimat yapılmamaktadır.")});
        f.row({3, 1, QStringLiteral("MNG KARGO"), QStringLiteral("Ödemeli gönderi kabul edilmez.")});
        f.row({4, 2, QStringLiteral("KARDEŞLER NAKLİYAT AMBARI"),
               QStringLiteral("Ambar ücreti alıcı tarafından ödenir.")});
        f.row({5, 3, QStringLiteral("ŞEHİR İÇİ MOTO KURYE"),
               QStringLiteral("Yalnız şehir içi, 5 kg'a kadar.")});
        f.row({6, 3, QStringLiteral("HIZLI KURYE"), QString()});
    }

    std::array<double, 4> ratesOf(const Customer& c, const Item& it) const {
        if (it.campaign) return {it.extra, 0, 0, 0};
        return {c.own1, c.own2, groupRates_.value(it.anagrup, 0.0), it.extra};
    }

    void baskets() {
        Inserter ins(sql_,
                     insertInto("sepet",
                                "sirano, carino, stokno, barkod, stokadi, miktar, birimfiyat, kdv, ind1, "
                                "ind2, ind3, ind4, tutar, indirimtutar, nettutar, vergitutari, "
                                "netbirimfiyat, kampanya, sec, tarih, saat, veren_sirano, veren, aciklama"));
        for (size_t ci = 0; ci < customers_.size(); ci += 3) {
            const Customer& c = customers_[ci];
            const int lines = r_.range(3, 5);
            for (int l = 0; l < lines; ++l) {
                const Item& it = items_[size_t(r_.range(0, int(items_.size()) - 1))];
                const double qty = r_.range(1, 6);
                const auto rates = ratesOf(c, it);
                const double price = it.campaign ? it.camp : it.list;
                const auto a = rules::priceLine(price, qty, it.kdv, rates);
                const bool byDealer = ci == 0;
                ins.row({++basketNo_,
                         c.carino,
                         it.stokno,
                         it.barkod,
                         it.adi,
                         qty,
                         price,
                         it.kdv,
                         rates[0],
                         rates[1],
                         rates[2],
                         rates[3],
                         a.gross,
                         a.discount,
                         a.net,
                         a.tax,
                         a.netUnit,
                         it.campaign ? 1 : 0,
                         l == lines - 1 ? 0 : 1,
                         today_ - r_.range(0, 5) + 0.4,
                         QStringLiteral("10:%1:00").arg(10 + l),
                         byDealer ? 3 : 1,
                         byDealer ? QStringLiteral("BAYI") : QStringLiteral("TEMSILCI"),
                         QString()});
            }
        }
    }

    struct InvoiceLine {
        const Item* item;
        double qty, price;
        std::array<double, 4> rates;
    };

    // One invoice (or return) movement with its lines; returns the amount with VAT.
    double invoice(const Customer& c, double date, const std::vector<InvoiceLine>& lines, bool isReturn) {
        static const QString satici[] = {QString(), QStringLiteral("AHMET YILMAZ"),
                                         QStringLiteral("SELİN KARA")};
        const qint64 idno = ++movementNo_;
        double total = 0;
        Inserter fl(sql_, insertInto("fatura_satirlari",
                                     "satir_no, idno, stokno, miktar, birimfiyat, ind1, ind2, kdv, "
                                     "tutar, toplamindirim, nettutar, vergi, irsaliye_no"));
        const QString irs = QStringLiteral("IRS%1").arg(200000 + idno);
        for (const InvoiceLine& l : lines) {
            const auto a = rules::priceLine(l.price, l.qty, l.item->kdv, l.rates);
            fl.row({++invoiceLineNo_, idno, l.item->stokno, l.qty, l.price, l.rates[0], l.rates[1],
                    l.item->kdv, a.gross, a.discount, a.net, a.tax, irs});
            total += a.net + a.tax;
        }
        total = rules::round2(total);
        movement(idno, c, date, isReturn ? QStringLiteral("İade Faturası") : QStringLiteral("Satış Faturası"),
                 QStringLiteral("%1%2")
                     .arg(isReturn ? QStringLiteral("IF") : QStringLiteral("SF"))
                     .arg(100000 + idno),
                 isReturn ? 0.0 : total, isReturn ? total : 0.0,
                 isReturn ? QStringLiteral("Parça iadesi") : QString(), c.vade, satici[c.satici]);
        return total;
    }

    void movement(qint64 idno, const Customer& c, double date, const QString& kind, const QString& doc,
                  double debit, double credit, const QString& note, int term,
                  const QString& seller = QString()) {
        sql_.exec(QStringLiteral(
                      "INSERT INTO cari_hareketler (idno, carino, tarih, turadi, evrak, borc, alacak, kur, "
                      "aciklama, vade_gun, satici_adi) VALUES (?, ?, ?, ?, ?, ?, ?, 'TL', ?, ?, ?)"),
                  {idno, c.carino, date, kind, doc, debit, credit, note, term, seller});
    }

    void collection(const Customer& c, double date, double amount, bool pos, bool payment) {
        const qint64 idno = ++movementNo_;
        const QString kind = payment ? QStringLiteral("Tediye") : QStringLiteral("Tahsilat");
        movement(idno, c, date, kind,
                 QStringLiteral("%1%2")
                     .arg(payment ? QStringLiteral("TD") : QStringLiteral("TH"))
                     .arg(500000 + idno),
                 payment ? amount : 0.0, payment ? 0.0 : amount,
                 pos ? QStringLiteral("Sanal POS tahsilatı") : QString(), 0);
        Inserter t(sql_, insertInto("tahsilat_satirlari",
                                    "satir_no, idno, tarih, turu, cins, evrakno, vade, tutar, kur, "
                                    "kurtl, aciklama, doviz_tutar, ref, saat, sanalpos_no"));
        qint64 posNo = 0;
        if (pos) {
            posNo = 7000 + ++posNo_;
            sql_.exec(
                QStringLiteral(
                    "INSERT INTO sanalpos_fisleri (sirano, carino, tarih, tutar, kart, onay_kodu, taksit) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {posNo, c.carino, date + 0.6, amount,
                 QStringLiteral("5400 **** **** %1").arg(r_.range(1000, 9999)),
                 QString::number(r_.range(100000, 999999)), r_.chance(0.5) ? 1 : 3});
        }
        // A collection is often paid partly by cheque.
        const bool split = !pos && !payment && amount > 2000 && r_.chance(0.4);
        const double cheque = split ? rules::round2(amount * 0.6) : 0.0;
        const QString cash = pos       ? QStringLiteral("Kredi Kartı")
                             : payment ? QStringLiteral("Nakit")
                                       : QString::fromLatin1(r_.chance(0.5) ? "Nakit" : "Havale/EFT");
        t.row({++collectionLineNo_, idno, date, kind, cash, QStringLiteral("M%1").arg(idno), date,
               rules::round2(amount - cheque), QStringLiteral("TL"), 1.0,
               pos ? QStringLiteral("Sanal POS") : QString(), 0.0,
               QStringLiteral("REF%1").arg(r_.range(10000, 99999)),
               QStringLiteral("14:%1").arg(r_.range(10, 59)), posNo});
        if (split)
            t.row({++collectionLineNo_, idno, date, kind, QStringLiteral("Çek"),
                   QStringLiteral("CK%1").arg(idno), date + 60, cheque, QStringLiteral("TL"), 1.0,
                   QStringLiteral("Müşteri çeki"), 0.0, QStringLiteral("CK%1").arg(r_.range(100000, 999999)),
                   QStringLiteral("14:30"), 0});
    }

    void orders() {
        Inserter o(sql_, insertInto("siparisler",
                                    "idno, carino, tarih, teslim, kargo_cinsi, kargo_firma, veren_sirano, "
                                    "veren, durum, mesaj, alan_notu, satici_notu, kur, kurtl"));
        Inserter l(
            sql_,
            insertInto(
                "siparis_satirlari",
                "stokhar_no, idno, sirano, carino, stokno, barkod, stokadi, miktar, birimfiyat, "
                "ilkfiyat, kdv, ind1, ind2, ind3, ind4, tutar, indirimtutar, nettutar, vergitutari, "
                "netbirimfiyat, teslimedilen, kalan, kapali, tarih, saat, veren_sirano, veren, aciklama"));
        const char* const messages[] = {"",
                                        "Acil lütfen.",
                                        "Öğleden önce teslim edilsin.",
                                        "",
                                        "Faturayı firmaya kesiniz.",
                                        "Eksikleri sonra gönderebilirsiniz.\r\nTeşekkürler."};
        const char* const notes[] = {"",
                                     "Siparişiniz onaylandı.",
                                     "Siparişiniz görüldü, hazırlanıyor.",
                                     "Bir kısmı hazırlandı, eksikler tedarikte.",
                                     "Siparişiniz hazırlandı.",
                                     "Siparişiniz kargoya verildi."};
        const int firmOfCargo[] = {0, 1, 4, 5};
        QHash<int, double> reserved;
        for (size_t ci = 0; ci < customers_.size(); ++ci) {
            const Customer& c = customers_[ci];
            const int count = ci == 0 ? 7 : 2 + int(ci % 4);
            for (int j = 0; j < count; ++j) {
                // Older orders are further along; the dealer's account has one of every status.
                const int age = (count - j) * 9 + r_.range(0, 4) - 6;
                int status = age >= 30 ? 6 : age >= 20 ? 5 : age >= 12 ? 4 : age >= 6 ? 3 : age >= 2 ? 2 : 1;
                if (ci == 0) status = 6 - std::min(j, 5);
                const double date = today_ - std::max(age, 0) - 0.3;
                const qint64 idno = ++orderNo_;
                const int cargo = r_.range(1, 3);
                const int firm =
                    cargo == 1 ? r_.range(1, 3) : firmOfCargo[cargo] + (cargo == 3 ? r_.range(0, 1) : 0);
                const bool dealer = ci == 0 && j % 2 == 0;
                const int placer = dealer ? 3 : c.satici;
                const QString placerName = dealer          ? QStringLiteral("BAYI")
                                           : c.satici == 1 ? QStringLiteral("TEMSILCI")
                                                           : QStringLiteral("MUDUR");
                o.row({idno, c.carino, date, r_.range(1, 3), cargo, firm, placer, placerName, status,
                       QString::fromUtf8(r_.pick(messages)), QString::fromUtf8(notes[status - 1]),
                       status == 4 ? QStringLiteral("Eksik ürünler tedarik edilince gönderilecektir.")
                                   : QString(),
                       QStringLiteral("TL"), 1.0});
                const int lines = r_.range(1, 6);
                std::vector<InvoiceLine> shipped;
                for (int k = 0; k < lines; ++k) {
                    const Item& it = items_[size_t(r_.range(0, int(items_.size()) - 1))];
                    const double qty = r_.range(1, 10);
                    const auto rates = ratesOf(c, it);
                    const double price = it.campaign ? it.camp : it.list;
                    const auto a = rules::priceLine(price, qty, it.kdv, rates);
                    double delivered = 0;
                    int closed = 0;
                    if (status == 6) {
                        delivered = r_.chance(0.35) ? std::floor(qty / 2) : qty;
                        if (delivered < qty && r_.chance(0.2)) closed = 1;
                    }
                    const double open = closed ? 0 : qty - delivered;
                    reserved[it.stokno] += open;
                    l.row(
                        {++lineNo_, idno,       ++basketNo_, c.carino, it.stokno,
                         it.barkod, it.adi,     qty,         price,    price,
                         it.kdv,    rates[0],   rates[1],    rates[2], rates[3],
                         a.gross,   a.discount, a.net,       a.tax,    a.netUnit,
                         delivered, open,       closed,      date,     QStringLiteral("11:%1:00").arg(10 + k),
                         placer,    placerName, QString()});
                    if (delivered > 0) shipped.push_back({&it, delivered, price, rates});
                }
                if (!shipped.empty()) invoice(c, date + 1, shipped, false);
            }
        }
        Inserter u(sql_, QStringLiteral("UPDATE stoklar SET alinansiparis = ? WHERE stokno = ?"));
        for (auto it = reserved.cbegin(); it != reserved.cend(); ++it)
            u.row({it.value(), it.key()});
    }

    void statements() {
        for (size_t ci = 0; ci < customers_.size(); ++ci) {
            const Customer& c = customers_[ci];
            movement(++movementNo_, c, today_ - 200, QStringLiteral("Açılış"),
                     QStringLiteral("AC%1").arg(c.carino), r_.range(2000, 30000), 0.0,
                     QStringLiteral("Devir bakiyesi"), 0);
            // Earlier invoices, a return now and then.
            const int extra = 2 + int(ci % 3);
            for (int k = 0; k < extra; ++k) {
                std::vector<InvoiceLine> lines;
                const int n = r_.range(1, 5);
                for (int m = 0; m < n; ++m) {
                    const Item& it = items_[size_t(r_.range(0, int(items_.size()) - 1))];
                    lines.push_back(
                        {&it, double(r_.range(1, 8)), it.campaign ? it.camp : it.list, ratesOf(c, it)});
                }
                invoice(c, today_ - r_.range(40, 190), lines, false);
            }
            if (ci % 4 == 1) {
                const Item& it = items_[size_t(r_.range(0, int(items_.size()) - 1))];
                invoice(c, today_ - r_.range(20, 100),
                        {{&it, 1, it.campaign ? it.camp : it.list, ratesOf(c, it)}}, true);
            }
            // Collections cover most, not all, of what is owed: some accounts are overdue.
            const double owed =
                sql_.scalar(QStringLiteral("SELECT COALESCE(SUM(borc), 0) - COALESCE(SUM(alacak), 0) "
                                           "FROM cari_hareketler WHERE carino = ?"),
                            {c.carino})
                    .toDouble();
            const double share = ci == 0 ? 0.55 : 0.6 + 0.1 * double(ci % 4);
            const int parts = 3;
            for (int k = 0; k < parts; ++k) {
                const bool pos = ci == 0 ? k == 1 : r_.chance(0.25);
                collection(c, today_ - 150 + k * 45 + r_.range(0, 10), rules::round2(owed * share / parts),
                           pos, false);
            }
            if (ci % 6 == 2)
                collection(c, today_ - r_.range(10, 60), double(r_.range(200, 900)), false, true);
            if (ci % 7 == 3) {
                const qint64 idno = ++movementNo_;
                const double when = today_ - r_.range(5, 80), amount = r_.range(100, 1500);
                movement(idno, c, when, QStringLiteral("Virman"), QStringLiteral("VR%1").arg(900000 + idno),
                         0.0, amount, QStringLiteral("Hesaplar arası virman"), 0);
            }
        }
    }

    void files() {
        QStringList priceLines, contract;
        QList<QStringList> campaign = {{QStringLiteral("Kod"), QStringLiteral("Açıklama"),
                                        QStringLiteral("Liste Fiyatı"), QStringLiteral("Kampanyalı Fiyat")}};
        for (const Item& it : items_) {
            if (priceLines.size() < 45)
                priceLines
                    << QStringLiteral("%1  %2  %3 TL").arg(it.barkod, it.adi.left(48), rules::money(it.list));
            if (it.campaign && campaign.size() < 200)
                campaign << QStringList{it.barkod, it.adi, QString::number(it.list, 'f', 2),
                                        QString::number(it.camp, 'f', 2)};
        }
        contract << QStringLiteral("BAYİLİK SÖZLEŞMESİ")
                 << QStringLiteral("1. Taraflar: Kolvera Otomotiv Yedek Parça San. ve Tic. A.Ş. ile bayi.")
                 << QStringLiteral("2. Siparişler Kolvera B2B programı üzerinden verilir.")
                 << QStringLiteral("3. Ödeme vadesi cari hesap kartında yazan gün sayısıdır.")
                 << QStringLiteral("4. Vadesi geçen borçlar için sipariş kabulü durdurulabilir.");
        Inserter f(sql_, insertInto("dosyalar", "sirano, aciklama, dosyayol, icerik"));
        f.row({1, QStringLiteral("Genel Fiyat Listesi"), QStringLiteral("belgeler/Fiyat Listesi.pdf"),
               demo::simplePdf(QStringLiteral("Kolvera Otomotiv - Genel Fiyat Listesi"), priceLines)});
        f.row({2, QStringLiteral("Kampanyalı Ürünler Listesi"),
               QStringLiteral("belgeler/Kampanya Listesi.xlsx"), demo::simpleXlsx(campaign)});
        f.row({3, QStringLiteral("Ürün Kataloğu Kapak Resmi"), QStringLiteral("belgeler/Katalog Kapak.png"),
               coverPng(800, 600)});
        f.row({4, QStringLiteral("Bayilik Sözleşmesi"), QStringLiteral("belgeler/Bayilik Sözleşmesi.docx"),
               demo::simpleDocx(contract)});
        f.row(
            {5, QStringLiteral("Garanti ve İade Koşulları"),
             QStringLiteral("belgeler/Garanti ve İade Koşulları.pdf"),
             demo::simplePdf(QStringLiteral("Garanti ve İade Koşulları"),
                             {QStringLiteral("Ürünler fatura tarihinden itibaren 2 yıl garantilidir."),
                              QStringLiteral("Montaj hatasından doğan arızalar garanti kapsamı dışındadır."),
                              QStringLiteral("İadeler 14 gün içinde, faturası ile kabul edilir.")})});
        f.row({6, QStringLiteral("Kampanya Afişi (büyük boy, baskı için)"),
               QStringLiteral("belgeler/Kampanya Afişi.bmp"), posterBmp(1280, 800)});
    }

    void screens() {
        Inserter s(sql_, insertInto("acilis_ekranlari", "sirano, tur, sira, baslik, alt_baslik, arama"));
        const QList<QStringList> ads = {
            {QStringLiteral("Fren Balatalarında Kampanya"),
             QStringLiteral("Tüm markalarda %15'e varan indirim"), QStringLiteral("#KAMPANYA#")},
            {QStringLiteral("Yeni Ürünler Stokta"), QStringLiteral("Bu ay eklenen yeni parçaları inceleyin"),
             QStringLiteral("#YENİ#")},
            {QStringLiteral("Filtre Haftası"),
             QStringLiteral("Yağ, hava ve polen filtrelerinde özel fiyatlar"), QStringLiteral("FILTRE")},
            {QStringLiteral("Triger Setleri"), QStringLiteral("Orijinal kalite, uygun fiyat"),
             QStringLiteral("TRIGER SETI")},
            {QStringLiteral("Kolvera B2B'ye Hoş Geldiniz"), QStringLiteral("Siparişleriniz 7/24 açık"),
             QString()},
        };
        for (int i = 0; i < ads.size(); ++i)
            s.row({i + 1, 1, i + 1, ads[i][0], ads[i][1], ads[i][2]});
        const QList<QStringList> news = {
            {QStringLiteral("Kampanyalı Ürünler"), QStringLiteral("Kampanya listesini görmek için tıklayın"),
             QStringLiteral("#KAMPANYA#")},
            {QStringLiteral("Yeni Gelen Parçalar"), QStringLiteral("Yeni stokları görmek için tıklayın"),
             QStringLiteral("#YENİ#")},
            {QStringLiteral("Amortisör Kampanyası"), QStringLiteral("Amortisörlerde ek indirim"),
             QStringLiteral("AMORTISOR")},
        };
        for (int i = 0; i < news.size(); ++i)
            s.row({101 + i, 2, i + 1, news[i][0], news[i][1], news[i][2]});
    }

    void counters() {
        const QList<QPair<const char*, qint64>> c = {{"sepet", basketNo_}, {"siparis", orderNo_},
                                                     {"stokhar", lineNo_}, {"hareket", movementNo_},
                                                     {"denetim", 0},       {"giden", 0}};
        Inserter ins(sql_, insertInto("sayaclar", "ad, deger"));
        for (const auto& [k, v] : c)
            ins.row({QString::fromLatin1(k), v});
    }
};

} // namespace

bool fillDemoDatabase(Database& db, const DemoOptions& o, QString* error) {
    try {
        db.transaction(Database::Mode::Write, [&](Sql& sql) {
            db.loadStock(sql, [&] { Generator(sql, o).run(); });
            db.syncCounters(sql);
        });
        // One large transaction leaves a log as big as the data; fold it back into the file.
        if (db.isSqlite()) Sql(db.connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return true;
    } catch (const wire::Error& e) {
        if (error) *error = e.message();
        return false;
    }
}

bool createDemoDatabase(const QString& path, const DemoOptions& o, QString* error) {
    DatabaseOptions dbo;
    dbo.path = path;
    Database db(dbo);
    if (!db.ensureSchema(error)) return false;
    if (!db.isEmpty()) return true;
    return fillDemoDatabase(db, o, error);
}
