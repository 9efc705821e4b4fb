#pragma once
// What the stand-in game server's listener grants one client: the largest
// request body, how long a read may stay silent, and how many connections
// are served at once. Clients that hold a connection open and send slowly
// each take one worker; the pool is sized so that many of them leave room
// for the others.

#include <cstddef>
#include <string>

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
// argv[i] (advancing i past the value). Returns false when argv[i] is none
// of them; sets error when it is one with a bad value.
bool readListenerFlag(int argc, char** argv, int& i, ListenerLimits& limits, std::string& error);

// Refuses, before reading it, a body larger than the limit (413) and a body
// of unknown length (411); serves one request per connection; applies the
// read time-out and the worker count.
void applyListenerLimits(httplib::Server& server, const ListenerLimits& limits);

}  // namespace gs
