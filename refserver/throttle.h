#pragma once
// Counts of wrong passwords, by computer identity and by address.

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>

// Slows down guessing: after five wrong passwords for one computer identity or from one
// address, that identity or address is not checked again for a delay that doubles with each
// further failure (2 s, 4 s, ... up to two minutes). A correct login clears both counts, and
// a count older than an hour is forgotten.
class LoginThrottle {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr qint64 kMaxDelayMs = 2 * 60 * 1000;

    // `clock` answers milliseconds; the wall clock when empty.
    explicit LoginThrottle(std::function<qint64()> clock = {});
    void setClock(std::function<qint64()> clock);

    // Milliseconds to wait before the identity or the address may try again; 0 when it may.
    qint64 waitFor(const QString& identity, const QString& address) const;
    void failed(const QString& identity, const QString& address);
    void succeeded(const QString& identity, const QString& address);
    int failures(const QString& identity) const;

private:
    struct Count {
        int failures = 0;
        qint64 lastMs = 0;
    };
    qint64 now() const;
    qint64 waitOf(const QHash<QString, Count>& map, const QString& key, qint64 t) const;
    void forgetOld(qint64 t);

    mutable QMutex mutex_;
    std::function<qint64()> clock_;
    QHash<QString, Count> byIdentity_, byAddress_;
};

// Logins checked lately, so that the many short connections of one client (every background
// step opens its own) do not each pay for a slow hash: for a few minutes after a correct login
// the same identity, user name, password and stored hash are accepted on a keyed SHA-256 tag
// of them. The key is random per process and the tags live only in memory.
class RecentLogins {
public:
    static constexpr qint64 kKeepMs = 10 * 60 * 1000;

    RecentLogins();
    bool contains(const QString& identity, const QByteArray& tag, qint64 nowMs) const;
    void add(const QString& identity, const QByteArray& tag, qint64 nowMs);
    // The tag of one login.
    QByteArray tag(const QString& stored, const QString& user, const QString& password) const;

private:
    struct Entry {
        QByteArray tag;
        qint64 whenMs = 0;
    };
    mutable QMutex mutex_;
    QByteArray key_;
    QHash<QString, Entry> byIdentity_;
};
