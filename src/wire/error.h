#pragma once
// Failures of server access are exceptions carrying a message for the user.

#include <exception>
#include <QString>

namespace wire {

// Base of every ordinary failure of server access: what the retry loop of the
// connect routine counts as an attempt that failed.
class Error : public std::exception {
public:
    explicit Error(QString message)
        : msg_(std::move(message))
        , utf8_(msg_.toUtf8()) {}
    const QString& message() const noexcept { return msg_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    // The name of the error's class, as the error displays show it ("EServerError: ...").
    virtual const char* className() const noexcept { return "Error"; }

private:
    QString msg_;
    QByteArray utf8_;
};

// The transport failed: connect refused or timed out, connection lost, malformed frame.
class TransportError : public Error {
public:
    using Error::Error;
    const char* className() const noexcept override { return "TransportError"; }
};

// The peer broke the protocol: bad frame, wrong value kind, unknown method or class.
class ProtocolError : public Error {
public:
    using Error::Error;
    const char* className() const noexcept override { return "ProtocolError"; }
};

// A frame that ends inside its message (a map or array cut short): the peer's idea of the
// message and ours differ, so the connection cannot go on.
class IncompleteMessage : public ProtocolError {
public:
    using ProtocolError::ProtocolError;
};

// The server ran the method and answered with an error text.
class ServerError : public Error {
public:
    using Error::Error;
    const char* className() const noexcept override { return "ServerError"; }
};

} // namespace wire
