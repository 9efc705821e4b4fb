/*
 * Runs one HTTP or HTTPS request as a libcurl easy handle on a shared multi handle and turns
 * libcurl's callbacks into reports to a LoadSink. The constructor sets the options, start() adds
 * the handle and arms the timers, the header and body callbacks feed the sink, and curlDone(), a
 * timer or a failed start ends the load through finish(). stage_ records the progress, so opening
 * and status are reported at most once. A callback that refuses a redirect or an oversized reply
 * only stores the reason and returns 0; curlDone() then turns it into the failure.
 */
#include "runtime/net/HttpTransfer.hpp"

#include <algorithm>
#include <cctype>

namespace rt::detail {

namespace {

// The backward search stops at b, so text of blanks alone gives an empty string instead of a
// crossed range. " text/html\r\n" gives "text/html".
std::string trimmed(std::string_view s) {
    auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    auto b = std::find_if(s.begin(), s.end(), notSpace);
    auto e = std::find_if(s.rbegin(), std::make_reverse_iterator(b), notSpace).base();
    return std::string(b, e);
}

// Without a colon the whole text comes back in lower case, since substr() takes npos as "to the
// end".
std::string lowerScheme(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

}  // namespace

// Only prepares the handle; nothing is sent before start(). A reply limit of 0 or less takes the
// default as it is now, so a later change of the default does not touch this transfer.
HttpTransfer::HttpTransfer(std::shared_ptr<CurlMulti> multi, const URLRequest& request, LoadSink& sink)
    : multi_(std::move(multi)), sink_(sink), url_(request.url), body_(request.body),
      idleTimeoutMs_(request.idleTimeoutMs), deadlineMs_(request.deadlineMs), redirects_(request.redirects),
      sendsBody_(request.method == URLRequestMethod::POST),
      maxReplyBytes_(request.maxReplyBytes > 0 ? request.maxReplyBytes : defaultMaxReplyBytes()),
      idle_(multi_->loop(), [this] { idleCheck(); }), deadline_(multi_->loop(), [this] { deadlinePassed(); }) {
    easy_ = curl_easy_init();
    // The object stays usable without a handle: start() reports the failure and the destructor
    // skips the cleanup.
    if (!easy_) return;
    // The cast must come before the conversion to void*: CurlClient is the second base, so its
    // address can differ from this.
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, static_cast<CurlClient*>(this));
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    // Under SameOrigin a redirect may not change the scheme, not even from http to https. This
    // limit stands beside the check in redirectRefusal(), which gives the readable reason.
    if (redirects_ == RedirectPolicy::SameOrigin)
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, lowerScheme(url_) == "https" ? "https" : "http");
    else
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    // A sixth redirect ends the transfer with a libcurl error, which curlDone() reports as
    // TransferFailed.
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
    // Loopback never goes through a proxy from the environment.
    curl_easy_setopt(easy_, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, "DorvelCat/1.0");
    // libcurl writes here until the handle is cleaned up, so the buffer is a member. It starts
    // zeroed, which lets curlDone() see whether a text was written.
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    // Upload progress counts as activity for the idle timeout.
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);

    for (const auto& h : request.requestHeaders)
        headerList_ = curl_slist_append(headerList_, (h.name + ": " + h.value).c_str());
    switch (request.method) {
    case URLRequestMethod::HEAD:
        // A HEAD reply has no body and never reaches onBody(); its status is announced from
        // curlDone().
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
        break;
    case URLRequestMethod::POST:
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes; without it libcurl would measure the
        // body with strlen().
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        // libcurl keeps this pointer and makes no copy, so body_ must stay unchanged while the
        // handle lives.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.data());
        headerList_ = curl_slist_append(headerList_, ("Content-Type: " + request.contentType).c_str());
        // The body goes out at once; no round trip waiting for "100 Continue".
        headerList_ = curl_slist_append(headerList_, "Expect:");
        break;
    case URLRequestMethod::GET:
        break;
    }
    // The list is not copied either; the destructor frees it after the handle.
    if (headerList_) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

// Cancels without a report to the sink. The order matters: the handle must leave the multi handle
// before its cleanup, and the header list must outlive the handle.
HttpTransfer::~HttpTransfer() {
    idle_.disarm();
    deadline_.disarm();
    if (onMulti()) multi_->remove(easy_);
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
}

void HttpTransfer::start() {
    // On this path stage_ is still Made, so finish() does not try to remove a handle that was
    // never added. The sink hears of the failure before start() returns.
    if (!easy_ || !multi_->add(easy_)) {
        fail(NetErrorID::TransferFailed, "Cannot start a transfer of " + urlForText(url_));
        return;
    }
    stage_ = Stage::Running;
    // Silence is counted from here, so the time spent resolving and connecting uses up the idle
    // timeout too. A timeout of 0 or less leaves its timer off.
    lastActivity_ = monotonicMs();
    if (idleTimeoutMs_ > 0) idle_.arm(idleTimeoutMs_);
    if (deadlineMs_ > 0) deadline_.arm(deadlineMs_);
}

