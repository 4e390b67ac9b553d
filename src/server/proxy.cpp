// The typed operations are mechanical: pack the parameters, execute, unpack out parameters
// and the result.
#include "proxy.h"

#include <QJsonDocument>
#include <QObject>

#include <limits>

namespace {

// The value of out parameter `index` (in declared order), or of the result for -1. The
// connection has checked the kinds already; what still does not fit is a protocol error
// naming the method, never a silent empty text or zero.
const wire::Value& valueOf(const CallAnswer& a, int index) {
    // -1 selects the result. Other indexes count out parameters only, not positions in the call's
    // parameter list. An index past the out values throws std::out_of_range from at(), not a
    // ProtocolError.
    return index < 0 ? a.result : a.out.at(size_t(index));
}

// Finds the index-th out parameter by counting only out parameters in declared order. With
// parameters (in, out, out), index 1 gives the third parameter's name. The result (-1), a missing
// method, or an index past the last out parameter all give the fixed result label.
QString nameOf(const CallAnswer& a, int index) {
    if (index >= 0 && a.method) {
        int j = 0;
        for (const auto& p : a.method->params)
            if (p.out && j++ == index) return QLatin1String(p.name);
    }
    return QStringLiteral("sonuç");
}

// Never returns. The text names the method ("?" without one), the value and the expected kind.
// Like every reader here, it runs after call() has returned, so these errors do not close the
// connection.
[[noreturn]] void wrongKind(const CallAnswer& a, int index, const char* expected) {
    throw wire::ProtocolError(QStringLiteral("%1: %2 için %3 bekleniyordu")
                                  .arg(a.method ? QLatin1String(a.method->name) : QLatin1String("?"),
                                       nameOf(a, index), QString::fromUtf8(expected)));
}

QString asString(const CallAnswer& a, int index) {
    const wire::Value& v = valueOf(a, index);
    if (auto* s = std::get_if<QString>(&v)) return *s;
    // Null is accepted only by the text, table, JSON array and record readers. The integer, double
    // and boolean readers treat null as the wrong kind.
    if (wire::isNull(v)) return QString(); // a null text is the empty text
    wrongKind(a, index, "metin");
}
qint64 asInt64(const CallAnswer& a, int index) {
    // Only the integer alternative passes; a double or a null fails.
    if (auto* i = std::get_if<qint64>(&valueOf(a, index))) return *i;
    wrongKind(a, index, "64 bit tamsayı");
}
qint32 asInt32(const CallAnswer& a, int index) {
    // Integers arrive as qint64, so a 32-bit value is read from that alternative and then
    // narrowed.
    auto* i = std::get_if<qint64>(&valueOf(a, index));
    if (!i) wrongKind(a, index, "32 bit tamsayı");
    // Example: 3000000000 exceeds 2147483647 and fails here instead of wrapping to a negative
    // number.
    if (*i < std::numeric_limits<qint32>::min() || *i > std::numeric_limits<qint32>::max())
        wrongKind(a, index, "32 bit sınırları içinde bir tamsayı");
    return qint32(*i);
}
double asDouble(const CallAnswer& a, int index) {
    const wire::Value& v = valueOf(a, index);
    if (auto* d = std::get_if<double>(&v)) return *d;
    // An integer is widened, so a whole number that arrived as an integer still reads as a double.
    if (auto* i = std::get_if<qint64>(&v)) return double(*i);
    wrongKind(a, index, "ondalık sayı");
}
bool asBool(const CallAnswer& a, int index) {
    if (auto* b = std::get_if<bool>(&valueOf(a, index))) return *b;
    wrongKind(a, index, "mantıksal değer");
}
wire::TablePtr asTable(const CallAnswer& a, int index) {
    const wire::Value& v = valueOf(a, index);
    if (auto* t = std::get_if<wire::TablePtr>(&v)) return *t;
    // Callers get nullptr for a null table and must check for it before use.
    if (wire::isNull(v)) return nullptr;
    wrongKind(a, index, "tablo");
}
QJsonArray asJsonArray(const CallAnswer& a, int index) {
    const wire::Value& v = valueOf(a, index);
    // A null value and an empty JSON array give the same empty result.
    if (wire::isNull(v)) return {};
    auto* j = std::get_if<wire::JsonText>(&v);
    if (!j) wrongKind(a, index, "JSON değeri");
    QJsonParseError err;
    // The JSON text is parsed here. Invalid JSON and valid JSON that is not an array raise the
    // same error.
    const QJsonDocument doc = QJsonDocument::fromJson(j->utf8, &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        throw wire::ProtocolError(QStringLiteral("Sunucunun JSON dizisi okunamadı"));
    return doc.array();
}

wire::Value marshal(const RecordObject* o) {
    // A missing object travels as a null value instead of a JSON text.
    if (!o) return std::monostate{};
    return wire::JsonText{o->toJson(1)};
}

template <typename T> std::unique_ptr<T> unmarshal(const CallAnswer& a, int index) {
    const wire::Value& v = valueOf(a, index);
    // A null answer gives nullptr; otherwise the caller owns the new record.
    if (wire::isNull(v)) return nullptr;
    auto* j = std::get_if<wire::JsonText>(&v);
    if (!j) wrongKind(a, index, "JSON değeri");
    try {
        // Record format errors become ProtocolError, so a bad answer always surfaces as one
        // exception family.
        return recordFromJson<T>(j->utf8);
    } catch (const RecordFormatError& e) {
        throw wire::ProtocolError(e.message());
    }
}

wire::Value callbackValue(QObject* cb) {
    // A non-null callback object is refused before anything is sent; only null can travel.
    if (cb) throw wire::ProtocolError(QStringLiteral("Geri çağırma değerleri bu bağlantıda taşınmaz"));
    return std::monostate{};
}

} // namespace

// The connection pointer is kept as given and may be null; execute() then refuses every call.
TServerMethods1Client::TServerMethods1Client(Connection* connection, bool instanceOwner)
    : connection_(connection)
    , instanceOwner_(instanceOwner) {}

TServerMethods1Client::~TServerMethods1Client() = default;

TServerMethods1Client::Command& TServerMethods1Client::command(int methodIndex) {
    // at() range-checks the index against commands_ and throws std::out_of_range past its end.
    auto& slot = commands_.at(size_t(methodIndex));
    if (!slot) {
        // Preparing resolves the method once; later calls on this proxy reuse the command.
        auto c = std::make_unique<Command>();
        // The pointer refers into the catalogue and is kept for the life of this proxy.
        c->method = &wire::catalogue()[size_t(methodIndex)];
        c->text = QLatin1String(wire::kServerClass) + QLatin1Char('.') + QLatin1String(c->method->name);
        slot = std::move(c);
        // Counts commands built, at most one per distinct method index.
        ++prepared_;
    }
    return *slot;
}

CallAnswer TServerMethods1Client::execute(int methodIndex, std::vector<wire::Value> params) {
    // Checked before command(), so a proxy without a connection prepares nothing.
    if (!connection_) throw wire::TransportError(QStringLiteral("Bağlantı verilmedi"));
    Command& c = command(methodIndex);
    return connection_->call(*c.method, params);
}

// Method 0 returns nothing to read. The answer is still received, so call()'s checks of the answer
// run, and errors propagate to the caller.
void TServerMethods1Client::DSServerModuleCreate(std::unique_ptr<RecordObject> Sender) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.push_back(marshal(Sender.get()));
    // The object is destroyed before the call, so it is gone even when execute throws; only its
    // JSON text in p travels.
    Sender.reset(); // the call consumes its object parameter
    CallAnswer a = execute(0, std::move(p));
}

