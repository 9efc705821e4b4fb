/*
 * Sends remote calls as HTTP posts and routes each answer back to its caller. A call gets an id
 * and an entry in the pending map, its encoded envelope goes to the transport, and the reply comes
 * back through finished(), which removes the entry before it runs a handler. That removal is what
 * lets a call end only once. Callbacks handed to the loop or the transport carry a watch on the
 * connection's life, so one that arrives after destruction does nothing.
 */
#include "runtime/remoting/NetConnection.hpp"

#include "runtime/loop/EventLoop.hpp"
#include "runtime/net/URLLoader.hpp"
#include "runtime/remoting/Envelope.hpp"

namespace rt::remoting {

// The call id is left out, so it can be read only from the struct.
Value NetStatus::toValue() const {
    auto o = makeObject();
    o->set("code", code);
    o->set("level", level);
    o->set("description", description);
    return Value(o);
}

namespace {

class HttpTransport final : public NetConnection::Transport {
public:
    int post(const std::string& url, std::string body, int timeoutMs, NetConnection::Done done) override {
        int handle = next_++;
        auto loader = std::make_unique<URLLoader>();
        loader->setDataFormat(URLLoaderDataFormat::Binary);
        URLLoader* raw = loader.get();
        // Both outcomes end here. The first one removes the entry, so a further event from the
        // same loader finds nothing and returns.
        auto finish = [this, handle](NetConnection::Reply reply) {
            auto it = loaders_.find(handle);
            if (it == loaders_.end()) return;
            auto d = std::move(it->second.done);
            // The loader is inside its own dispatch: freed on a later round.
            EventLoop::current().post([l = std::shared_ptr<URLLoader>(std::move(it->second.loader))] {});
            loaders_.erase(it);
            // Runs last, on a moved-out copy, because the callback may start or cancel transfers
            // and so change the map.
            d(std::move(reply));
        };
        // The listener holds a plain pointer: the loader is owned by the map entry, or by the
        // posted task once finish() has taken it.
        raw->addEventListener("complete", Callback::fromFunction([raw, finish](Event&) {
            finish(raw->data());
        }));
        auto failed = [finish](Event& e) {
            std::string text = "HTTP: Failed";
            if (auto* err = dynamic_cast<ErrorEvent*>(&e)) text += ": " + err->text();
            finish(Error{text});
        };
        raw->addEventListener("ioError", Callback::fromFunction(failed));
        raw->addEventListener("securityError", Callback::fromFunction(failed));
        URLRequest request(url, URLRequestMethod::POST);
        request.body = std::move(body);
        request.contentType = "application/x-amf";
        request.idleTimeoutMs = timeoutMs;
        // A gateway is a server: a file name is never read in its place.
        request.remoteOnly = true;
        request.redirects = RedirectPolicy::SameOrigin;
        // Stored before load(), so that an event raised during load() already finds its entry.
        loaders_.emplace(handle, Entry{std::move(loader), std::move(done)});
        raw->load(request);
        return handle;
    }
    // Drops the callback together with the loader, so done is not called. An unknown or finished
    // handle is ignored.
    void cancel(int handle) override {
        auto it = loaders_.find(handle);
        if (it == loaders_.end()) return;
        it->second.loader->close();
        loaders_.erase(it);
    }

private:
    struct Entry {
        std::unique_ptr<URLLoader> loader;
        NetConnection::Done done;
    };
    std::map<int, Entry> loaders_;
    int next_ = 1;
};

}  // namespace

std::unique_ptr<NetConnection::Transport> NetConnection::httpTransport() { return std::make_unique<HttpTransport>(); }

NetConnection::NetConnection() : transport_(httpTransport()) {}
NetConnection::NetConnection(std::unique_ptr<Transport> transport) : transport_(std::move(transport)) {}

NetConnection::~NetConnection() {
    // Ended first, so that a callback set off by the cancels below, or still queued on the loop,
    // no longer touches this object.
    life_.end();
    for (auto& [id, p] : pending_)
        if (p.handle) transport_->cancel(p.handle);
}

// Affects later calls only; transfers under way keep their address. An empty address means not
// connected.
void NetConnection::connect(const std::string& url) { url_ = url; }

int NetConnection::call(const std::string& command, Responder responder, const std::vector<Value>& args) {
    const int id = nextId_++;
    // Handle 0 stands for no transfer to cancel; the real one is filled in after post() returns.
    pending_.emplace(id, Pending{std::move(responder), 0});
    if (url_.empty()) {
        const rt::LifeToken::Watch alive = life_.watch();
        // Posted instead of raised here, so the caller has the id before the status event arrives.
        EventLoop::current().post([this, alive, id] {
            if (!alive) return;
            finished(id, Error{"NetConnection is not connected"});
        });
        return id;
    }
    Envelope env;
    env.messages.push_back(callMessage(command, id, args));
    const rt::LifeToken::Watch alive = life_.watch();
    int handle = transport_->post(url_, encodeEnvelope(env), timeoutMs_,
                                  [this, alive, id](Reply reply) {
                                      if (!alive) return;
                                      finished(id, reply);
                                  });
    // Looked up again, as the entry is gone if the call ended during post().
    if (auto it = pending_.find(id); it != pending_.end()) it->second.handle = handle;
    return id;
}

void NetConnection::cancel(int callId) {
    auto it = pending_.find(callId);
    if (it == pending_.end()) return;
    if (it->second.handle) transport_->cancel(it->second.handle);
    pending_.erase(it);
}

void NetConnection::raise(int callId, const char* code, std::string description) {
    NetStatus s{code, "error", std::move(description), callId};
    if (statusHandler_) statusHandler_(s);
}

void NetConnection::finished(int callId, const Reply& reply) {
    auto it = pending_.find(callId);
    if (it == pending_.end()) return;  // cancelled: a late reply is dropped
    // Taken out before any handler runs: a handler may make new calls, and cancelling this same id
    // is then a no-op.
    Responder responder = std::move(it->second.responder);
    pending_.erase(it);
    if (!reply) return raise(callId, NetStatus::CALL_FAILED, reply.error().message);
    auto env = decodeEnvelope(reply.value());
    if (!env) return raise(callId, NetStatus::CALL_BAD_VERSION, "Reply is not a remoting envelope: " + env.error().describe());
    for (const auto& m : env->messages) {
        const auto reply = parseReplyTarget(m.target);
        // Answers to other ids are skipped: for call 4 only "/4/onResult" or "/4/onStatus" counts,
        // and the first match ends the call even if its handler is unset.
        if (!reply || reply->callId != callId) continue;
        if (reply->isResult) {
            if (responder.result) responder.result(m.body);
        } else {
            if (responder.status) responder.status(m.body);
        }
        return;
    }
    raise(callId, NetStatus::CALL_BAD_VERSION, "Reply holds no answer to the call");
}

}  // namespace rt::remoting