// libcurl passes one complete header line per call, without a terminating zero. Any return value
// other than n ends the transfer.
size_t HttpTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* me = static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    me->lastActivity_ = monotonicMs();
    if (me->stage_ < Stage::Opened) {
        // The first line of any response counts, even that of a redirect.
        me->stage_ = Stage::Opened;
        me->sink_.sourceOpened();
    }
    const std::string_view line(data, n);
    if (line == "\r\n" || line == "\n") {
        // The end of one response's headers: libcurl follows a redirect
        // right after this, unless told to stop here.
        if (me->redirects_ == RedirectPolicy::SameOrigin) {
            // At the blank line the status and Location are known, but the next request has not
            // gone out. Returning 0 here therefore stops the redirect before the other server is
            // contacted.
            me->redirectRefused_ = me->redirectRefusal();
            if (!me->redirectRefused_.empty()) return 0;
        }
    } else if (line.rfind("HTTP/", 0) == 0) {
        me->headers_.clear();  // a new response (after a redirect or "100 Continue")
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        // Splits at the first colon only, so a value such as "host:81" keeps its own.
        me->headers_.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    return n;
}

size_t HttpTransfer::onBody(char* data, size_t size, size_t count, void* self) {
    auto* me = static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    me->lastActivity_ = monotonicMs();
    // Bodies of followed redirects are skipped by libcurl: the first body
    // byte belongs to the final response.
    me->announceResponse();
    // Returning less than n makes libcurl end the transfer (CURLE_WRITE_ERROR).
    if (!me->withinLimit(n)) return 0;
    me->sink_.sourceData(data, n);
    return n;
}

int HttpTransfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* me = static_cast<HttpTransfer*>(self);
    // libcurl calls this repeatedly even when nothing moves, so only a changed upload count is
    // activity; otherwise the idle timeout could never pass. Downloads are noted in onHeader() and
    // onBody().
    if (uploaded != me->uploaded_) {
        me->uploaded_ = uploaded;
        me->lastActivity_ = monotonicMs();
    }
    return 0;
}

// With a limit of 1000, an announced 5000 is refused at the first chunk. Without an announced
// length, 900 received plus a chunk of 200 is refused as "at least 1100". Exactly 1000 passes.
bool HttpTransfer::withinLimit(std::size_t n) {
    if (refusedSize_ >= 0) return false;
    curl_off_t announced = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced > maxReplyBytes_) {
        refusedSize_ = announced;
        refusedAnnounced_ = true;
        return false;
    }
    if (received_ + static_cast<std::int64_t>(n) > maxReplyBytes_) {
        refusedSize_ = received_ + static_cast<std::int64_t>(n);
        return false;
    }
    received_ += static_cast<std::int64_t>(n);
    return true;
}

// Called from the first body bytes, both timers and curlDone(), so a reply without a body and one
// cut short still report their status. The total goes out before the status, and onBody() calls
// this before passing data on.
void HttpTransfer::announceResponse() {
    if (stage_ >= Stage::Announced) return;
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    // Zero means no response came at all, as after a refused connection; the stage then stays, so
    // a later call can still announce.
    if (status <= 0) return;
    stage_ = Stage::Announced;
    curl_off_t length = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) sink_.sourceTotal(length);
    const char* effective = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective);
    sink_.sourceStatus(static_cast<int>(status), effective ? effective : url_, headers_);
}