// Each wrapper's index must match the method's position in the catalogue. call() checks only the
// parameter count and coerces by position, so a wrong index with an equal count would send these
// values to another method.
QString TServerMethods1Client::EchoString(const QString& Value) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(Value);
    CallAnswer a = execute(1, std::move(p));
    // A null result reads as empty text, so an empty answer and a null one look the same.
    return asString(a, -1);
}

QString TServerMethods1Client::ReverseString(const QString& Value) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(Value);
    CallAnswer a = execute(2, std::move(p));
    return asString(a, -1);
}

// Integer arguments are widened to qint64, the same form asInt32 reads integers in.
wire::TablePtr TServerMethods1Client::StokAra(const QString& kod, const QString& carino, qint32 satici) {
    std::vector<wire::Value> p;
    p.reserve(3);
    p.emplace_back(kod);
    p.emplace_back(carino);
    p.emplace_back(qint64(satici));
    CallAnswer a = execute(3, std::move(p));
    // The table may be nullptr when the server answers null.
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::SepetVer(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(4, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::SepetVer2(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(5, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::OncekiSiparisler(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(6, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::OncekiSiparisler2(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(7, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::CariEkstreVer(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(8, std::move(p));
    return asTable(a, -1);
}

// The two doubles are packed after the integer, in the order the catalogue declares for method 9.
wire::TablePtr TServerMethods1Client::CariEkstreVer2(qint32 carino, double TARIH1, double TARIH2) {
    std::vector<wire::Value> p;
    p.reserve(3);
    p.emplace_back(qint64(carino));
    p.emplace_back(TARIH1);
    p.emplace_back(TARIH2);
    CallAnswer a = execute(9, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::CariEkstreVer2Baslik(qint32 carino, double tarih1) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(carino));
    p.emplace_back(tarih1);
    CallAnswer a = execute(10, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::YenilerVer(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(11, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::MedraYenilerVer(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(12, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::YenilerVerMobile(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(13, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::KampanyaliVer(qint32 cario, qint32 satici) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(cario));
    p.emplace_back(qint64(satici));
    CallAnswer a = execute(14, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::KampanyaliVer2(qint32 cario, qint32 satici) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(cario));
    p.emplace_back(qint64(satici));
    CallAnswer a = execute(15, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::MedraKampanyaliVer(qint32 cario, qint32 satici) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(cario));
    p.emplace_back(qint64(satici));
    CallAnswer a = execute(16, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::KampanyaliVermMobil(qint32 cario, qint32 satici) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(cario));
    p.emplace_back(qint64(satici));
    CallAnswer a = execute(17, std::move(p));
    return asTable(a, -1);
}

// With no parameters the vector stays empty, and call() still checks that method 18 expects none.
wire::TablePtr TServerMethods1Client::DuyuruVer() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(18, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::DuyuruVer2() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(19, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::BakiyelerVer(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(20, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::BakiyelerVer2(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(21, std::move(p));
    return asTable(a, -1);
}

// The record comes back owned by the caller, or as nullptr when the answer is null.
std::unique_ptr<TSonucBilgisi> TServerMethods1Client::BuyukGetir(const QString& idsi) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(idsi);
    CallAnswer a = execute(22, std::move(p));
    return unmarshal<TSonucBilgisi>(a, -1);
}

// The second slot holds the out parameter boy. call() sends a null there whatever it holds, but
// the slot must exist for the count check.
std::unique_ptr<QIODevice> TServerMethods1Client::ResimVer5(qint32 stokno, qint64& boy) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(stokno));
    p.emplace_back();
    CallAnswer a = execute(23, std::move(p));
    // If this read throws, the answer and its device are destroyed. The connection still holds the
    // stream state, and the next call drains it.
    boy = asInt64(a, 0);
    // The device reads from this connection's socket. It must be read before the next call on the
    // same connection, because call() drains and discards whatever is left.
    return std::move(a.stream);
}

std::unique_ptr<QIODevice> TServerMethods1Client::SAnalPosPdfVer(qint32 sirano, qint64& boy) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(sirano));
    p.emplace_back();
    CallAnswer a = execute(24, std::move(p));
    // The out value is read before the device is handed back, so a bad size fails the whole call.
    boy = asInt64(a, 0);
    return std::move(a.stream);
}

// An out size together with a JSON array result; no stream is involved.
QJsonArray TServerMethods1Client::ResimVer6(qint32 stokno, qint64& boy) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(stokno));
    p.emplace_back();
    CallAnswer a = execute(25, std::move(p));
    boy = asInt64(a, 0);
    return asJsonArray(a, -1);
}

// The object parameter follows the code argument here and is marshalled into the second slot.
wire::TablePtr TServerMethods1Client::StokAraPonsu(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(26, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::StokAraGetir(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(27, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::StokAraTarvik2(const QString& kod,
                                                     std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(28, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::YenilerVer2(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(29, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::Dorvan(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(30, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::StokAraMedra(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(31, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::StokAraTarvik(const QString& kod,
                                                    std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(32, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::TeslimVer() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(33, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::KargoVer() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(34, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::KargolarVer(qint32 gn) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(gn));
    CallAnswer a = execute(35, std::move(p));
    return asTable(a, -1);
}

// Eleven parameters in exact catalogue order. Here the object comes first, unlike the search
// wrappers where it follows the code.
qint32 TServerMethods1Client::SepetEkle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                                        const QString& barkod, const QString& stokadi, double miktar,
                                        double kdv, double fiyat, double indirim, qint32 verenid, qint32 k) {
    std::vector<wire::Value> p;
    p.reserve(11);
    p.push_back(marshal(bilgim.get()));
    bilgim.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(carino));
    p.emplace_back(qint64(stokno));
    p.emplace_back(barkod);
    p.emplace_back(stokadi);
    p.emplace_back(miktar);
    p.emplace_back(kdv);
    p.emplace_back(fiyat);
    p.emplace_back(indirim);
    p.emplace_back(qint64(verenid));
    p.emplace_back(qint64(k));
    CallAnswer a = execute(36, std::move(p));
    // The integer result is narrowed to 32 bits and fails if out of range.
    return asInt32(a, -1);
}

// The three extra doubles are appended after k, not next to ind1, to follow the declared order of
// method 37.
qint32 TServerMethods1Client::SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                                         const QString& barkod, const QString& stokadi, double miktar,
                                         double kdv, double fiyat, double ind1, qint32 verenid, qint32 k,
                                         double ind2, double ind3, double ind4) {
    std::vector<wire::Value> p;
    p.reserve(14);
    p.push_back(marshal(bilgim.get()));
    bilgim.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(carino));
    p.emplace_back(qint64(stokno));
    p.emplace_back(barkod);
    p.emplace_back(stokadi);
    p.emplace_back(miktar);
    p.emplace_back(kdv);
    p.emplace_back(fiyat);
    p.emplace_back(ind1);
    p.emplace_back(qint64(verenid));
    p.emplace_back(qint64(k));
    p.emplace_back(ind2);
    p.emplace_back(ind3);
    p.emplace_back(ind4);
    CallAnswer a = execute(37, std::move(p));
    return asInt32(a, -1);
}

// Same shape as SepetEkle, but the last integer slot carries _sepetsirano.
qint32 TServerMethods1Client::SepetGuncelle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino,
                                            qint32 stokno, const QString& barkod, const QString& stokadi,
                                            double miktar, double kdv, double fiyat, double indirim,
                                            qint32 verenid, qint32 _sepetsirano) {
    std::vector<wire::Value> p;
    p.reserve(11);
    p.push_back(marshal(bilgim.get()));
    bilgim.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(carino));
    p.emplace_back(qint64(stokno));
    p.emplace_back(barkod);
    p.emplace_back(stokadi);
    p.emplace_back(miktar);
    p.emplace_back(kdv);
    p.emplace_back(fiyat);
    p.emplace_back(indirim);
    p.emplace_back(qint64(verenid));
    p.emplace_back(qint64(_sepetsirano));
    CallAnswer a = execute(38, std::move(p));
    return asInt32(a, -1);
}

qint32 TServerMethods1Client::SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino,
                                             qint32 stokno, const QString& barkod, const QString& stokadi,
                                             double miktar, double kdv, double fiyat, double ind1,
                                             qint32 verenid, qint32 _sepetsirano, double ind2, double ind3,
                                             double ind4) {
    std::vector<wire::Value> p;
    p.reserve(14);
    p.push_back(marshal(bilgim.get()));
    bilgim.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(carino));
    p.emplace_back(qint64(stokno));
    p.emplace_back(barkod);
    p.emplace_back(stokadi);
    p.emplace_back(miktar);
    p.emplace_back(kdv);
    p.emplace_back(fiyat);
    p.emplace_back(ind1);
    p.emplace_back(qint64(verenid));
    p.emplace_back(qint64(_sepetsirano));
    p.emplace_back(ind2);
    p.emplace_back(ind3);
    p.emplace_back(ind4);
    CallAnswer a = execute(39, std::move(p));
    return asInt32(a, -1);
}

qint32 TServerMethods1Client::SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(40, std::move(p));
    return asInt32(a, -1);
}

// The result is not read; a server error still raises through execute.
void TServerMethods1Client::CikisGonder(std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(41, std::move(p));
}

qint32 TServerMethods1Client::SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, qint32 satirno,
                                            const QString& aciklamam) {
    std::vector<wire::Value> p;
    p.reserve(3);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(satirno));
    p.emplace_back(aciklamam);
    CallAnswer a = execute(42, std::move(p));
    return asInt32(a, -1);
}

// Only a real boolean passes; null or any other kind raises instead of reading as false.
bool TServerMethods1Client::SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, qint32 _carino, qint32 _teslim,
                                          qint32 _kargo, const QString& _aciklama, qint32 _verenid,
                                          qint32 _kargoyeni) {
    std::vector<wire::Value> p;
    p.reserve(7);
    p.push_back(marshal(BB.get()));
    BB.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(_carino));
    p.emplace_back(qint64(_teslim));
    p.emplace_back(qint64(_kargo));
    p.emplace_back(_aciklama);
    p.emplace_back(qint64(_verenid));
    p.emplace_back(qint64(_kargoyeni));
    CallAnswer a = execute(43, std::move(p));
    return asBool(a, -1);
}

wire::TablePtr TServerMethods1Client::Oncekiler(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(44, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::SiparisAyrintisi(qint32 carino, qint32 idnosu) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(carino));
    p.emplace_back(qint64(idnosu));
    CallAnswer a = execute(45, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::SiparisAyrintisi2(qint32 carino, qint32 idnosu) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(carino));
    p.emplace_back(qint64(idnosu));
    CallAnswer a = execute(46, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::FaturaGetir(qint32 carino, qint32 idnosu) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(carino));
    p.emplace_back(qint64(idnosu));
    CallAnswer a = execute(47, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::FaturaAltGetir(qint32 idnosu) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(idnosu));
    CallAnswer a = execute(48, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::Tahsilat(qint32 idnosu) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(idnosu));
    CallAnswer a = execute(49, std::move(p));
    return asTable(a, -1);
}

qint32 TServerMethods1Client::SanalposSiranoVer(qint32 idnosu) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(idnosu));
    CallAnswer a = execute(50, std::move(p));
    return asInt32(a, -1);
}

// Methods 51 and 52 take the same parameter list; only the index picks which one runs.
qint32 TServerMethods1Client::BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, qint32 stokno,
                                            qint32 sepetsirano, qint32 siparissirano, double Adet,
                                            double Bakiye, const QString& barkod) {
    std::vector<wire::Value> p;
    p.reserve(7);
    p.push_back(marshal(k.get()));
    k.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(stokno));
    p.emplace_back(qint64(sepetsirano));
    p.emplace_back(qint64(siparissirano));
    p.emplace_back(Adet);
    p.emplace_back(Bakiye);
    p.emplace_back(barkod);
    CallAnswer a = execute(51, std::move(p));
    return asInt32(a, -1);
}

qint32 TServerMethods1Client::BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno,
                                             qint32 sepetsirano, qint32 siparissirano, double Adet,
                                             double Bakiye, const QString& barkod) {
    std::vector<wire::Value> p;
    p.reserve(7);
    p.push_back(marshal(k.get()));
    k.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(stokno));
    p.emplace_back(qint64(sepetsirano));
    p.emplace_back(qint64(siparissirano));
    p.emplace_back(Adet);
    p.emplace_back(Bakiye);
    p.emplace_back(barkod);
    CallAnswer a = execute(52, std::move(p));
    return asInt32(a, -1);
}

// Extends the shape above with two trailing doubles, nine slots in all.
qint32 TServerMethods1Client::BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno,
                                                  qint32 sepetsirano, qint32 siparissirano, double Adet,
                                                  double Bakiye, const QString& barkod, double fiyat,
                                                  double ind) {
    std::vector<wire::Value> p;
    p.reserve(9);
    p.push_back(marshal(k.get()));
    k.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(stokno));
    p.emplace_back(qint64(sepetsirano));
    p.emplace_back(qint64(siparissirano));
    p.emplace_back(Adet);
    p.emplace_back(Bakiye);
    p.emplace_back(barkod);
    p.emplace_back(fiyat);
    p.emplace_back(ind);
    CallAnswer a = execute(53, std::move(p));
    return asInt32(a, -1);
}

std::unique_ptr<TSiparisDipAyrinti> TServerMethods1Client::SiparisAytintisiDip(qint32 carino,
                                                                               qint32 siranosu) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(carino));
    p.emplace_back(qint64(siranosu));
    CallAnswer a = execute(54, std::move(p));
    return unmarshal<TSiparisDipAyrinti>(a, -1);
}

wire::TablePtr TServerMethods1Client::CariAra(std::unique_ptr<TSonucBilgisi> bil, const QString& aranan) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.push_back(marshal(bil.get()));
    bil.reset(); // the call consumes its object parameter
    p.emplace_back(aranan);
    CallAnswer a = execute(55, std::move(p));
    return asTable(a, -1);
}

qint32 TServerMethods1Client::SepetSayisi(std::unique_ptr<TSonucBilgisi> bil) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.push_back(marshal(bil.get()));
    bil.reset(); // the call consumes its object parameter
    CallAnswer a = execute(56, std::move(p));
    return asInt32(a, -1);
}

std::unique_ptr<TTusSonuclari> TServerMethods1Client::TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.push_back(marshal(bil.get()));
    bil.reset(); // the call consumes its object parameter
    CallAnswer a = execute(57, std::move(p));
    return unmarshal<TTusSonuclari>(a, -1);
}

