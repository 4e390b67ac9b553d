#include "sessionloop.h"

#include "session.h"

#include "wire/codec.h"

#include <QtEndian>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <limits>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr qint64 kNever = std::numeric_limits<qint64>::max();
// Frames, stream chunks or reads one connection gets in a row before the others have their turn.
constexpr int kTurn = 16;
// Bytes read ahead of the frame in hand: a small frame and the length of the next.
constexpr qsizetype kReadAhead = kLargeFrame + 4;
// Ready connections one worker takes from the epoll set at once: one, so that a slow handler
// holds no other connection.
constexpr int kBatch = 1;
// Frames put into one send.
constexpr int kFramesPerSend = 8;

qint64 nowMs() {
    // The coarse clock: deadlines are seconds long and looked at ten times a second, and it is
    // read several times a call, where the fine one costs a call noticeably more.
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

struct SessionLoop::Connection {
    Connection(ServerContext& ctx, int fd, quint64 id, QString address, qint64 now)
        : fd(fd)
        , id(id)
        , address(std::move(address))
        , held(ctx)
        , helloDeadline(now + ctx.options.helloTimeoutMs)
        , idleSince(now) {}

    const int fd;
    const quint64 id;
    const QString address; // the address it was admitted under
    QString peer;          // "ip:port", as the log shows it
    ConnectionLogin login;
    Reservation held;
    bool greeted = false; // the hello has been answered
    const qint64 helloDeadline;

    // What is read of the next frame.
    enum class Input {
        Length,    // its 4 length bytes
        Body,      // a small body, in `in`
        Budget,    // a large body, waiting for room in the memory budget (left in the kernel)
        LargeBody, // a large body, in `body`
        Skip,      // a large body without room, read away unkept
    };
    Input input = Input::Length;
    QByteArray in; // bytes read ahead, from inPos on
    qsizetype inPos = 0;
    quint32 length = 0;
    QByteArray body;
    qint64 skipLeft = 0;
    bool inFrame = false; // a frame's first byte is in
    qint64 frameDeadline = kNever;
    qint64 lastRead = 0;
    qint64 idleSince; // when the last answer left

    // What is to be written: whole frames, the first perhaps partly sent.
    struct Frame {
        uchar head[4];
        QByteArray body;
        qsizetype sent = 0; // of the 4 + body.size() bytes
    };
    std::deque<Frame> out;
    std::unique_ptr<StreamSource> stream;
    bool answering = false; // an answer (with its stream) is on its way out
    bool closeAfter = false;
    qint64 writeDeadline = kNever; // the peer took no bytes since: reset at this time

    // Who serves it: events that come for it are counted; the worker that counts the first one
    // serves it, and serves it again for every event counted meanwhile, so only one worker
    // holds it at a time and no event is lost.
    std::atomic<int> pending{0};
    bool closed = false;
    bool kernelEmpty = false;           // a receive found no more bytes, and no event came since
    std::atomic<qint64> wakeAt{kNever}; // when the sweeper hands it to a worker
};

enum class SessionLoop::Next {
    Read,  // wait for bytes
    Write, // wait for room to write
    Park,  // wait for budget room
    Again, // more to do at once, after the others had their turn
    Close,
    Reset, // close dropping what the kernel holds for the peer
};

namespace {

using Connection = SessionLoop::Connection;

// The frame a connection has started, or the refusal of one read away.
enum class Take { More, Frame, Refused, Park };

void startFrame(Connection& c, qint64 now, const ServerOptions& o) {
    if (c.inFrame) return;
    c.inFrame = true;
    c.frameDeadline = c.greeted ? now + o.frameTimeoutMs : c.helloDeadline;
    c.lastRead = now;
}

void endFrame(Connection& c) {
    c.inFrame = false;
    c.input = Connection::Input::Length;
}

void consumed(Connection& c, qsizetype n) {
    c.inPos += n;
    if (c.inPos == c.in.size()) {
        // An idle connection keeps no buffer.
        c.in = QByteArray();
        c.inPos = 0;
    }
}

// Takes what the bytes read so far give towards the next frame.
Take take(Connection& c, ServerContext& ctx, QByteArray& frame) {
    using Input = Connection::Input;
    const ServerOptions& o = ctx.options;
    for (;;) {
        const qsizetype avail = c.in.size() - c.inPos;
        switch (c.input) {
        case Input::Length: {
            if (avail == 0) return Take::More;
            startFrame(c, nowMs(), o);
            if (avail < 4) return Take::More;
            const quint32 len =
                qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(c.in.constData() + c.inPos));
            consumed(c, 4);
            // The hello has its own small limit.
            const qint64 limit = c.greeted ? o.maxFrame : 64 * 1024;
            if (len == 0) throw wire::ProtocolError(QStringLiteral("Boş çerçeve"));
            if (qint64(len) > limit)
                throw wire::ProtocolError(
                    QStringLiteral("Çerçeve sınırı aşıldı (%1 bayt, sınır %2)").arg(len).arg(limit));
            c.length = len;
            c.input = qint64(len) > kLargeFrame ? Input::Budget : Input::Body;
            continue;
        }
        case Input::Body:
            if (avail < qsizetype(c.length)) return Take::More;
            if (avail == qsizetype(c.length)) {
                // The frame is all that was read: its bytes are moved, not copied.
                c.in.remove(0, c.inPos);
                frame = std::move(c.in);
                c.in = QByteArray();
                c.inPos = 0;
            } else {
                frame = QByteArray(c.in.constData() + c.inPos, c.length);
                consumed(c, c.length);
            }
            endFrame(c);
            return Take::Frame;
        case Input::Budget: {
            // A large frame reserves before its body is read; one that can never fit, or whose
            // time ran out waiting, is read away.
            const qint64 cost = qint64(c.length) * kFrameCost;
            if (cost > ctx.budget.total()) {
                c.input = Input::Skip;
                c.skipLeft = c.length;
                continue;
            }
            if (!c.held.trySet(cost)) return Take::Park;
            c.input = Input::LargeBody;
            const qsizetype have = std::min<qsizetype>(avail, c.length);
            c.body.reserve(std::max<qsizetype>(have, kReadAhead));
            c.body.append(c.in.constData() + c.inPos, have);
            consumed(c, have);
            continue;
        }
        case Input::LargeBody:
            if (c.body.size() < qsizetype(c.length)) return Take::More;
            frame = std::move(c.body);
            c.body = QByteArray();
            endFrame(c);
            return Take::Frame;
        case Input::Skip: {
            const qsizetype n = std::min<qint64>(avail, c.skipLeft);
            c.skipLeft -= n;
            if (n > 0) consumed(c, n);
            if (c.skipLeft > 0) return Take::More;
            endFrame(c);
            return Take::Refused;
        }
        }
    }
}

enum class Received { Some, Empty, Ended };

// One receive, as much as the frame in hand asks for: a large body straight into its buffer,
// a body being read away into scratch, anything else into the read-ahead (at most kReadAhead).
Received receive(Connection& c, std::vector<char>& scratch, bool* more) {
    using Input = Connection::Input;
    char* into = nullptr;
    qsizetype room = 0;
    const qsizetype old = c.body.size();
    switch (c.input) {
    case Input::LargeBody: {
        const qsizetype want = qsizetype(c.length) - old;
        if (c.body.capacity() - old < std::min<qsizetype>(want, kReadAhead))
            c.body.reserve(std::min<qsizetype>(c.length, std::max<qsizetype>(2 * old, old + kReadAhead)));
        room = std::min<qsizetype>(want, c.body.capacity() - old);
        c.body.resize(old + room);
        into = c.body.data() + old;
        break;
    }
    case Input::Skip:
        room = std::min<qsizetype>(c.skipLeft, qsizetype(scratch.size()));
        into = scratch.data();
        break;
    default:
        room = std::min<qsizetype>(kReadAhead - (c.in.size() - c.inPos), qsizetype(scratch.size()));
        into = scratch.data();
        break;
    }
    ssize_t n;
    do
        n = ::recv(c.fd, into, size_t(room), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (c.input == Input::LargeBody) c.body.resize(old + std::max<ssize_t>(n, 0));
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Received::Empty;
    if (n <= 0) return Received::Ended; // 0: the peer closed; < 0: the connection failed
    *more = n == room;
    c.lastRead = nowMs();
    if (c.input == Input::Skip) {
        c.skipLeft -= n;
    } else if (c.input != Input::LargeBody) {
        if (c.inPos > 0) {
            c.in.remove(0, c.inPos);
            c.inPos = 0;
        }
        c.in.append(scratch.data(), n);
    }
    return Received::Some;
}

enum class Sent { All, Blocked, Failed };

// Writes what the connection has to write without blocking, several frames in one system call.
Sent send(Connection& c, const ServerOptions& o) {
    while (!c.out.empty()) {
        iovec iov[2 * kFramesPerSend];
        int k = 0;
        for (auto it = c.out.begin(); it != c.out.end() && k + 2 <= 2 * kFramesPerSend; ++it) {
            if (it->sent < 4) iov[k++] = {it->head + it->sent, size_t(4 - it->sent)};
            const qsizetype from = std::max<qsizetype>(it->sent - 4, 0);
            if (from < it->body.size())
                iov[k++] = {const_cast<char*>(it->body.constData()) + from, size_t(it->body.size() - from)};
        }
        msghdr m{};
        m.msg_iov = iov;
        m.msg_iovlen = size_t(k);
        const ssize_t n = ::sendmsg(c.fd, &m, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (c.writeDeadline == kNever) c.writeDeadline = nowMs() + o.writeTimeoutMs;
            return Sent::Blocked;
        }
        if (n <= 0) return Sent::Failed;
        c.writeDeadline = kNever;
        qsizetype left = n;
        while (left > 0) {
            Connection::Frame& f = c.out.front();
            const qsizetype rest = 4 + f.body.size() - f.sent;
            if (left < rest) {
                f.sent += left;
                break;
            }
            left -= rest;
            c.out.pop_front();
        }
    }
    return Sent::All;
}

void queue(Connection& c, SessionAnswer a) {
    // While it drains, a large answer holds its own size of the budget, nothing more.
    c.held.hold(a.body.size() > kLargeFrame ? a.body.size() : 0);
    Connection::Frame f;
    qToBigEndian<quint32>(quint32(a.body.size()), f.head);
    f.body = std::move(a.body);
    c.out.push_back(std::move(f));
    c.stream = std::move(a.stream);
    c.closeAfter = a.closeAfter;
    c.answering = true;
}

void queueChunk(Connection& c, QByteArray body) {
    Connection::Frame f;
    qToBigEndian<quint32>(quint32(body.size()), f.head);
    f.body = std::move(body);
    c.out.push_back(std::move(f));
}

} // namespace

SessionLoop::SessionLoop(std::shared_ptr<ServerContext> context, int workers)
    : ctx_(std::move(context))
    , workerCount_(std::max(1, workers)) {}

SessionLoop::~SessionLoop() {
    stop();
}

bool SessionLoop::start(QString* error) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    dueEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event stopEv{}, dueEv{};
    stopEv.events = EPOLLIN; // level-triggered: once set, every worker sees it
    stopEv.data.u64 = 0;
    dueEv.events = EPOLLIN | EPOLLONESHOT;
    dueEv.data.u64 = 1;
    if (epoll_ < 0 || stopEvent_ < 0 || dueEvent_ < 0 ||
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, stopEvent_, &stopEv) != 0 ||
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, dueEvent_, &dueEv) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        stop();
        return false;
    }
    for (int i = 0; i < workerCount_; ++i) {
        threads_.push_back(std::unique_ptr<QThread>(QThread::create([this] { work(); })));
        threads_.back()->setObjectName(QStringLiteral("oturum-%1").arg(i + 1));
        threads_.back()->start();
    }
    return true;
}

