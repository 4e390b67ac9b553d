/*
 * Names value kinds and finds catalogue methods by name through a hash index that is built on the
 * first lookup and kept for the process. The index keeps its own QString copies of the catalogue's
 * Latin-1 names, so the QStringView keys always point into live storage. A lookup accepts a name
 * with or without the "TServerMethods1." prefix.
 */
#include "kinds.h"
#include "catalogue.h"

#include <QHash>

#include <unordered_map>

namespace wire {

namespace {
// Lets the unordered_map hash QStringView keys with Qt's qHash.
struct Hash {
    size_t operator()(QStringView v) const { return qHash(v); }
};
} // namespace

// An out-of-range enum value falls through to "?".
const char* kindName(Kind k) {
    switch (k) {
    case Kind::None:
        return "none";
    case Kind::String:
        return "string";
    case Kind::Int32:
        return "Int32";
    case Kind::Int64:
        return "Int64";
    case Kind::Double:
        return "Double";
    case Kind::Boolean:
        return "Boolean";
    case Kind::Object:
        return "object";
    case Kind::JsonArray:
        return "JSON array";
    case Kind::TableReader:
        return "table reader";
    case Kind::DataPacket:
        return "data packet";
    case Kind::Stream:
        return "stream";
    case Kind::Callback:
        return "callback";
    }
    return "?";
}

const Method* findMethod(QStringView name) {
    // Looked up on every call the server answers: an index made once, not a walk of the list.
    struct Index {
        std::vector<QString> names; // the keys' storage
        std::unordered_map<QStringView, const Method*, Hash> byName;
    };
    static const Index index = [] {
        Index i;
        i.names.reserve(catalogue().size());
        for (const auto& m : catalogue())
            i.names.push_back(QString::fromLatin1(m.name));
        // The views are taken only after every name is stored; a duplicate name keeps its first
        // method, because emplace does not overwrite.
        for (size_t k = 0; k < i.names.size(); ++k)
            i.byName.emplace(i.names[k], &catalogue()[k]);
        return i;
    }();
    // "TServerMethods1.EchoString" and "EchoString" both look up "EchoString"; an unknown name
    // gives nullptr.
    const QLatin1String prefix("TServerMethods1.");
    if (name.startsWith(prefix)) name = name.sliced(prefix.size());
    const auto it = index.byName.find(name);
    return it == index.byName.end() ? nullptr : it->second;
}

// Index of the first Int64 out parameter, or -1 when the method has none.
int streamSizeParam(const Method& m) {
    for (size_t i = 0; i < m.params.size(); ++i)
        if (m.params[i].out && m.params[i].kind == Kind::Int64) return int(i);
    return -1;
}

} // namespace wire
