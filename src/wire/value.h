#pragma once
// One value on the wire, as a method parameter, an out parameter or a result.

#include "kinds.h"
#include "platform/dataset/columnstore.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <variant>

namespace wire {

// A JSON value (record object or array) carried as its exact UTF-8 text.
struct JsonText {
    QByteArray utf8;
    bool operator==(const JsonText&) const = default;
};

using TablePtr = std::shared_ptr<ColumnStore>;

// monostate = null (no object, no value).
using Value = std::variant<std::monostate, QString, qint64, double, bool, JsonText, TablePtr>;

inline bool isNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

} // namespace wire
