#pragma once
// The plain (non-TLS) connections of one server, served by a fixed set of worker threads around
// one epoll set. An idle connection holds no thread: it waits in the epoll set (edge-triggered,
// registered once) with what it has read of its next frame kept in its own state. A worker that
// has an event for a connection serves it unless another worker already does (then that one
// serves it again): it reads what is there, answers every whole frame, and writes the answer
// without blocking; an answer that does not drain is finished when room to write comes back, and
// nothing more is read until then. A slow handler holds only the worker running it. Deadlines
// (hello, frame, silence, idle, write) are kept per connection; sweep() hands the connections
// whose deadline has come, and those waiting for room in the memory budget, to a worker.

#include "server.h"

#include <QString>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class QThread;

class SessionLoop {
public:
    SessionLoop(std::shared_ptr<ServerContext> context, int workers);
    ~SessionLoop();
    SessionLoop(const SessionLoop&) = delete;
    SessionLoop& operator=(const SessionLoop&) = delete;

    // Starts the workers; false with the system's reason when the epoll set cannot be had.
    bool start(QString* error);
    // Takes over an accepted connection that was admitted under `address`: the descriptor is
    // owned from here on, and the address's place is given back when the connection ends.
    void adopt(int fd, QString address);
    // Wakes the connections that are due: a deadline passed, or waiting for budget room.
    void sweep();
    // Lets the workers finish what they run, then closes every connection.
    void stop();

    int workers() const { return workerCount_; }

    struct Connection;

private:
    enum class Next;
    std::shared_ptr<Connection> find(quint64 id);
    void work();
    void serveDue(std::vector<char>& scratch);
    void handOver(std::vector<std::shared_ptr<Connection>> due);
    void enter(Connection& c, std::vector<char>& scratch);
    void serve(Connection& c, std::vector<char>& scratch);
    Next advance(Connection& c, std::vector<char>& scratch);
    void settle(Connection& c, Next next, qint64 wakeAt);
    void close(Connection& c, bool reset);

    std::shared_ptr<ServerContext> ctx_;
    const int workerCount_;
    int epoll_ = -1;
    int stopEvent_ = -1; // readable once stop() wants the workers to leave
    int dueEvent_ = -1;  // readable while the sweeper has handed over connections
    std::mutex dueMutex_;
    std::vector<std::shared_ptr<Connection>> due_;
    std::vector<std::unique_ptr<QThread>> threads_;
    std::mutex connectionsMutex_;
    std::unordered_map<quint64, std::shared_ptr<Connection>> connections_;
    quint64 nextId_ = 2; // 0 and 1 mark the stop and due events in the epoll set
};