wire::TablePtr TServerMethods1Client::CariSepetVer(std::unique_ptr<TSonucBilgisi> bil, qint32 n) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.push_back(marshal(bil.get()));
    bil.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(n));
    CallAnswer a = execute(58, std::move(p));
    return asTable(a, -1);
}

// The only parameter is the out placeholder for size.
std::unique_ptr<QIODevice> TServerMethods1Client::DosyaIndir(qint64& size) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back();
    CallAnswer a = execute(59, std::move(p));
    size = asInt64(a, 0);
    return std::move(a.stream);
}

// Two out placeholders. size is out index 0 and adi is out index 1; a null adi reads as empty
// text.
std::unique_ptr<QIODevice> TServerMethods1Client::BelgeIndir(qint32 sirano, qint64& size, QString& adi) {
    std::vector<wire::Value> p;
    p.reserve(3);
    p.emplace_back(qint64(sirano));
    p.emplace_back();
    p.emplace_back();
    CallAnswer a = execute(60, std::move(p));
    size = asInt64(a, 0);
    adi = asString(a, 1);
    return std::move(a.stream);
}

// The object follows the two placeholders and fills the fourth slot, so the out indexes are still
// 0 and 1.
std::unique_ptr<QIODevice> TServerMethods1Client::BelgeIndir2(qint32 sirano, qint64& size, QString& adi,
                                                              std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(4);
    p.emplace_back(qint64(sirano));
    p.emplace_back();
    p.emplace_back();
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(61, std::move(p));
    size = asInt64(a, 0);
    adi = asString(a, 1);
    return std::move(a.stream);
}

