#pragma once
// What the stand-in game server's listener grants one client, and the
// whole server: the largest request body, how long a read may stay silent,
// how long a request may take to arrive, how many connections are served at
// once and how much memory the requests being handled may take together.
//
// Clients that hold a connection open and send slowly each take one worker
// until their request deadline ends the connection; the pool is sized so
// that many of them leave room for the others. What a request may cost in
// memory (its body and the values decoded from it) is reserved from one
// budget before its body is read, so that the memory of the server does not
// grow with the number of clients sending large bodies at once: a request
// that finds the budget taken waits for it within its deadline, and is
// answered 503 when the deadline passes first.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "runtime/data/Result.hpp"

namespace gs {

struct ListenerLimits {
    std::size_t maxBodyBytes = std::size_t(1) << 20;
    int readTimeoutMs = 5000;
    // From the start of the connection to the whole request read; the time
    // the server itself takes to answer does not count, and the answer then
    // has a fresh deadline of its own to be written.
    int requestDeadlineMs = 10000;
    int workers = 512;
    std::size_t memoryBytes = std::size_t(256) << 20;
};

// Reads "--max-body-bytes N", "--read-timeout-ms N", "--request-deadline-ms
// N", "--workers N" or "--request-memory-mb N" at argv[i] (advancing i past
// the value). Answers false when argv[i] is none of them, true when it was
// read, and the fault when it is one with a bad value.
rt::Result<bool, rt::Error> readListenerFlag(int argc, char** argv, int& i, ListenerLimits& limits);
// Fails when the limits do not fit together: a body of the largest size
// must fit in the memory budget, or it could never be served.
rt::Result<void, rt::Error> checkListenerLimits(const ListenerLimits& limits);

// The memory reserved for a request with a body of that many bytes: the
// body and an upper bound of what its decoded values take.
std::size_t requestMemoryFor(std::size_t bodyBytes);

// The HTTP server with the listener limits applied: refuses, before reading
// it, a body larger than the limit (413) and a body of unknown length
// (411); serves one request per connection; ends a connection whose request
// has not arrived by its deadline; listens with a backlog as long as the
// worker count.
class Listener : public httplib::Server {
public:
    explicit Listener(const ListenerLimits& limits);
    ~Listener() override;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds 127.0.0.1:port (port 0: a free one); the port, or -1.
    int bindLoopback(int port);

    // Bytes of the memory budget reserved now (for tests and logs).
    std::size_t memoryInUse() const;

    // Inside a handler: the request has been read, and the time the
    // handler takes (a scripted delay, for instance) is the server's own.
    // On leaving, the answer gets a fresh deadline to be written in.
    class ServerTime {
    public:
        ServerTime();
        ~ServerTime();
        ServerTime(const ServerTime&) = delete;
        ServerTime& operator=(const ServerTime&) = delete;
    };

private:
    using Clock = std::chrono::steady_clock;
    class Queue;

    // A connection that has sent nothing yet waits apart (parked), taking
    // no worker, until its first bytes come or its read time-out passes;
    // each one that has is read and answered by serve(), through a stream
    // whose reads and writes end at the connection's deadline.
    bool process_and_close_socket(socket_t sock) override;
    void serve(int sock, Clock::time_point start);
    void park(int sock, Clock::time_point start);
    void parking();
    void closeQueue();
    bool reserve(std::size_t bytes);
    void release(std::size_t bytes);

    ListenerLimits limits_;
    int listenFd_ = -1;

    std::mutex parkMutex_;
    Queue* queue_ = nullptr;                  // while it takes work
    std::map<int, Clock::time_point> parked_; // socket, start of its connection
    bool stopping_ = false;
    int epoll_ = -1, wake_ = -1;
    std::thread parker_;

    mutable std::mutex memoryMutex_;
    std::condition_variable memoryFreed_;
    std::size_t memoryInUse_ = 0;
};

}  // namespace gs
