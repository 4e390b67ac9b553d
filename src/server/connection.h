#pragma once
// The client connection to the application server: a parameter table, open and close,
// cloning, and the call exchange the proxy uses. One connection serves one thread at a time;
// background steps work on clones.

#include "wire/catalogue.h"
#include "wire/error.h"
#include "wire/value.h"

#include <QIODevice>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

class QSslSocket;
class QTcpSocket;

namespace wire {
class FrameReader;
}

// What a call answers: the out parameters in declared order, then the result.
// A stream result is read from the connection afterwards through `stream`.
struct CallAnswer {
    const wire::Method* method = nullptr;
    std::vector<wire::Value> out;
    wire::Value result;
    std::unique_ptr<QIODevice> stream;
};

// Why a stream of a call ended before it was whole (short end, error frame, broken frame,
// more bytes than announced, connection closed); empty when it arrived whole or is still open.
QString streamFailure(const QIODevice& stream);

class Connection {
public:
    // Parameter names as the connection keeps them.
    static constexpr const char* kDriver = "DriverName";
    static constexpr const char* kProtocol = "CommunicationProtocol";
    static constexpr const char* kHostName = "HostName";
    static constexpr const char* kPort = "Port";
    static constexpr const char* kContext = "DatasnapContext";
    static constexpr const char* kProxyPort = "DSProxyPort";
    static constexpr const char* kFilters = "Filters";
    // Who logs in: the user name and password typed in the login dialog and this computer's
    // identity. The hello carries them; the server checks them once per connection.
    static constexpr const char* kAuthUser = "DSAuthenticationUser";
    static constexpr const char* kAuthPassword = "DSAuthenticationPassword";
    static constexpr const char* kIdentity = "ComputerIdentity";
    // TLS: "1" connects with TLS and never falls back to plain TCP. The server's certificate is
    // checked against the CA certificates of TLSCAFile (PEM), or its SHA-256 fingerprint must
    // equal TLSFingerprint (hex, colons allowed); with neither, against the system's CAs.
    static constexpr const char* kTls = "TLS";
    static constexpr const char* kTlsCaFile = "TLSCAFile";
    static constexpr const char* kTlsFingerprint = "TLSFingerprint";

    // Connect time-out of one attempt; the connect routine makes up to 11 of them.
    static constexpr int kDefaultConnectTimeoutMs = 2000;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QMap<QString, QString>& params() { return params_; }
    const QMap<QString, QString>& params() const { return params_; }

    // Opens the TCP connection and exchanges the hello; raises wire::TransportError when the
    // server cannot be reached and wire::ProtocolError when it speaks another protocol version.
    void open();
    void close();
    bool isOpen() const;

    // A new, closed connection with the same parameters and time-outs.
    std::unique_ptr<Connection> clone() const;

    void setConnectTimeout(int ms) { connectTimeoutMs_ = ms; }
    int connectTimeout() const { return connectTimeoutMs_; }
    // Longest wait for the server's next bytes during a call.
    void setReadTimeout(int ms) { readTimeoutMs_ = ms; }
    int readTimeout() const { return readTimeoutMs_; }

    // Runs one method: sends the parameters (out parameters as null placeholders) and waits
    // for the answer. A server error raises wire::ServerError with the server's text.
    CallAnswer call(const wire::Method& method, const std::vector<wire::Value>& params);

private:
    void startTls(QSslSocket& s, const QString& host, quint16 port) const;
    void finishTls(QSslSocket& s, const QString& host, quint16 port) const;

    friend class ServerStream;
    struct Impl;
    QMap<QString, QString> params_;
    int connectTimeoutMs_ = kDefaultConnectTimeoutMs;
    int readTimeoutMs_ = 60000;
    std::unique_ptr<Impl> d_;
};