QString TServerMethods1Client::KayanYaziGetir() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(62, std::move(p));
    return asString(a, -1);
}

// Methods 63, 64 and 65 share this shape: one out size and a stream result.
std::unique_ptr<QIODevice> TServerMethods1Client::BannerResimVer(qint64& size) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back();
    CallAnswer a = execute(63, std::move(p));
    size = asInt64(a, 0);
    return std::move(a.stream);
}

std::unique_ptr<QIODevice> TServerMethods1Client::BannerResimVer2(qint64& size) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back();
    CallAnswer a = execute(64, std::move(p));
    size = asInt64(a, 0);
    return std::move(a.stream);
}

std::unique_ptr<QIODevice> TServerMethods1Client::BannerResimVer3(qint64& size) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back();
    CallAnswer a = execute(65, std::move(p));
    size = asInt64(a, 0);
    return std::move(a.stream);
}

// The out placeholder for size is the last of eight slots, yet it is read back as out index 0.
std::unique_ptr<QIODevice> TServerMethods1Client::RaporGetir(qint32 raporno, qint32 bolum, qint32 idno,
                                                             qint32 carino, const QString& saticiadi,
                                                             double tarih1, double tarih2, qint64& size) {
    std::vector<wire::Value> p;
    p.reserve(8);
    p.emplace_back(qint64(raporno));
    p.emplace_back(qint64(bolum));
    p.emplace_back(qint64(idno));
    p.emplace_back(qint64(carino));
    p.emplace_back(saticiadi);
    p.emplace_back(tarih1);
    p.emplace_back(tarih2);
    p.emplace_back();
    CallAnswer a = execute(66, std::move(p));
    size = asInt64(a, 0);
    return std::move(a.stream);
}

