#pragma once
// A TCP listener on a thread of its own with its own event loop, so that accepting goes on
// while the thread that started it blocks (tests call the servers synchronously). Shared by
// the application server and the web host.

#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QThread>

#include <functional>
#include <memory>

class ListenerThread : public QThread {
public:
    // Makes the listener; it is made, used and destroyed on the thread.
    using Factory = std::function<std::unique_ptr<QTcpServer>()>;

    ListenerThread(Factory make, QHostAddress bind, quint16 port)
        : make_(std::move(make))
        , bind_(std::move(bind))
        , requested_(port) {}

    // Released once listen() has answered; then ok, port and error hold its outcome.
    QSemaphore ready;
    bool ok = false;
    quint16 port = 0;
    QString error;

protected:
    void run() override {
        std::unique_ptr<QTcpServer> l = make_();
        ok = l->listen(bind_, requested_);
        port = l->serverPort();
        error = l->errorString();
        ready.release();
        if (ok) exec();
    }

private:
    Factory make_;
    QHostAddress bind_;
    quint16 requested_;
};
