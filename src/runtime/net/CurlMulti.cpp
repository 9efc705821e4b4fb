/*
 * Lets an event loop drive libcurl transfers without blocking. libcurl's socket and timer
 * callbacks record what it waits for as descriptor watches and a timer on the loop; when one of
 * those fires, control returns through act(), which hands the event to libcurl and then passes
 * finished transfers to their clients. A registry of weak pointers, guarded by a mutex, gives
 * transfers on the same loop one shared object without keeping it alive.
 */
#include "runtime/net/CurlMulti.hpp"

#include <mutex>
#include <utility>
#include <vector>

namespace rt::detail {

namespace {
std::mutex g_registryMutex;
// Never destroyed: a client released late in the program's end (a module's
// URL monitor) still finds it.
std::map<EventLoop*, std::weak_ptr<CurlMulti>>& registry() {
    static auto* r = new std::map<EventLoop*, std::weak_ptr<CurlMulti>>;
    return *r;
}
}  // namespace

// Global initialisation runs once, ahead of the first multi handle. The lock spans both lookup and
// creation, so two callers cannot each make an object for the same loop.
std::shared_ptr<CurlMulti> CurlMulti::forLoop(EventLoop& loop) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto& slot = registry()[&loop];
    auto multi = slot.lock();
    if (!multi) {
        multi = std::make_shared<CurlMulti>(loop);
        slot = multi;
    }
    return multi;
}

CurlMulti::CurlMulti(EventLoop& loop) : loop_(loop), loopLife_(loop.watch()), timer_(loop, [this] { timeout(); }) {
    multi_ = curl_multi_init();
    // Without a multi handle the object still exists, but add() returns false and act() does
    // nothing.
    if (!multi_) return;
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

CurlMulti::~CurlMulti() {
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto it = registry().find(&loop_);
        // By now forLoop() may have put a new object in this loop's slot; only an expired entry is
        // erased, so the successor stays registered.
        if (it != registry().end() && it->second.expired()) registry().erase(it);
    }
    if (multi_) {
        // Cached connections close now; no more callbacks into a half-gone object.
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, nullptr);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
        curl_multi_cleanup(multi_);
    }
    // With the socket callback cleared, cleanup no longer removes entries from sockets_, so the
    // remaining watches are dropped here. They hold a raw pointer to this object and must not
    // outlive it.
    if (loopLife_)
        for (auto& [fd, s] : sockets_) loop_.unwatchFd(s.watch);
    timer_.disarm();
}

bool CurlMulti::add(CURL* easy) {
    return multi_ && curl_multi_add_handle(multi_, easy) == CURLM_OK;
}

void CurlMulti::remove(CURL* easy) {
    if (multi_) curl_multi_remove_handle(multi_, easy);
}

// Keeps one watch per socket in step with libcurl's wishes: CURL_POLL_INOUT, for example, becomes
// POLLIN | POLLOUT. A known socket has its watch updated, not doubled.
int CurlMulti::onSocket(CURL*, curl_socket_t s, int what, void* self, void*) {
    auto* me = static_cast<CurlMulti*>(self);
    auto it = me->sockets_.find(s);
    if (what == CURL_POLL_REMOVE) {
        if (it != me->sockets_.end()) {
            me->loop_.unwatchFd(it->second.watch);
            me->sockets_.erase(it);
        }
        return 0;
    }
    short events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
    if (it == me->sockets_.end()) {
        const auto watch = me->loop_.watchFd(s, events, [me](int fd, short revents) { me->socketReady(fd, revents); });
        me->sockets_.emplace(s, Socket{watch, events});
    } else {
        it->second.events = events;
        me->loop_.updateFd(it->second.watch, events);
    }
    return 0;
}

int CurlMulti::onTimer(CURLM*, long timeoutMs, void* self) {
    auto* me = static_cast<CurlMulti*>(self);
    if (timeoutMs < 0) {
        me->timer_.disarm();
    } else if (timeoutMs == 0) {
        // "As soon as possible", but never from inside libcurl.
        me->timer_.disarm();
        // Repeated zero timeouts before the posted task runs share that one task. It holds a weak
        // pointer, so it neither prolongs this object's life nor touches it after its end.
        if (!me->kickPosted_) {
            me->kickPosted_ = true;
            me->loop_.post([weak = me->weak_from_this()] {
                if (auto multi = weak.lock()) {
                    multi->kickPosted_ = false;
                    multi->timeout();
                }
            });
        }
    } else {
        me->timer_.arm(timeoutMs);
    }
    return 0;
}

void CurlMulti::socketReady(curl_socket_t s, short revents) {
    auto it = sockets_.find(s);
    if (it == sockets_.end()) return;
    const short watched = it->second.events;
    // A hang-up or an error is news for whichever direction libcurl waits on:
    // it reads the end of the stream or the socket error itself.
    const bool trouble = revents & (POLLERR | POLLHUP | POLLNVAL);
    // Watching POLLIN and receiving only POLLHUP gives CURL_CSELECT_IN; watching POLLOUT and
    // receiving only POLLERR gives CURL_CSELECT_OUT | CURL_CSELECT_ERR.
    int flags = 0;
    if ((revents & POLLIN) || (trouble && (watched & POLLIN))) flags |= CURL_CSELECT_IN;
    if ((revents & POLLOUT) || (trouble && (watched & POLLOUT))) flags |= CURL_CSELECT_OUT;
    if (revents & (POLLERR | POLLNVAL)) flags |= CURL_CSELECT_ERR;
    act(s, flags);
}

void CurlMulti::timeout() { act(CURL_SOCKET_TIMEOUT, 0); }

void CurlMulti::act(curl_socket_t s, int flags) {
    if (!multi_) return;
    int running = 0;
    curl_multi_socket_action(multi_, s, flags, &running);
    // libcurl announces finished transfers only through its message queue, so the queue is read
    // after each action.
    reportDone();
}

void CurlMulti::reportDone() {
    // Collect first: a client removes its handle, which drops its messages.
    std::vector<std::pair<CURL*, CURLcode>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg == CURLMSG_DONE) done.emplace_back(msg->easy_handle, msg->data.result);
    }
    // Keep this object alive even if a client drops the last reference.
    auto self = shared_from_this();
    for (auto& [easy, result] : done) {
        CurlClient* client = nullptr;
        // libcurl hands the private pointer back as a char*, hence the cast; it is the CurlClient
        // stored on the easy handle.
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&client));
        if (client) client->curlDone(result);
    }
}

}  // namespace rt::detail