// Both rates go through asDouble, so integer values are accepted as well.
qint32 TServerMethods1Client::KurlariAl(double& usd, double& eur) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back();
    p.emplace_back();
    CallAnswer a = execute(67, std::move(p));
    // Outs are read one by one before the result. A failure on eur leaves usd already assigned.
    usd = asDouble(a, 0);
    eur = asDouble(a, 1);
    return asInt32(a, -1);
}

wire::TablePtr TServerMethods1Client::BalonGetir(std::unique_ptr<TSonucBilgisi> bil) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.push_back(marshal(bil.get()));
    bil.reset(); // the call consumes its object parameter
    CallAnswer a = execute(68, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::TumSiparislerVer(qint32 carino, qint32 stokno) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(carino));
    p.emplace_back(qint64(stokno));
    CallAnswer a = execute(69, std::move(p));
    return asTable(a, -1);
}

// Nothing is read back; only a server error or a broken exchange reaches the caller.
void TServerMethods1Client::SepetSecimGuncelle(qint32 sirano, qint32 secim) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(sirano));
    p.emplace_back(qint64(secim));
    CallAnswer a = execute(70, std::move(p));
}

std::unique_ptr<TMobilStoklar> TServerMethods1Client::MobilStokara(const QString& kod,
                                                                   std::unique_ptr<TSonucBilgisi> bilgi,
                                                                   qint32 neresi, qint32 nekadar) {
    std::vector<wire::Value> p;
    p.reserve(4);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(neresi));
    p.emplace_back(qint64(nekadar));
    CallAnswer a = execute(71, std::move(p));
    return unmarshal<TMobilStoklar>(a, -1);
}

