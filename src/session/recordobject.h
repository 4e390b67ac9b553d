#pragma once
// Base of the record classes that cross the wire as JSON objects:
//   {"type":"<unit>.<class>","id":1,"fields":{"F...":...}}
// with the fields in declaration order. Each class lists its fields once (name and kind);
// marshalling, unmarshalling and copying all walk that list.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <span>
#include <stdexcept>

enum class FieldKind : quint8 { String, Int32, Double, Boolean, Date, ObjectArray };

struct RecordField {
    const char* name; // as declared, with its leading F ("FBILGISAYARID", "Fcarikod")
    FieldKind kind;
};

// A JSON text that is not a record object of a known class.
class RecordFormatError : public std::runtime_error {
public:
    explicit RecordFormatError(const QString& message)
        : std::runtime_error(message.toStdString())
        , msg_(message) {}
    const QString& message() const noexcept { return msg_; }

private:
    QString msg_;
};

class RecordObject {
public:
    virtual ~RecordObject() = default;

    virtual const char* unitName() const = 0;
    virtual const char* className() const = 0;
    virtual std::span<const RecordField> fields() const = 0;
    // Field i as a QVariant (QString, qint32, double or bool); ObjectArray fields answer an invalid QVariant.
    virtual QVariant fieldValue(int i) const = 0;
    // Stores a value into field i, converting it to the field's kind.
    virtual void setFieldValue(int i, const QVariant& v) = 0;

    // "baglantiu.TSonucBilgisi"
    QString typeName() const;
    int fieldIndex(QStringView name) const;

    // The JSON form, compact, fields in declaration order. `id` is the object's number within
    // one parameter or result: 1 for the top-level object.
    QByteArray toJson(int id = 1) const;
    // Builds the object that a JSON form describes. A JSON null gives nullptr; a text that is
    // not an object of a known class raises RecordFormatError.
    static std::unique_ptr<RecordObject> fromJson(QByteArrayView json);
    static std::unique_ptr<RecordObject> fromJsonObject(const QJsonObject& o);
    // A new default-constructed object of the class named by "unit.Class" or "Class"; nullptr when unknown.
    static std::unique_ptr<RecordObject> create(QStringView typeName);

protected:
    // Writes the members of "fields" (between the braces); the id counter numbers nested objects.
    virtual void writeFields(QByteArray& out, int& nextId) const;
    virtual void readFields(const QJsonObject& fields);

    friend class RecordJson;
};

// A typed unmarshal: nullptr for a JSON null, RecordFormatError when the class differs.
template <typename T> std::unique_ptr<T> recordFromJson(QByteArrayView json) {
    auto o = RecordObject::fromJson(json);
    if (!o) return nullptr;
    if (auto* t = dynamic_cast<T*>(o.get())) {
        o.release();
        return std::unique_ptr<T>(t);
    }
    throw RecordFormatError(QStringLiteral("Beklenen sınıf %1, gelen %2")
                                .arg(QString::fromLatin1(T().typeName().toLatin1()), o->typeName()));
}

namespace recordjson {
// JSON text of a string (quoted and escaped) and of a double (shortest round-trip form).
void appendString(QByteArray& out, const QString& s);
void appendDouble(QByteArray& out, double d);
} // namespace recordjson
