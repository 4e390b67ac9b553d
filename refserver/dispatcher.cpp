/*
 * Implements the server's method table and the typed view of one call. Handlers are keyed by the
 * address of the catalogue's Method entry, so find matches only the entry wire::findMethod hands
 * out. ServerCall's accessors read params by position, and setOut and setStream fill out by
 * declared name. The constructor registers the basic handlers first, so a later add for the same
 * name replaces them.
 */
#include "dispatcher.h"

#include <algorithm>

namespace {
// at() throws std::out_of_range past the end. A value of another alternative, such as the null of
// an out parameter, yields T{}: an empty string, 0 or false.
template <typename T> T get(const std::vector<wire::Value>& ps, int i) {
    const auto& v = ps.at(size_t(i));
    if (auto* x = std::get_if<T>(&v)) return *x;
    return T{};
}
} // namespace

QString ServerCall::str(int i) const {
    return get<QString>(params, i);
}
qint32 ServerCall::i32(int i) const {
    // Keeps only the low 32 bits of the wire's 64-bit integer, so 4294967297 reads as 1.
    return qint32(get<qint64>(params, i));
}
qint64 ServerCall::i64(int i) const {
    return get<qint64>(params, i);
}
double ServerCall::dbl(int i) const {
    return get<double>(params, i);
}
bool ServerCall::boolean(int i) const {
    return get<bool>(params, i);
}

void ServerCall::setOut(const char* name, wire::Value v) {
    // j counts out parameters only, because out has one slot per out parameter. With params (a in,
    // b out, c out), setting "c" passes b (j becomes 1) and writes out[1].
    size_t j = 0;
    for (const auto& p : method.params) {
        if (!p.out) continue;
        if (qstrcmp(p.name, name) == 0) {
            out.at(j) = std::move(v);
            return;
        }
        ++j;
    }
    throw wire::Error(QStringLiteral("%1 metodunun %2 adlı çıkış parametresi yok")
                          .arg(QLatin1String(method.name), QLatin1String(name)));
}

void ServerCall::setStream(QByteArray bytes) {
    // Read before the move, which empties bytes.
    const qint64 size = bytes.size();
    streamBytes = std::move(bytes);
    // A negative index means the method has no size parameter, so only the stream is set.
    const int idx = wire::streamSizeParam(method);
    if (idx >= 0) setOut(method.params[size_t(idx)].name, size);
}

void ServerCall::setStream(std::unique_ptr<QIODevice> device, qint64 size) {
    streamDevice = std::move(device);
    streamDeviceSize = size;
    const int idx = wire::streamSizeParam(method);
    if (idx >= 0) setOut(method.params[size_t(idx)].name, size);
}

Dispatcher::Dispatcher() {
    registerBasicMethods(*this);
}

void Dispatcher::add(const char* methodName, Handler h) {
    // Only the catalogue's methods can be called.
    const wire::Method* m = wire::findMethod(QString::fromLatin1(methodName));
    Q_ASSERT_X(m, "Dispatcher::add", methodName);
    // Replaces any earlier handler for the same method. In release builds an unknown name is
    // dropped silently.
    if (m) handlers_.insert_or_assign(m, std::move(h));
}

const Handler* Dispatcher::find(const wire::Method& m) const {
    const auto it = handlers_.find(&m);
    return it == handlers_.end() ? nullptr : &it->second;
}

void registerBasicMethods(Dispatcher& d) {
    d.add("EchoString", [](ServerCall& c) { c.result = c.str(0); });
    d.add("ReverseString", [](ServerCall& c) {
        // Reverse by code points, so that characters outside the BMP stay whole.
        auto u = c.str(0).toUcs4();
        std::reverse(u.begin(), u.end());
        // toUcs4 gives 32-bit code points, reinterpreted as char32_t of the same size. Reversing
        // "a😀" gives "😀a", where reversing UTF-16 units would swap the surrogate pair.
        c.result = QString::fromUcs4(reinterpret_cast<const char32_t*>(u.constData()), u.size());
    });
}