std::unique_ptr<TMobilStok> TServerMethods1Client::MobilStokNoAra(qint32 stokno,
                                                                  std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(stokno));
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(72, std::move(p));
    return unmarshal<TMobilStok>(a, -1);
}

std::unique_ptr<TMobilSepetler> TServerMethods1Client::SepetMobilVer(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(73, std::move(p));
    return unmarshal<TMobilSepetler>(a, -1);
}

// All sixteen arguments are text of one kind, so swapping two of them would still pass call()'s
// checks.
qint32 TServerMethods1Client::MailGonserCari(const QString& idsi, const QString& baslik,
                                             const QString& firmaadi, const QString& adres1,
                                             const QString& adres2, const QString& ilce, const QString& sehir,
                                             const QString& telefon, const QString& fax, const QString& vd,
                                             const QString& vn, const QString& yetkili,
                                             const QString& kullaniciadi, const QString& sifre,
                                             const QString& mail, const QString& kargoambar) {
    std::vector<wire::Value> p;
    p.reserve(16);
    p.emplace_back(idsi);
    p.emplace_back(baslik);
    p.emplace_back(firmaadi);
    p.emplace_back(adres1);
    p.emplace_back(adres2);
    p.emplace_back(ilce);
    p.emplace_back(sehir);
    p.emplace_back(telefon);
    p.emplace_back(fax);
    p.emplace_back(vd);
    p.emplace_back(vn);
    p.emplace_back(yetkili);
    p.emplace_back(kullaniciadi);
    p.emplace_back(sifre);
    p.emplace_back(mail);
    p.emplace_back(kargoambar);
    CallAnswer a = execute(74, std::move(p));
    return asInt32(a, -1);
}