void SessionLoop::stop() {
    if (stopEvent_ >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(stopEvent_, &one, sizeof one);
    }
    for (auto& t : threads_)
        t->wait();
    threads_.clear();
    std::unordered_map<quint64, std::shared_ptr<Connection>> left;
    {
        std::lock_guard lock(connectionsMutex_);
        left.swap(connections_);
    }
    {
        std::lock_guard lock(dueMutex_);
        due_.clear();
    }
    for (auto& [id, c] : left)
        close(*c, false);
    for (int fd : {stopEvent_, dueEvent_, epoll_})
        if (fd >= 0) ::close(fd);
    stopEvent_ = dueEvent_ = epoll_ = -1;
}

void SessionLoop::adopt(int fd, QString address) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(connectionsMutex_);
        c = std::make_shared<Connection>(*ctx_, fd, nextId_++, std::move(address), nowMs());
        if (epoll_ >= 0) connections_.emplace(c->id, c);
    }
    c->peer = peerOf(fd);
    c->login.address = c->address;
    c->wakeAt = c->helloDeadline;
    // Edge-triggered for both directions, for the connection's whole life: an event comes when
    // bytes arrive and when room to write comes back after a send found none.
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.u64 = c->id;
    if (epoll_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) close(*c, true);
}

std::shared_ptr<SessionLoop::Connection> SessionLoop::find(quint64 id) {
    std::lock_guard lock(connectionsMutex_);
    const auto it = connections_.find(id);
    return it == connections_.end() ? nullptr : it->second;
}

