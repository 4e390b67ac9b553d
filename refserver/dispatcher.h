#pragma once
// The method table of the reference server: one handler per catalogue method it serves.
// Methods without a handler answer that this server does not support them.

#include "session/recordobject.h"
#include "wire/catalogue.h"
#include "wire/error.h"
#include "wire/value.h"

#include <QHash>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class ServerContext;
struct ConnectionLogin;

// One call as a handler sees it: parameters already checked against the catalogue.
struct ServerCall {
    const wire::Method& method;
    std::vector<wire::Value> params; // in catalogue order; out parameters are null
    std::vector<wire::Value> out;    // one per out parameter, in declared order
    wire::Value result;
    // A stream result: the bytes, or a device read to its end (its size must be known).
    std::optional<QByteArray> streamBytes;
    std::unique_ptr<QIODevice> streamDevice;
    qint64 streamDeviceSize = 0;
    ServerContext* context = nullptr;
    QString peer;
    ConnectionLogin* login = nullptr; // the connection's login (nullptr outside a connection)

    QString str(int i) const;
    qint32 i32(int i) const;
    qint64 i64(int i) const;
    double dbl(int i) const;
    bool boolean(int i) const;
    // The record object of parameter i (nullptr for null); a record of another class is an error.
    template <typename T> std::unique_ptr<T> record(int i) const {
        const auto* j = std::get_if<wire::JsonText>(&params.at(size_t(i)));
        if (!j) return nullptr;
        try {
            return recordFromJson<T>(j->utf8);
        } catch (const RecordFormatError& e) {
            throw wire::ProtocolError(e.message());
        }
    }
    // Sets an out parameter by its declared name.
    void setOut(const char* name, wire::Value v);
    // Sets the stream result and the method's Int64 size out parameter.
    void setStream(QByteArray bytes);
    void setStream(std::unique_ptr<QIODevice> device, qint64 size);
};

using Handler = std::function<void(ServerCall&)>;

class Dispatcher {
public:
    Dispatcher();
    void add(const char* methodName, Handler h);
    // The handler of a method (the catalogue's entry, as wire::findMethod gives it), or nullptr
    // when this server does not serve it.
    const Handler* find(const wire::Method& m) const;

private:
    // Keyed by the catalogue's entry, so a call finds its handler without making a name.
    std::unordered_map<const wire::Method*, Handler> handlers_;
};

// Handlers every server has (echo and reverse), registered by the Dispatcher itself.
void registerBasicMethods(Dispatcher& d);