// The same fields as MailGonserCari, with konu appended as the seventeenth slot.
qint32 TServerMethods1Client::MailGonserCariNormal(const QString& idsi, const QString& baslik,
                                                   const QString& firmaadi, const QString& adres1,
                                                   const QString& adres2, const QString& ilce,
                                                   const QString& sehir, const QString& telefon,
                                                   const QString& fax, const QString& vd, const QString& vn,
                                                   const QString& yetkili, const QString& kullaniciadi,
                                                   const QString& sifre, const QString& mail,
                                                   const QString& kargoambar, const QString& konu) {
    std::vector<wire::Value> p;
    p.reserve(17);
    p.emplace_back(idsi);
    p.emplace_back(baslik);
    p.emplace_back(firmaadi);
    p.emplace_back(adres1);
    p.emplace_back(adres2);
    p.emplace_back(ilce);
    p.emplace_back(sehir);
    p.emplace_back(telefon);
    p.emplace_back(fax);
    p.emplace_back(vd);
    p.emplace_back(vn);
    p.emplace_back(yetkili);
    p.emplace_back(kullaniciadi);
    p.emplace_back(sifre);
    p.emplace_back(mail);
    p.emplace_back(kargoambar);
    p.emplace_back(konu);
    CallAnswer a = execute(75, std::move(p));
    return asInt32(a, -1);
}

std::unique_ptr<TMobilCariBilgisi> TServerMethods1Client::MobilCariBilgisiGetir(qint32 sirano,
                                                                                const QString& _idsi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(sirano));
    p.emplace_back(_idsi);
    CallAnswer a = execute(76, std::move(p));
    return unmarshal<TMobilCariBilgisi>(a, -1);
}

qint32 TServerMethods1Client::AcilisReklamAdet() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(77, std::move(p));
    return asInt32(a, -1);
}

std::unique_ptr<TAcilisEkran> TServerMethods1Client::AcilisREklamVer(qint32 sira) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(sira));
    CallAnswer a = execute(78, std::move(p));
    return unmarshal<TAcilisEkran>(a, -1);
}

std::unique_ptr<TAcilisEkranlar> TServerMethods1Client::AcilisEkranlarVer() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(79, std::move(p));
    return unmarshal<TAcilisEkranlar>(a, -1);
}

std::unique_ptr<TAcilisEkranlariki> TServerMethods1Client::AcilisEkranlarVer2() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(80, std::move(p));
    return unmarshal<TAcilisEkranlariki>(a, -1);
}

// callbackValue runs after bilgi was reset. A non-null geri therefore throws with the object
// already destroyed and nothing sent.
qint32 TServerMethods1Client::MobilStokaraGeri(const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi,
                                               qint32 neresi, qint32 nekadar, QObject* geri) {
    std::vector<wire::Value> p;
    p.reserve(5);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(neresi));
    p.emplace_back(qint64(nekadar));
    p.push_back(callbackValue(geri));
    CallAnswer a = execute(81, std::move(p));
    return asInt32(a, -1);
}

// Out indexes 0 and 1 are kalan and toplam, the seventh and eighth slots, since only out
// parameters are counted.
std::unique_ptr<TMobilStoklar> TServerMethods1Client::MobilStokaraAdimli(const QString& kod,
                                                                         std::unique_ptr<TSonucBilgisi> bilgi,
                                                                         qint32 neresi, qint32 nekadar,
                                                                         qint32 ilk, qint32 Adet, bool& kalan,
                                                                         qint32& toplam) {
    std::vector<wire::Value> p;
    p.reserve(8);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    p.emplace_back(qint64(neresi));
    p.emplace_back(qint64(nekadar));
    p.emplace_back(qint64(ilk));
    p.emplace_back(qint64(Adet));
    p.emplace_back();
    p.emplace_back();
    CallAnswer a = execute(82, std::move(p));
    // kalan is assigned before toplam and the record are read, so a later failure leaves it set.
    kalan = asBool(a, 0);
    toplam = asInt32(a, 1);
    return unmarshal<TMobilStoklar>(a, -1);
}

wire::TablePtr TServerMethods1Client::DepartmanlariGetir() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(83, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::MedradeAra(const QString& s) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(s);
    CallAnswer a = execute(84, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::DosyaListesi() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(85, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::DosyaListesi2() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(86, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::AcilisEkranlariVerData() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(87, std::move(p));
    return asTable(a, -1);
}

// Here boy is read as a 32-bit integer and fails beyond that range, unlike the 64-bit size of
// ResimVer5.
QString TServerMethods1Client::BuyukResimVer(qint32 stokno, qint32& boy) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(qint64(stokno));
    p.emplace_back();
    CallAnswer a = execute(88, std::move(p));
    boy = asInt32(a, 0);
    return asString(a, -1);
}

void TServerMethods1Client::HttpResimVer(qint32 stokno) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(stokno));
    CallAnswer a = execute(89, std::move(p));
}

QString TServerMethods1Client::KucukResimVer(qint32 stokno) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(stokno));
    CallAnswer a = execute(90, std::move(p));
    return asString(a, -1);
}

bool TServerMethods1Client::SifremiUnuttum(const QString& idsi, qint32& mailvarmi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(idsi);
    p.emplace_back();
    CallAnswer a = execute(91, std::move(p));
    mailvarmi = asInt32(a, 0);
    return asBool(a, -1);
}