void SessionLoop::sweep() {
    const qint64 now = nowMs();
    std::vector<std::shared_ptr<Connection>> due;
    {
        std::lock_guard lock(connectionsMutex_);
        for (const auto& [id, c] : connections_) {
            // Taken off the clock unless its worker set a new time meanwhile.
            qint64 at = c->wakeAt.load();
            if (at <= now && c->wakeAt.compare_exchange_strong(at, kNever)) due.push_back(c);
        }
    }
    handOver(std::move(due));
}

void SessionLoop::handOver(std::vector<std::shared_ptr<Connection>> due) {
    // A due connection goes to a worker whether or not its socket is ready.
    if (due.empty()) return;
    std::lock_guard lock(dueMutex_);
    due_.insert(due_.end(), std::make_move_iterator(due.begin()), std::make_move_iterator(due.end()));
    const quint64 n = due.size();
    [[maybe_unused]] const ssize_t w = ::write(dueEvent_, &n, sizeof n);
}

void SessionLoop::serveDue(std::vector<char>& scratch) {
    // One connection per wake; while more are due, the event stays readable for other workers.
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(dueMutex_);
        if (!due_.empty()) {
            c = std::move(due_.back());
            due_.pop_back();
        }
        if (due_.empty()) {
            quint64 n;
            [[maybe_unused]] const ssize_t r = ::read(dueEvent_, &n, sizeof n);
        }
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLONESHOT;
    ev.data.u64 = 1;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, dueEvent_, &ev);
    if (c) enter(*c, scratch);
}

