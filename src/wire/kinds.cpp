#include "kinds.h"
#include "catalogue.h"

namespace wire {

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
    const QLatin1String prefix("TServerMethods1.");
    if (name.startsWith(prefix)) name = name.sliced(prefix.size());
    for (const auto& m : catalogue())
        if (name == QLatin1String(m.name)) return &m;
    return nullptr;
}

int streamSizeParam(const Method& m) {
    for (size_t i = 0; i < m.params.size(); ++i)
        if (m.params[i].out && m.params[i].kind == Kind::Int64) return int(i);
    return -1;
}

} // namespace wire
