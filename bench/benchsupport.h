#pragma once
// What the small-call benches share: the C echo floor in its own process, a lean blocking
// client, percentiles, and system calls per call counted by strace.

#include "wire/codec.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

// A process next to the bench, or the reference server from the build tree.
inline QString siblingProgram(const char* relative) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(relative);
}

// A program that prints its port and runs until its standard input closes, or kolvera-sunucu.
class ServerProcess {
public:
    // The C echo floor.
    ServerProcess() {
        proc_.start(siblingProgram("kolvera-bench-echo"), {});
        if (proc_.waitForReadyRead(10000)) port = quint16(proc_.readLine().trimmed().toUInt());
    }
    // kolvera-sunucu with an empty database and the given extra options.
    ServerProcess(const QString& dbPath, quint16 freePort, const QStringList& extra) {
        port = freePort;
        proc_.start(siblingProgram("../refserver/kolvera-sunucu"),
                    QStringList{QStringLiteral("--db"), dbPath, QStringLiteral("--port"),
                                QString::number(port), QStringLiteral("--web-port"), QStringLiteral("0"),
                                QStringLiteral("--quiet")} +
                        extra);
        proc_.waitForStarted();
    }
    ~ServerProcess() {
        proc_.closeWriteChannel();
        proc_.terminate();
        if (!proc_.waitForFinished(5000)) proc_.kill();
    }
    qint64 pid() const { return proc_.processId(); }
    quint16 port = 0;

private:
    QProcess proc_;
};

inline QByteArray frameOf(const QByteArray& body) {
    QByteArray f(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), reinterpret_cast<uchar*>(f.data()));
    return f + body;
}

inline QByteArray echoCallFrame() {
    wire::Message m;
    m.op = wire::Op::Call;
    m.method = QStringLiteral("TServerMethods1.EchoString");
    m.params = {QStringLiteral("Merhaba")};
    return frameOf(wire::encodeMessage(m));
}

// The least a client can do: one blocking send and (usually) one blocking receive per call.
class LeanClient {
public:
    explicit LeanClient(quint16 port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        buf_.resize(1 << 16);
    }
    ~LeanClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    LeanClient(const LeanClient&) = delete;
    LeanClient& operator=(const LeanClient&) = delete;
    bool ok() const { return fd_ >= 0; }

    bool hello() { return call(frameOf(wire::encodeMessage(wire::helloMessage(QStringLiteral("bench"))))); }
    // Sends one frame and reads one whole frame back.
    bool call(const QByteArray& frame) {
        if (::send(fd_, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL) != frame.size()) return false;
        size_t have = 0, need = 4;
        while (have < need) {
            const ssize_t n = ::recv(fd_, buf_.data() + have, buf_.size() - have, 0);
            if (n <= 0) return false;
            have += size_t(n);
            if (need == 4 && have >= 4) {
                need = 4 + qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(buf_.data()));
                if (need > buf_.size()) buf_.resize(need);
            }
        }
        return true;
    }

private:
    int fd_ = -1;
    std::vector<char> buf_;
};

// Where the client and the servers run. On a machine of few processors a round trip between two
// processes is either a few microseconds (both on one processor, each wake-up local) or several
// times that (each on its own processor, every wake-up crossing to an idle one), and which of the
// two the scheduler picks can change from run to run for the C echo as much as for the server.
// A ratio means something only between the same placements, so the benches also measure with the
// bench's thread and every thread of the server processes pinned: all on one processor, and the
// client on one with the servers on another.
class Placement {
public:
    // Pins the calling thread to the bench's processor number `client` and every thread of each
    // process to its processor number `servers` (counted among those the bench may use); the
    // threads go back to every allowed processor when it goes.
    Placement(int client, int servers, std::vector<qint64> pids)
        : pids_(std::move(pids)) {
        CPU_ZERO(&all_);
        if (::sched_getaffinity(0, sizeof all_, &all_) != 0) return; // nothing pinned, nothing to undo
        known_ = true;
        ok_ = pinThread(0, nth(client)) && std::all_of(pids_.begin(), pids_.end(), [&](qint64 pid) {
                  return pinProcess(pid, nth(servers));
              });
    }
    ~Placement() {
        if (!known_) return;
        pinThread(0, all_);
        for (qint64 pid : pids_)
            pinProcess(pid, all_);
    }
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;
    bool ok() const { return ok_; }
    // Whether the bench may use at least two processors.
    static bool twoProcessors() {
        cpu_set_t s;
        return ::sched_getaffinity(0, sizeof s, &s) == 0 && CPU_COUNT(&s) >= 2;
    }

private:
    // The n-th processor the bench may use.
    cpu_set_t nth(int n) const {
        cpu_set_t s;
        CPU_ZERO(&s);
        for (int i = 0, seen = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET(i, &all_) && seen++ == n) CPU_SET(i, &s);
        return s;
    }
    static bool pinThread(pid_t tid, const cpu_set_t& s) {
        return ::sched_setaffinity(tid, sizeof s, &s) == 0;
    }
    static bool pinProcess(qint64 pid, const cpu_set_t& s) {
        bool ok = true;
        const QStringList tasks =
            QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& tid : tasks)
            ok = pinThread(pid_t(tid.toInt()), s) && ok;
        return ok && !tasks.isEmpty();
    }
    std::vector<qint64> pids_;
    cpu_set_t all_;
    bool known_ = false; // all_ holds the bench's processors
    bool ok_ = false;
};

// Median of a set of round trips, in microseconds.
inline double p50(std::vector<qint64> nanos) {
    if (nanos.empty()) return 0;
    std::nth_element(nanos.begin(), nanos.begin() + qsizetype(nanos.size() / 2), nanos.end());
    return double(nanos[nanos.size() / 2]) / 1000.0;
}

// Times `calls` runs of fn one by one; returns each round trip in nanoseconds.
template <typename Fn> std::vector<qint64> roundTrips(int calls, Fn fn) {
    std::vector<qint64> out;
    out.reserve(size_t(calls));
    QElapsedTimer t;
    for (int i = 0; i < calls; ++i) {
        t.start();
        fn();
        out.push_back(t.nsecsElapsed());
    }
    return out;
}

// System calls a process makes while fn runs `calls` calls, per call, counted by strace
// (-1 when strace is not there). The tracing slows the calls; only the count is used.
// KOLVERA_BENCH_KEEP_STRACE=1 leaves strace's table in /tmp for a look at which calls they are.
template <typename Fn> double syscallsPerCall(qint64 pid, int calls, Fn fn) {
    const QString out = QStringLiteral("/tmp/kolvera-bench-strace-%1.txt").arg(pid);
    QProcess strace;
    strace.start(QStringLiteral("strace"), {QStringLiteral("-c"), QStringLiteral("-f"), QStringLiteral("-o"),
                                            out, QStringLiteral("-p"), QString::number(pid)});
    if (!strace.waitForStarted(3000)) return -1;
    QThread::msleep(500); // attached to every thread
    for (int i = 0; i < calls; ++i)
        fn();
    QThread::msleep(200);
    ::kill(pid_t(strace.processId()), SIGINT);
    strace.waitForFinished(5000);
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    qint64 total = -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> t = line.simplified().split(' ');
        if (t.size() >= 5 && t.last() == "total") total = t.at(3).toLongLong();
    }
    if (qEnvironmentVariableIsEmpty("KOLVERA_BENCH_KEEP_STRACE")) f.remove();
    return total < 0 ? -1 : double(total) / calls;
}

} // namespace bench