void SessionLoop::work() {
    std::vector<char> scratch(static_cast<size_t>(kReadAhead));
    epoll_event events[kBatch];
    for (;;) {
        const int n = ::epoll_wait(epoll_, events, kBatch, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;
        for (int i = 0; i < n; ++i) {
            const epoll_event& ev = events[i];
            if (ev.data.u64 == 0) return; // stopping
            if (ev.data.u64 == 1) {
                serveDue(scratch);
                continue;
            }
            if (const std::shared_ptr<Connection> c = find(ev.data.u64)) enter(*c, scratch);
        }
    }
}

void SessionLoop::enter(Connection& c, std::vector<char>& scratch) {
    if (c.pending.fetch_add(1) != 0) return; // its worker will look again
    int seen = 1;
    c.kernelEmpty = false; // the event may be bytes arriving
    for (;;) {
        if (!c.closed) serve(c, scratch);
        const int before = c.pending.fetch_sub(seen);
        if (before == seen) return;
        // Events came while it was served: bytes may have arrived, room to write, a deadline.
        seen = before - seen;
        c.kernelEmpty = false;
    }
}

void SessionLoop::serve(Connection& c, std::vector<char>& scratch) {
    const ServerOptions& o = ctx_->options;
    for (;;) {
        Next next;
        try {
            next = advance(c, scratch);
        } catch (const wire::Error&) {
            next = Next::Close; // a broken or hostile peer costs only its own connection
        } catch (const std::exception&) {
            next = Next::Close;
        }
        if (next == Next::Close || next == Next::Reset) return close(c, next == Next::Reset);
        const qint64 now = nowMs();
        qint64 due = kNever;
        switch (next) {
        case Next::Write:
            due = c.writeDeadline;
            break;
        case Next::Park:
            due = c.frameDeadline;
            break;
        case Next::Read:
            if (c.inFrame)
                due = std::min(c.frameDeadline, c.lastRead + std::min(30000, o.frameTimeoutMs));
            else
                due = c.greeted ? c.idleSince + o.idleTimeoutMs : c.helloDeadline;
            break;
        default:
            break;
        }
        if (now < due) return settle(c, next, next == Next::Park ? 0 : due);
        if (next == Next::Write) {
            // The peer does not take its answer: reset, so what the kernel holds is dropped.
            return close(c, true);
        }
        if (next == Next::Park) {
            // No room within the frame's time: the body is read away unkept, within a frame
            // time of its own, and refused.
            c.input = Connection::Input::Skip;
            c.skipLeft = c.length;
            c.frameDeadline = now + o.frameTimeoutMs;
            c.lastRead = now;
            c.kernelEmpty = false;
            continue;
        }
        return close(c, false); // silent too long: the hello, a frame or between calls
    }
}

SessionLoop::Next SessionLoop::advance(Connection& c, std::vector<char>& scratch) {
    ServerContext& ctx = *ctx_;
    int turn = 0;
    for (;;) {
        if (ctx.stopping) {
            // A call that ran to its end still gets its answer, as far as the socket takes it
            // now (a whole small answer, the first part of a large one); nothing more is read
            // or run. Its client would otherwise count as failed a call that was done.
            if (!c.out.empty()) send(c, ctx.options);
            return Next::Close;
        }
        if (!c.out.empty()) {
            switch (send(c, ctx.options)) {
            case Sent::Blocked:
                return Next::Write;
            case Sent::Failed:
                return Next::Close;
            case Sent::All:
                break;
            }
        }
        if (c.stream) {
            // One chunk at a time, made when the one before has left.
            if (++turn > kTurn) return Next::Again;
            QByteArray b = c.stream->next();
            if (!b.isEmpty()) {
                queueChunk(c, std::move(b));
                continue;
            }
            c.stream.reset();
        }
        if (c.answering) {
            // The whole answer has left.
            c.answering = false;
            c.held.hold(0);
            if (c.closeAfter) return Next::Close;
            c.idleSince = nowMs();
        }
        // One call at a time: the next frame is taken only once the answer has left.
        QByteArray frame;
        switch (take(c, ctx, frame)) {
        case Take::Frame:
            if (!c.greeted) {
                SessionAnswer a = answerHello(ctx, frame, c.login);
                c.greeted = !a.closeAfter;
                queue(c, std::move(a));
            } else {
                queue(c, answerCall(ctx, std::move(frame), c.login, c.peer));
            }
            ++turn;
            continue;
        case Take::Refused:
            queue(c, refuseLargeFrame(ctx, c.length, c.peer));
            continue;
        case Take::Park:
            return Next::Park;
        case Take::More:
            break;
        }
        if (c.kernelEmpty) return Next::Read; // the next bytes bring an event
        if (turn >= kTurn) return Next::Again;
        bool more = false;
        switch (receive(c, scratch, &more)) {
        case Received::Some:
            c.kernelEmpty = !more; // a short read took all the kernel had
            ++turn;
            continue;
        case Received::Empty:
            c.kernelEmpty = true;
            return Next::Read;
        case Received::Ended:
            return Next::Close;
        }
    }
}

void SessionLoop::settle(Connection& c, Next next, qint64 wakeAt) {
    // Bytes and room to write bring their own events; only time and a turn given up do not.
    c.wakeAt = wakeAt;
    if (next == Next::Again) {
        std::vector<std::shared_ptr<Connection>> again;
        if (auto self = find(c.id)) again.push_back(std::move(self));
        handOver(std::move(again));
    }
}

void SessionLoop::close(Connection& c, bool reset) {
    if (c.closed) return;
    c.closed = true;
    c.wakeAt = kNever;
    if (epoll_ >= 0) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    if (reset) {
        const linger hard{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ::close(c.fd);
    // What it held is given back now, not when the last look at it ends.
    c.out.clear();
    c.stream.reset();
    c.body = QByteArray();
    c.in = QByteArray();
    c.held.hold(0);
    ctx_->leave(c.address);
    std::lock_guard lock(connectionsMutex_);
    connections_.erase(c.id);
}
