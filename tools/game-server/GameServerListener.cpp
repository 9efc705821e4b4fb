#include "tools/game-server/GameServerListener.hpp"

#include <httplib.h>

#include <iostream>

namespace gs {

namespace {

bool readCount(const char* text, long long low, long long high, long long& out) {
    try {
        std::size_t used = 0;
        const std::string s = text;
        out = std::stoll(s, &used);
        return used == s.size() && out >= low && out <= high;
    } catch (...) {
        return false;
    }
}

void refuse(httplib::Response& res, int status, const std::string& text) {
    std::cerr << "game-server: " << text << "\n";
    res.status = status;
    res.set_header("Connection", "close");
    res.set_content(text + "\n", "text/plain");
}

}  // namespace

rt::Result<bool, rt::Error> readListenerFlag(int argc, char** argv, int& i, ListenerLimits& limits) {
    const std::string a = argv[i];
    if (a != "--max-body-bytes" && a != "--read-timeout-ms" && a != "--workers") return false;
    long long value = 0;
    if (i + 1 >= argc) return rt::Error{a + " needs a value"};
    const char* text = argv[++i];
    if (a == "--max-body-bytes") {
        if (!readCount(text, 0, (1LL << 40), value)) return rt::Error{a + " takes a byte count"};
        limits.maxBodyBytes = std::size_t(value);
    } else if (a == "--read-timeout-ms") {
        if (!readCount(text, 1, 3600000, value)) return rt::Error{a + " takes milliseconds from 1 to 3600000"};
        limits.readTimeoutMs = int(value);
    } else {
        if (!readCount(text, 1, 4096, value)) return rt::Error{a + " takes a count from 1 to 4096"};
        limits.workers = int(value);
    }
    return true;
}

void applyListenerLimits(httplib::Server& server, const ListenerLimits& limits) {
    const std::size_t maxBody = limits.maxBodyBytes;
    // The library's own check reads an oversized body to its end before it
    // answers; this one answers from the headers and reads nothing more.
    server.set_payload_max_length(maxBody);
    server.set_pre_routing_handler([maxBody](const httplib::Request& req, httplib::Response& res) {
        if (req.has_header("Transfer-Encoding")) {
            refuse(res, 411, "refused a request body of unknown length (chunked); the limit is " +
                                 std::to_string(maxBody) + " bytes");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.has_header("Content-Length")) {
            const std::string text = req.get_header_value("Content-Length");
            unsigned long long size = 0;
            bool number = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            if (number) {
                try {
                    size = std::stoull(text);
                } catch (...) {
                    number = false;
                }
            }
            if (!number || size > maxBody) {
                refuse(res, 413, (number ? "refused a request body of " + std::to_string(size) + " bytes"
                                         : "refused a request body of unreadable length '" + text + "'") +
                                     "; the limit is " + std::to_string(maxBody) + " bytes");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One request per connection: after a refusal the unread body must not
    // be taken for the next request (the library would read it whole as
    // one request line), and no idle kept-alive connection holds a worker.
    server.set_keep_alive_max_count(1);
    server.set_read_timeout(limits.readTimeoutMs / 1000, (limits.readTimeoutMs % 1000) * 1000);
    const int workers = limits.workers;
    server.new_task_queue = [workers] { return new httplib::ThreadPool(std::size_t(workers)); };
}

}  // namespace gs
