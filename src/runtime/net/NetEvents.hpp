#pragma once
// Events of loads, probes, the URL monitor and the text socket, and the
// errorID values that tell their failures apart.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/events/Event.hpp"

namespace rt {

// errorID of IOErrorEvent and SecurityErrorEvent. Each failure has its own
// value so that callers (and tests) can tell them apart without parsing text.
namespace NetErrorID {
// Loads (IOErrorEvent).
inline constexpr int MissingFile = 2001;     // a local file that does not exist
inline constexpr int ReadFailed = 2002;      // a local path that cannot be read (a directory, I/O)
inline constexpr int HttpStatus = 2003;      // the server answered with a status of 400 or more
inline constexpr int ConnectFailed = 2004;   // connection refused, host or network unreachable
inline constexpr int HostNotFound = 2005;    // the host name does not resolve
inline constexpr int Timeout = 2006;         // nothing arrived within the idle timeout, or no end within the deadline
inline constexpr int TransferFailed = 2007;  // any other failure of an HTTP transfer
inline constexpr int RedirectRefused = 2008; // a redirect the request's policy does not follow
// Refusals (SecurityErrorEvent).
inline constexpr int PathRefused = 2101;     // absolute path, "..", or a path leaving the application folder
inline constexpr int SchemeRefused = 2102;   // a URL scheme other than http and https
inline constexpr int HeaderRefused = 2103;   // a request header that could change the request's shape
// Text socket (IOErrorEvent).
inline constexpr int SocketAddress = 2201;   // not a numeric address or a bad port
inline constexpr int SocketConnect = 2202;   // the connection could not be made
inline constexpr int SocketFailed = 2203;    // an established connection failed
}  // namespace NetErrorID

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class ProgressEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";

    ProgressEvent(std::string type, std::int64_t bytesLoaded, std::int64_t bytesTotal)
        : Event(std::move(type)), bytesLoaded_(bytesLoaded), bytesTotal_(bytesTotal) {}

    std::int64_t bytesLoaded() const { return bytesLoaded_; }
    // 0 while the size is not known.
    std::int64_t bytesTotal() const { return bytesTotal_; }

    DORVEL_EVENT_CLONE(ProgressEvent)

private:
    std::int64_t bytesLoaded_;
    std::int64_t bytesTotal_;
};

class HTTPStatusEvent : public Event {
public:
    static constexpr const char* HTTP_STATUS = "httpStatus";

    HTTPStatusEvent(std::string type, int status, std::string responseURL = {}, HttpHeaders headers = {})
        : Event(std::move(type)), status_(status), responseURL_(std::move(responseURL)),
          headers_(std::move(headers)) {}

    int status() const { return status_; }
    // The address that answered, after redirects.
    const std::string& responseURL() const { return responseURL_; }
    // Headers of the final response, names as sent by the server.
    const HttpHeaders& responseHeaders() const { return headers_; }

    DORVEL_EVENT_CLONE(HTTPStatusEvent)

private:
    int status_;
    std::string responseURL_;
    HttpHeaders headers_;
};

// A failure with a readable text and an errorID from NetErrorID.
class ErrorEvent : public Event {
public:
    ErrorEvent(std::string type, std::string text, int errorID)
        : Event(std::move(type)), text_(std::move(text)), errorID_(errorID) {}

    const std::string& text() const { return text_; }
    int errorID() const { return errorID_; }

    DORVEL_EVENT_CLONE(ErrorEvent)

private:
    std::string text_;
    int errorID_;
};

class IOErrorEvent : public ErrorEvent {
public:
    static constexpr const char* IO_ERROR = "ioError";

    IOErrorEvent(std::string text, int errorID) : ErrorEvent(IO_ERROR, std::move(text), errorID) {}

    DORVEL_EVENT_CLONE(IOErrorEvent)
};

class SecurityErrorEvent : public ErrorEvent {
public:
    static constexpr const char* SECURITY_ERROR = "securityError";

    SecurityErrorEvent(std::string text, int errorID) : ErrorEvent(SECURITY_ERROR, std::move(text), errorID) {}

    DORVEL_EVENT_CLONE(SecurityErrorEvent)
};

// The URL monitor's notice: availability and a code text
// ("Service.available" or "Service.unavailable").
class StatusEvent : public Event {
public:
    static constexpr const char* STATUS = "status";
    static constexpr const char* AVAILABLE = "Service.available";
    static constexpr const char* UNAVAILABLE = "Service.unavailable";

    StatusEvent(std::string type, bool available)
        : Event(std::move(type)), available_(available), code_(available ? AVAILABLE : UNAVAILABLE) {}

    bool available() const { return available_; }
    const std::string& code() const { return code_; }
    const char* level() const { return "status"; }

    DORVEL_EVENT_CLONE(StatusEvent)

private:
    bool available_;
    std::string code_;
};

}  // namespace rt
