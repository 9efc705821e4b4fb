/*
 * Runs one load at a time: load() vets the address and headers, picks a file or HTTP source and
 * starts it, and the source reports back through the private sink methods. These update counts,
 * status and content at once but post their events through guard_, so listeners run on a later
 * loop round. A refusal, a failure or a completion goes through finish(), which clears the load's
 * state before the listener runs. Resetting guard_ in close() is what keeps events of a cancelled
 * load from arriving.
 */
#include "runtime/net/URLLoader.hpp"

#include <algorithm>
#include <cctype>

#include "runtime/fs/AppFolder.hpp"
#include "runtime/net/CurlMulti.hpp"
#include "runtime/net/FileSource.hpp"
#include "runtime/net/HttpTransfer.hpp"

namespace rt {

namespace {

std::string lowerScheme(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

bool isToken(const std::string& name) {
    static const std::string_view extra = "!#$%&'*+-.^_`|~";
    // An empty name is ruled out first, since all_of alone would accept it; "X-Id" passes, "X Id"
    // does not.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool isSafeValue(const std::string& value) {
    // The length 3 is needed: built from the pointer alone, the view would end before the zero
    // byte and let it through.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

URLLoader::URLLoader(EventLoop* loop) : loop_(loop ? loop : &EventLoop::current()) {}

URLLoader::~URLLoader() { close(); }

void URLLoader::close() {
    guard_.reset();
    source_.reset();
    hold_.release();
    progressPosted_ = false;
    finishing_ = false;
}

void URLLoader::load(const URLRequest& request) {
    close();
    content_.clear();
    bytesLoaded_ = bytesTotal_ = 0;
    status_ = 0;
    // Taken before the checks, so a refused load also holds the clock until its event is
    // delivered.
    hold_ = loop_->hold();

    const std::string& url = request.url;
    if (!fs::isUrl(url) && request.remoteOnly) {
        refuse(NetErrorID::SchemeRefused, "Access refused, a server address must be an http or https URL: " +
                                              detail::urlForText(url));
        return;
    }
    if (!fs::isUrl(url)) {
        auto path = fs::resolveInApp(url);
        if (!path) {
            refuse(NetErrorID::PathRefused, "Access refused to a path outside the application folder: " + url);
            return;
        }
        source_ = std::make_unique<detail::FileSource>(*loop_, *path, url, static_cast<detail::LoadSink&>(*this));
    } else {
        const std::string scheme = lowerScheme(url);
        if (scheme != "http" && scheme != "https") {
            refuse(NetErrorID::SchemeRefused, "Access refused, only http and https are loaded: " + detail::urlForText(url));
            return;
        }
        for (const auto& h : request.requestHeaders) {
            if (!isToken(h.name) || !isSafeValue(h.value)) {
                refuse(NetErrorID::HeaderRefused, "Request header refused: " + h.name);
                return;
            }
        }
        if (!isSafeValue(request.contentType)) {
            refuse(NetErrorID::HeaderRefused, "Content type refused");
            return;
        }
        if (!multi_) multi_ = detail::CurlMulti::forLoop(*loop_);
        source_ = std::make_unique<detail::HttpTransfer>(multi_, request, static_cast<detail::LoadSink&>(*this));
    }
    source_->start();
}

void URLLoader::refuse(int errorID, std::string text) {
    // No source exists yet, so this flag alone keeps loading() true until the posted event runs.
    finishing_ = true;
    guard_.post(*loop_, [this, errorID, text = std::move(text)] {
        SecurityErrorEvent e(text, errorID);
        finish(e);
    });
}

// State is cleared before the dispatch, so a listener sees loading() false and can call load()
// again at once.
void URLLoader::finish(Event& finalEvent) {
    source_.reset();
    hold_.release();
    finishing_ = false;
    dispatchEvent(finalEvent);  // may destroy this loader: nothing follows
}

void URLLoader::sourceOpened() {
    guard_.post(*loop_, [this] {
        Event e(Event::OPEN);
        dispatchEvent(e);
    });
}

void URLLoader::sourceTotal(std::int64_t bytesTotal) { bytesTotal_ = bytesTotal; }

void URLLoader::sourceData(const char* bytes, std::size_t size) {
    content_.append(bytes, size);
    bytesLoaded_ += static_cast<std::int64_t>(size);
    // One pending progress event at a time; it reports the counts of the
    // moment it is delivered, so the last one before the end reports all.
    if (progressPosted_) return;
    progressPosted_ = true;
    guard_.post(*loop_, [this] {
        progressPosted_ = false;
        ProgressEvent e(ProgressEvent::PROGRESS, bytesLoaded_, bytesTotal_);
        dispatchEvent(e);
    });
}

void URLLoader::sourceStatus(int status, std::string responseURL, HttpHeaders headers) {
    status_ = status;
    guard_.post(*loop_, [this, status, url = std::move(responseURL), headers = std::move(headers)]() mutable {
        HTTPStatusEvent e(HTTPStatusEvent::HTTP_STATUS, status, std::move(url), std::move(headers));
        dispatchEvent(e);
    });
}

void URLLoader::sourceFailed(int errorID, std::string text) {
    // Posted rather than run here because finish() destroys the source, which may be the caller.
    // Bytes already received stay in data() until the next load().
    guard_.post(*loop_, [this, errorID, text = std::move(text)] {
        IOErrorEvent e(text, errorID);
        finish(e);
    });
}

void URLLoader::sourceDone() {
    guard_.post(*loop_, [this] {
        // Only the content loses the mark, not the counts: a 10-byte file that starts with it ends
        // with 7 bytes in data() and bytesLoaded() at 10.
        if (format_ == URLLoaderDataFormat::Text && content_.rfind("\xEF\xBB\xBF", 0) == 0) content_.erase(0, 3);
        if (bytesTotal_ == 0) bytesTotal_ = bytesLoaded_;
        Event e(Event::COMPLETE);
        finish(e);
    });
}

}  // namespace rt
