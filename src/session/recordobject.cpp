/*
 * Converts record objects to and from compact JSON of the form {"type":..., "id":...,
 * "fields":{...}}. toJson writes the type and id itself and leaves the members to the virtual
 * writeFields. By default writeFields walks fields() and reads each value through fieldValue.
 * fromJson parses the text, and fromJsonObject builds an empty instance through create and the
 * static kClasses registry, then fills it with readFields through setFieldValue.
 * TAcilisEkranlariki overrides both hooks to write and read its nested TAcilisEkran array,
 * numbering the nested ids from a shared counter. Any input of the wrong shape raises
 * RecordFormatError.
 */
#include "recordobject.h"

#include "baglantiu.h"
#include "mobilstokunit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <functional>

namespace recordjson {

void appendString(QByteArray& out, const QString& s) {
    out += '"';
    const QByteArray u = s.toUtf8();
    for (char ch : u) {
        // The cast stops bytes above 0x7F from turning negative where char is signed, which would
        // send them into the c < 0x20 branch.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void appendDouble(QByteArray& out, double d) {
    // JSON has no NaN or infinity; such values travel as 0.
    if (!std::isfinite(d)) d = 0;
    // Shortest round-trip form: 0.1 is written as "0.1" rather than a 17-digit expansion, and
    // reading it back gives the same double.
    out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace recordjson

// Joins unit and class with a dot, e.g. "baglantiu" and "TSonucBilgisi" give
// "baglantiu.TSonucBilgisi", the full form that kClasses and fromJsonObject expect.
QString RecordObject::typeName() const {
    return QLatin1String(unitName()) + QLatin1Char('.') + QLatin1String(className());
}

// Linear, case-sensitive search of the field list; answers the first matching position, or -1 when
// no field has that name.
int RecordObject::fieldIndex(QStringView name) const {
    const auto fs = fields();
    for (size_t i = 0; i < fs.size(); ++i)
        if (name == QLatin1String(fs[i].name)) return int(i);
    return -1;
}

QByteArray RecordObject::toJson(int id) const {
    QByteArray out;
    // The reservation is only a guess of 24 bytes per field; the array still grows when a record
    // needs more.
    out.reserve(64 + int(fields().size()) * 24);
    out += "{\"type\":";
    recordjson::appendString(out, typeName());
    out += ",\"id\":";
    out += QByteArray::number(id);
    out += ",\"fields\":{";
    // Nested objects are numbered after their parent. With id 1, a TAcilisEkranlariki holding
    // three screens writes them with ids 2, 3 and 4, because its writeFields takes this counter by
    // reference and bumps it per element.
    int nextId = id + 1;
    writeFields(out, nextId);
    out += "}}";
    return out;
}

// The base version ignores the counter. It visits fields() in order and writes each name, a colon
// and the value converted by the field's kind.
void RecordObject::writeFields(QByteArray& out, int&) const {
    const auto fs = fields();
    for (size_t i = 0; i < fs.size(); ++i) {
        // A comma goes before every member but the first, so none trails.
        if (i) out += ',';
        out += '"';
        out += fs[i].name;
        out += "\":";
        const QVariant v = fieldValue(int(i));
        switch (fs[i].kind) {
        case FieldKind::String:
            recordjson::appendString(out, v.toString());
            break;
        case FieldKind::Int32:
            out += QByteArray::number(v.toInt());
            break;
        case FieldKind::Double:
        // Date fields travel as the same JSON number as Double fields.
        case FieldKind::Date:
            recordjson::appendDouble(out, v.toDouble());
            break;
        case FieldKind::Boolean:
            out += v.toBool() ? "true" : "false";
            break;
        case FieldKind::ObjectArray:
            // The base writer cannot reach nested elements, so classes with object arrays override
            // writeFields, as TAcilisEkranlariki does.
            out += "[]";
            break;
        }
    }
}

// Looks up each declared field in the "fields" object by its exact name; members not in the field
// list are ignored. The first mistyped member throws, and fields read before it stay set.
void RecordObject::readFields(const QJsonObject& obj) {
    const auto fs = fields();
    for (size_t i = 0; i < fs.size(); ++i) {
        const QJsonValue v = obj.value(QLatin1String(fs[i].name));
        if (v.isUndefined()) continue; // a missing member keeps the constructor's value
        const QString name = QLatin1String(fs[i].name);
        auto wrong = [&](const char* expected) {
            return RecordFormatError(
                QStringLiteral("%1.%2 alanı %3 olmalı").arg(typeName(), name, QString::fromUtf8(expected)));
        };
        switch (fs[i].kind) {
        case FieldKind::String:
            // JSON null is accepted only for strings, where it stores an empty QString; for the
            // other kinds null fails the type check and throws.
            if (v.isNull())
                setFieldValue(int(i), QString());
            else if (v.isString())
                setFieldValue(int(i), v.toString());
            else
                throw wrong("metin");
            break;
        case FieldKind::Int32: {
            if (!v.isDouble()) throw wrong("tamsayı");
            const double d = v.toDouble();
            // JSON numbers arrive as doubles, so the value must be whole and within 32-bit range
            // before the cast: 7 passes, 7.5 throws, and 2147483648 throws instead of overflowing
            // qint32.
            if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) throw wrong("32 bit tamsayı");
            setFieldValue(int(i), qint32(d));
            break;
        }
        case FieldKind::Double:
        case FieldKind::Date:
            if (!v.isDouble()) throw wrong("sayı");
            setFieldValue(int(i), v.toDouble());
            break;
        case FieldKind::Boolean:
            if (!v.isBool()) throw wrong("true ya da false");
            setFieldValue(int(i), v.toBool());
            break;
        case FieldKind::ObjectArray:
            // ObjectArray members are left to an overriding readFields.
            break;
        }
    }
}

namespace {

using Factory = std::unique_ptr<RecordObject> (*)();
// Default-constructs T and hands it back as the base type; there is one instantiation per
// registered class.
template <typename T> std::unique_ptr<RecordObject> make() {
    return std::make_unique<T>();
}

struct Registered {
    const char* typeName;
    Factory factory;
};

// The registry that create walks. Each name is in full "unit.Class" form, and the bare class names
// are distinct, so the first match is the only match.
constexpr Registered kClasses[] = {
    {"baglantiu.TSonucBilgisi", make<TSonucBilgisi>},
    {"baglantiu.TSiparisDipAyrinti", make<TSiparisDipAyrinti>},
    {"baglantiu.TTusSonuclari", make<TTusSonuclari>},
    {"mobilstokunit.TMobilStok", make<TMobilStok>},
    {"mobilstokunit.TMobilStoklar", make<TMobilStoklar>},
    {"mobilstokunit.TMobilSepet", make<TMobilSepet>},
    {"mobilstokunit.TMobilSepetler", make<TMobilSepetler>},
    {"mobilstokunit.TMobilCariBilgisi", make<TMobilCariBilgisi>},
    {"mobilstokunit.TAcilisEkran", make<TAcilisEkran>},
    {"mobilstokunit.TAcilisEkranlar", make<TAcilisEkranlar>},
    {"mobilstokunit.TAcilisEkranlariki", make<TAcilisEkranlariki>},
};

} // namespace

// An entry matches either the exact full name or, when the argument has no dot, its class part.
// "TMobilStok" and "mobilstokunit.TMobilStok" both build a TMobilStok, while "x.TMobilStok"
// matches nothing and gives nullptr.
std::unique_ptr<RecordObject> RecordObject::create(QStringView typeName) {
    for (const auto& c : kClasses) {
        const QLatin1String full(c.typeName);
        if (typeName == full) return c.factory();
        // "TSonucBilgisi" alone names the class too.
        const auto dot = full.indexOf(QLatin1Char('.'));
        if (!typeName.contains(QLatin1Char('.')) && typeName == full.sliced(dot + 1)) return c.factory();
    }
    return nullptr;
}

// Only the dotted form is accepted here, so a bare "TSonucBilgisi" in "type" is rejected before
// create is asked. The "id" member is never read.
std::unique_ptr<RecordObject> RecordObject::fromJsonObject(const QJsonObject& o) {
    const QJsonValue type = o.value(QLatin1String("type"));
    if (!type.isString()) throw RecordFormatError(QStringLiteral("Nesnenin \"type\" üyesi yok"));
    const QString t = type.toString();
    if (!t.contains(QLatin1Char('.'))) throw RecordFormatError(QStringLiteral("Bilinmeyen sınıf: %1").arg(t));
    auto obj = create(t);
    if (!obj) throw RecordFormatError(QStringLiteral("Bilinmeyen sınıf: %1").arg(t));
    const QJsonValue fields = o.value(QLatin1String("fields"));
    // An absent or null "fields" member leaves the object as its constructor made it.
    if (fields.isUndefined() || fields.isNull()) return obj;
    if (!fields.isObject())
        throw RecordFormatError(QStringLiteral("%1 nesnesinin \"fields\" üyesi bir nesne değil").arg(t));
    obj->readFields(fields.toObject());
    return obj;
}

std::unique_ptr<RecordObject> RecordObject::fromJson(QByteArrayView json) {
    QJsonParseError err;
    // Qt parses JSON only as a whole document; a bare null is wrapped to be read.
    const QByteArray trimmed = json.toByteArray().trimmed();
    if (trimmed == "null") return nullptr;
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed, &err);
    if (err.error != QJsonParseError::NoError)
        throw RecordFormatError(QStringLiteral("Geçersiz JSON: %1").arg(err.errorString()));
    if (!doc.isObject()) throw RecordFormatError(QStringLiteral("JSON değeri bir nesne değil"));
    return fromJsonObject(doc.object());
}

// Writes the list as a JSON array of full record objects, each with its own type and id. nextId++
// hands out consecutive numbers, so the caller's counter ends one past the last element.
void TAcilisEkranlariki::writeFields(QByteArray& out, int& nextId) const {
    out += "\"FEkranlar\":[";
    for (size_t i = 0; i < FEkranlar.size(); ++i) {
        if (i) out += ',';
        out += FEkranlar[i].toJson(nextId++);
    }
    out += ']';
}

void TAcilisEkranlariki::readFields(const QJsonObject& fields) {
    // Clearing first means an absent or null member yields an empty list rather than keeping
    // earlier entries.
    FEkranlar.clear();
    const QJsonValue arr = fields.value(QLatin1String("FEkranlar"));
    if (arr.isNull() || arr.isUndefined()) return;
    if (!arr.isArray()) throw RecordFormatError(QStringLiteral("FEkranlar bir dizi değil"));
    const QJsonArray a = arr.toArray();
    FEkranlar.reserve(size_t(a.size()));
    for (const QJsonValue& v : a) {
        if (!v.isObject())
            throw RecordFormatError(QStringLiteral("FEkranlar içinde nesne olmayan bir değer var"));
        // Each element goes through fromJsonObject, so it needs its own "type" member. It may name
        // any registered class until the dynamic_cast below rejects anything that is not a
        // TAcilisEkran.
        auto o = fromJsonObject(v.toObject());
        auto* e = dynamic_cast<TAcilisEkran*>(o.get());
        if (!e)
            throw RecordFormatError(
                QStringLiteral("FEkranlar içinde beklenmeyen sınıf: %1").arg(o->typeName()));
        // The element is copied into the vector, and o frees the parsed instance at the end of the
        // iteration.
        FEkranlar.push_back(*e);
    }
}
