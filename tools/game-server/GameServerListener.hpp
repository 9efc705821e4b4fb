#pragma once
// What the stand-in game server's listener grants one client: the largest
// request body, how long a read may stay silent, and how many connections
// are served at once. Clients that hold a connection open and send slowly
// each take one worker; the pool is sized so that many of them leave room
// for the others.

#include <cstddef>
#include <string>

#include "runtime/data/Result.hpp"

namespace httplib {
class Server;
}

namespace gs {

struct ListenerLimits {
    std::size_t maxBodyBytes = std::size_t(8) << 20;
    int readTimeoutMs = 5000;
    int workers = 128;
};

// Reads "--max-body-bytes N", "--read-timeout-ms N" or "--workers N" at
// argv[i] (advancing i past the value). Answers false when argv[i] is none
// of them, true when it was read, and the fault when it is one with a bad
// value.
rt::Result<bool, rt::Error> readListenerFlag(int argc, char** argv, int& i, ListenerLimits& limits);

// Refuses, before reading it, a body larger than the limit (413) and a body
// of unknown length (411); serves one request per connection; applies the
// read time-out and the worker count.
void applyListenerLimits(httplib::Server& server, const ListenerLimits& limits);

}  // namespace gs