std::string HttpTransfer::redirectRefusal() {
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    const std::string* location = nullptr;
    for (const auto& [name, value] : headers_)
        if (name.size() == 8 && std::equal(name.begin(), name.end(), "location", [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            location = &value;
    if (!location) return {}; // nothing to follow: the response is the answer
    const char* effective = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective);
    return sameOriginRefusal(url_, effective ? effective : url_, *location, status, sendsBody_);
}

namespace {

struct Origin {
    std::string scheme, host, port;
    bool ok = false;
};

Origin originOf(CURLU* u) {
    Origin o;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    // CURLU_DEFAULT_PORT fills in the scheme's port when the URL names none, so https without a
    // port equals https with port 443.
    o.ok = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
           curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
           curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK;
    if (o.ok) {
        o.scheme = scheme;
        o.host = host;
        o.port = port;
        for (auto& c : o.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (auto& c : o.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // curl_free() accepts null, so parts obtained before a failed step are released too.
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    return o;
}

} // namespace

// Other statuses, such as 304, pass at once. A 307 or 308 repeats the method and body, so with a
// body it is refused even on the same server. The rest must match in scheme, host and port: https
// on 443 to http on 80 is refused.
std::string sameOriginRefusal(const std::string& requested, const std::string& current, const std::string& location,
                              long status, bool sendsBody) {
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return {};
    const std::string shown = urlForText(current);
    const std::string code = std::to_string(status);
    if (sendsBody && (status == 307 || status == 308))
        return "Redirect " + code + " from " + shown + " refused: it would send the request's body again";
    CURLU* from = curl_url();
    CURLU* to = curl_url();
    Origin a, b;
    if (from && to && curl_url_set(from, CURLUPART_URL, requested.c_str(), 0) == CURLUE_OK) {
        // The comparison is with the address first requested, not the previous hop, so a chain of
        // redirects cannot drift away step by step.
        a = originOf(from);
        // A relative Location is read against the address that answered.
        if (curl_url_set(to, CURLUPART_URL, current.c_str(), 0) == CURLUE_OK &&
            curl_url_set(to, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK)
            b = originOf(to);
    }
    curl_url_cleanup(from);
    curl_url_cleanup(to);
    // Any step that failed above leaves ok false, so an address that cannot be read is refused
    // rather than followed.
    if (!a.ok || !b.ok) return "Redirect " + code + " from " + shown + " refused: its address cannot be read";
    if (a.scheme != b.scheme || a.host != b.host || a.port != b.port)
        return "Redirect " + code + " from " + shown + " refused: it leads to another server (" + b.scheme + "://" +
               b.host + ":" + b.port + ")";
    return {};
}

// stage_ changes last because onMulti() depends on it; set earlier, the handle would stay on the
// multi handle. A second call does nothing more.
void HttpTransfer::finish() {
    idle_.disarm();
    deadline_.disarm();
    if (onMulti()) multi_->remove(easy_);
    stage_ = Stage::Finished;
}

void HttpTransfer::fail(int errorID, std::string text) {
    // The timers and the handle are out of action before the sink hears of the end, so no second
    // report can follow.
    finish();
    sink_.sourceFailed(errorID, std::move(text));
}

void HttpTransfer::idleCheck() {
    // Activity only updates lastActivity_ and does not re-arm the timer. With a timeout of 10000
    // and the last byte at 4000, the timer fires at 10000, finds 6000 ms of silence and waits 4000
    // more.
    const std::int64_t quiet = monotonicMs() - lastActivity_;
    if (quiet < idleTimeoutMs_) {
        idle_.arm(idleTimeoutMs_ - quiet);
        return;
    }
    announceResponse();
    fail(NetErrorID::Timeout,
         "No answer from " + urlForText(url_) + " within " + std::to_string(idleTimeoutMs_) + " ms");
}

// Counts from start() whatever the activity, so it also ends a reply that keeps trickling in.
void HttpTransfer::deadlinePassed() {
    announceResponse();
    fail(NetErrorID::Timeout,
         "No complete answer from " + urlForText(url_) + " within " + std::to_string(deadlineMs_) + " ms");
}

void HttpTransfer::curlDone(CURLcode result) {
    announceResponse();
    const std::string shown = urlForText(url_);
    const std::string detail = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result);
    // The stored refusals come before the result, because libcurl sees both just as a callback
    // that returned too little.
    if (!redirectRefused_.empty()) {
        fail(NetErrorID::RedirectRefused, redirectRefused_);
        return;
    }
    if (refusedSize_ >= 0) {
        fail(NetErrorID::TransferFailed,
             "Reply from " + shown + " refused: " + (refusedAnnounced_ ? "announced " : "at least ") +
                 std::to_string(refusedSize_) + " bytes, the limit is " + std::to_string(maxReplyBytes_) + " bytes");
        return;
    }
    if (result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        // libcurl treats a 404 as a completed transfer, so the error is made here. The body, if
        // any, has already gone to the sink.
        if (status >= 400) {
            fail(NetErrorID::HttpStatus, "HTTP status " + std::to_string(status) + " from " + shown);
        } else {
            finish();
            sink_.sourceDone();
        }
        return;
    }
    switch (result) {
    case CURLE_COULDNT_CONNECT:
        fail(NetErrorID::ConnectFailed, "Cannot connect to " + shown + ": " + detail);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        fail(NetErrorID::HostNotFound, "Host not found for " + shown + ": " + detail);
        break;
    // Limits of libcurl's own end here; idle_ and deadline_ call fail() themselves.
    case CURLE_OPERATION_TIMEDOUT:
        fail(NetErrorID::Timeout, "Timed out loading " + shown + ": " + detail);
        break;
    default:
        fail(NetErrorID::TransferFailed, "Transfer of " + shown + " failed: " + detail);
        break;
    }
}

}  // namespace rt::detail