// Six out placeholders follow carino and are read back as out indexes 0 to 5 in declared order.
qint32 TServerMethods1Client::BalonGetir2(qint32 carino, qint32& sepet, qint32& yenistok, qint32& kampnayali,
                                          qint32& duyuru, qint32& Bakiye, qint32& dosya) {
    std::vector<wire::Value> p;
    p.reserve(7);
    p.emplace_back(qint64(carino));
    p.emplace_back();
    p.emplace_back();
    p.emplace_back();
    p.emplace_back();
    p.emplace_back();
    p.emplace_back();
    CallAnswer a = execute(92, std::move(p));
    // Each reference is assigned in turn, so a bad value leaves the earlier ones set and the later
    // ones untouched.
    sepet = asInt32(a, 0);
    yenistok = asInt32(a, 1);
    kampnayali = asInt32(a, 2);
    duyuru = asInt32(a, 3);
    Bakiye = asInt32(a, 4);
    dosya = asInt32(a, 5);
    return asInt32(a, -1);
}

qint32 TServerMethods1Client::MobilSiparisKaydet(qint32 idnosu) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(idnosu));
    CallAnswer a = execute(93, std::move(p));
    return asInt32(a, -1);
}

wire::TablePtr TServerMethods1Client::RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi,
                                                            double tarih1, double tarih2) {
    std::vector<wire::Value> p;
    p.reserve(3);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    p.emplace_back(tarih1);
    p.emplace_back(tarih2);
    CallAnswer a = execute(94, std::move(p));
    return asTable(a, -1);
}

wire::TablePtr TServerMethods1Client::RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi,
                                                               double tarih1, double tarih2) {
    std::vector<wire::Value> p;
    p.reserve(3);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    p.emplace_back(tarih1);
    p.emplace_back(tarih2);
    CallAnswer a = execute(95, std::move(p));
    return asTable(a, -1);
}

QString TServerMethods1Client::CariDurumVer(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(96, std::move(p));
    return asString(a, -1);
}

// The object goes first, then the code and the count; no result is read.
void TServerMethods1Client::AramaGonderAl(std::unique_ptr<TSonucBilgisi> b, const QString& kod, qint32 Adet) {
    std::vector<wire::Value> p;
    p.reserve(3);
    p.push_back(marshal(b.get()));
    b.reset(); // the call consumes its object parameter
    p.emplace_back(kod);
    p.emplace_back(qint64(Adet));
    CallAnswer a = execute(97, std::move(p));
}

// A null answer gives an empty array.
QJsonArray TServerMethods1Client::CarileriVer() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(98, std::move(p));
    return asJsonArray(a, -1);
}

// There is no size out parameter here: the announced size is only on the ServerStream device
// itself.
std::unique_ptr<QIODevice> TServerMethods1Client::MirtazVer() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(99, std::move(p));
    return std::move(a.stream);
}

QString TServerMethods1Client::SiparisAlinirmi(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(100, std::move(p));
    return asString(a, -1);
}

QString TServerMethods1Client::CariVadeGunGecmismiBul(qint32 carino) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(qint64(carino));
    CallAnswer a = execute(101, std::move(p));
    return asString(a, -1);
}

QString TServerMethods1Client::DepartmanlariVer() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(102, std::move(p));
    return asString(a, -1);
}

QString TServerMethods1Client::AnaGrupVer() {
    std::vector<wire::Value> p;
    p.reserve(0);
    CallAnswer a = execute(103, std::move(p));
    return asString(a, -1);
}

QString TServerMethods1Client::AltGrupVer(const QString& anagrup) {
    std::vector<wire::Value> p;
    p.reserve(1);
    p.emplace_back(anagrup);
    CallAnswer a = execute(104, std::move(p));
    return asString(a, -1);
}

// The four flags travel as boolean values. The object comes last, in the ninth slot, after the
// text and flag arguments.
wire::TablePtr TServerMethods1Client::StokAraGetirQen(const QString& kod, const QString& _deparman,
                                                      const QString& _anagrup, const QString& _altgrup,
                                                      bool _kampanya, bool _yeni, bool _var, bool _resim,
                                                      std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(9);
    p.emplace_back(kod);
    p.emplace_back(_deparman);
    p.emplace_back(_anagrup);
    p.emplace_back(_altgrup);
    p.emplace_back(_kampanya);
    p.emplace_back(_yeni);
    p.emplace_back(_var);
    p.emplace_back(_resim);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(105, std::move(p));
    return asTable(a, -1);
}

// Method 106 takes the code and then the object, the same two-slot shape as StokAraGetir.
wire::TablePtr TServerMethods1Client::SulvoStokAraGetir(const QString& kod,
                                                        std::unique_ptr<TSonucBilgisi> bilgi) {
    std::vector<wire::Value> p;
    p.reserve(2);
    p.emplace_back(kod);
    p.push_back(marshal(bilgi.get()));
    bilgi.reset(); // the call consumes its object parameter
    CallAnswer a = execute(106, std::move(p));
    return asTable(a, -1);
}
