/*
 * Runs the requests of a service object one at a time: a request is queued with the owning
 * service, taken when the object is idle, handed to the proxy, and ended by a reply or a time-out,
 * after which the next is taken. The base keeps the busy flag, current request, time-out and
 * serial number, while the two channel classes build records, call the proxy and interpret
 * replies. Outcomes leave as events, and for remote calls also through the caller's callbacks.
 * Owner and proxy must be set before requests can be sent. A listener may destroy the object, so
 * the reply handlers check a life token before going on.
 */
#include "services/transportService/serviceObject/TransportServiceObjects.hpp"

#include "base/Report.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/data/UriText.hpp"
#include "runtime/remoting/ClassAliasRegistry.hpp"
#include "services/timerService/events/TimerServiceEvent.hpp"
#include "services/transportService/ServiceUtilityAccessor.hpp"
#include "services/transportService/TransportHTTPService.hpp"
#include "services/transportService/amf/SessionRecords.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"
#include "services/transportService/request/Request.hpp"

namespace services::transportHTTPService::serviceObject {

using base::Report;
using events::TransportHTTPEvent;
namespace remoting = rt::remoting;

// Matches the two spellings anywhere in the name, so "userLogin" and "loginUser" count but "LOGIN"
// does not. A match lets makeAMFRequest go ahead while communication is still unavailable.
bool isLoginCall(const std::string& name) {
    return name.find("login") != std::string::npos || name.find("Login") != std::string::npos;
}

std::string serverMessageForPopup(const std::string& message) {
    std::string out;
    // The cast matters where char is signed: bytes of a multi-byte UTF-8 character would otherwise
    // be negative and be dropped as control characters.
    for (char c : message)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) out.push_back(c);
    if (out.size() <= SERVER_MESSAGE_CAP) return out;
    // Steps back while the first byte to be cut off is a UTF-8 continuation byte. With a
    // three-byte character at positions 499 to 501, the cut moves from 500 to 499, and the result
    // is 499 bytes plus the three dots.
    std::size_t cut = SERVER_MESSAGE_CAP;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return out.substr(0, cut) + "...";
}

// ------------------------------------------------------------ base

TransportServiceObject::TransportServiceObject(core::ICore* core, std::string serviceName)
    : ServiceObjectBase(core, std::move(serviceName)) {
    // Without a timer service timer_ stays null and armTimeout falls back to the event loop.
    if (auto timers = ServiceUtilityAccessor::TIMER_SERVICE) {
        timer_ = timers->createTimerObject("TransportServiceObject", 1, REQUEST_TIMEOUT_MS);
        // The watch is copied into the listener because the timer object can outlive this object;
        // the captured this may be used only while the watch still holds.
        const rt::LifeToken::Watch alive = life_.watch();
        if (timer_)
            timer_->addEventListener(timerService::events::TimerServiceEvent::TIMER_TIME,
                                     rt::Callback::fromFunction([this, alive](rt::Event&) {
                                         if (alive) onRequestTimedOut();
                                     }));
    }
}

TransportServiceObject::~TransportServiceObject() {
    life_.end();
    if (loopTimer_) rt::EventLoop::current().cancel(loopTimer_);
    // The timer object stays with the timer service; a late tick finds this
    // object gone (its life token) and does nothing. Nothing is raised from here: at
    // shut-down the event bus may already be gone.
}

bool TransportServiceObject::loggedIn() const { return owner_ && owner_->loggedIn(); }

void TransportServiceObject::makeRequest(const std::string&, const std::string&, bool, const std::string&) {
    Report::ERROR(*this, Report::SEV_3_ERROR(), "Attempt to invoke makeRequest() on abstract TransportServiceObect instance");
}

// Starts the request at once when the object is idle; otherwise it waits until finishRequest or a
// time-out reaches it. Without an owner there is no queue, and the request is dropped.
void TransportServiceObject::queueRequest(std::shared_ptr<IRequest> r) {
    if (!owner_) return;
    owner_->requestManager().addRequest(uniqueIdentifier(), std::move(r));
    processQueue();
}

// The only place where a request becomes current. Busy is set before processRequest runs, so a
// request queued meanwhile waits. The serial is raised first as well, because the channel captures
// it for its proxy callback.
void TransportServiceObject::processQueue() {
    if (busy_ || !owner_ || !owner_->requestManager().isMoreRequests(uniqueIdentifier())) return;
    busy_ = true;
    current_ = owner_->requestManager().getNextRequest(uniqueIdentifier());
    ++serial_;
    processRequest(current_);
}

// The base share is just the time-out. Channels call it once they know the request will really go
// to the proxy, so a cached answer arms nothing.
void TransportServiceObject::processRequest(const std::shared_ptr<IRequest>&) { armTimeout(); }

// Uses the timer service's object when there is one, else a one-shot event-loop timer. Any earlier
// time-out is stopped first, so one request's limit cannot end the next.
void TransportServiceObject::armTimeout() {
    stopTimeout();
    if (timer_) {
        timer_->resetTimer();
        timer_->startTimer();
        return;
    }
    const rt::LifeToken::Watch alive = life_.watch();
    loopTimer_ = rt::EventLoop::current().callLater(REQUEST_TIMEOUT_MS, [this, alive] {
        if (!alive) return;
        // The timer has fired, so its id is cleared before stopTimeout could try to cancel it.
        loopTimer_ = 0;
        onRequestTimedOut();
    });
}

void TransportServiceObject::stopTimeout() {
    if (timer_ && timer_->isTimerRunning()) timer_->resetTimer();
    if (loopTimer_) {
        rt::EventLoop::current().cancel(loopTimer_);
        loopTimer_ = 0;
    }
}

// Current and busy must be cleared before processQueue, which returns at once while busy. Raising
// the serial makes late callbacks stale: if the request ran as 5, the idle object holds 6 and the
// next request runs as 7, so an answer carrying 5 is ignored.
void TransportServiceObject::finishRequest() {
    stopTimeout();
    current_.reset();
    busy_ = false;
    ++serial_;
    processQueue();
}

// Ends the current request without an answer. State is cleared before the channel's
// requestTimedOut, so a request made by a listener there can start immediately; the closing
// processQueue then does nothing if the object is busy again.
void TransportServiceObject::onRequestTimedOut() {
    stopTimeout();
    // A tick that arrives after the request has ended has nothing to do.
    if (!busy_) return;
    traceOut("(onRequestTimedOut) Request Timed Out");
    rt::json::Value record = {{"errorCode", 1024}, {"errorMessage", "Request timed out."}};
    dispatchErrorReceived(record);
    // Kept in a local because current_ is cleared before the channel needs the request for its
    // error path.
    auto timedOut = current_;
    // Raised before the proxy is closed, so even a callback made during close() would be ignored.
    ++serial_;  // a late answer to this request is stale
    if (proxy_) proxy_->close();
    current_.reset();
    busy_ = false;
    requestTimedOut(timedOut);
    processQueue();
}

// Sends an event with this object as its source. withUid decides whether the unique identifier
// goes along; watch-dog events leave it out.
void TransportServiceObject::dispatchOnSelf(const std::string& type, const ProxyReply& reply, const std::string& text,
                                            std::shared_ptr<IRequest> request, bool withUid) {
    TransportHTTPEvent event(coreReference(), serviceName(), this, type,
                             withUid ? std::optional<std::string>(uniqueIdentifier()) : std::nullopt, reply, text);
    event.setRequest(std::move(request));
    dispatchEvent(event);
}

void TransportServiceObject::dispatchResponseReceived(const ProxyReply& reply, const std::string& decipheredText) {
    // A copy keeps the request alive through the events, even if a listener causes current_ to
    // change.
    auto request = current_;
    if (request) {
        if (request->requestType() == TransportHTTPEvent::REQUEST_TYPE_POST) {
            traceOut("(dispatchResponseReceived) " + request->requestTarget());
        } else if (request->requestType() == TransportHTTPEvent::REQUEST_TYPE_AMF) {
            // The arguments are not traced: they may hold a password or token.
            traceOut("(dispatchResponseReceived) " + request->requestTarget());
        } else {
            traceOut("(dispatchResponseReceived) " + request->requestTarget() + " " + request->requestQuery());
        }
    }
    const std::string signature = request ? request->requestSignature() : std::string();
    // A request with a signature is answered under that name alone. One without is answered as
    // RECEIVE_COMPLETED, and then the owning service also raises its generic event.
    const std::string type = signature.empty() ? TransportHTTPEvent::RECEIVE_COMPLETED : signature;
    const rt::LifeToken::Watch alive = life_.watch();
    dispatchOnSelf(type, reply, decipheredText, request);
    if (!alive) return;
    if (type == TransportHTTPEvent::RECEIVE_COMPLETED && owner_) owner_->dispatchGenericEvent(request, reply, decipheredText);
}

// Decodes the server's message and picks the severity. Status 0 is reported at SEV_2; any other
// status at SEV_1 with the message, or through the service's standard severity-1 handling when no
// text is left. If decoding fails, the raw text is used.
void TransportServiceObject::handlePHPErrorResponse(int status, const std::optional<std::string>& message) {
    std::string decoded = message.value_or("");
    if (auto strings = ServiceUtilityAccessor::STRING_FORMATTING_UTILITY) {
        if (auto d = strings->decodeEncodedString(decoded)) decoded = *d;
    } else if (auto d = rt::decodeURIComponent(decoded)) {
        decoded = *d;
        std::replace(decoded.begin(), decoded.end(), '+', ' ');
    }
    // Filtering comes after decoding because an escape such as %0A becomes a control character
    // only then.
    decoded = serverMessageForPopup(decoded);
    if (status == 0) {
        Report::ERROR(*this, Report::SEV_2_ERROR(), decoded);
    } else if (decoded.empty()) {
        TransportHTTPService::handleSev1Error(loggedIn());
    } else {
        Report::ERROR(*this, Report::SEV_1_ERROR(), decoded);
    }
}

// ------------------------------------------------------------ form posts

TransportHTTPServiceObject::TransportHTTPServiceObject(core::ICore* core, std::string serviceName)
    : TransportServiceObject(core, std::move(serviceName)) {}

// Sets the handler aside instead of destroying it, so turnCipherOn can restore the same key and
// token. While no handler is active, queries go out as they are and replies are read without
// decryption.
void TransportHTTPServiceObject::turnCipherOff() {
    if (!cipher_) return;
    cipherAside_ = std::move(cipher_);
    cipher_.reset();
}

void TransportHTTPServiceObject::turnCipherOn() {
    if (!cipherAside_) return;
    cipher_ = std::move(cipherAside_);
    cipherAside_.reset();
}

// A missing or empty half leaves the present pair untouched. A valid pair re-keys the active
// handler or creates one, and from then on makeRequest is allowed.
void TransportHTTPServiceObject::setKeyTokenPair(const std::optional<std::string>& key,
                                                 const std::optional<std::string>& token) {
    if (!key || !token || key->empty() || token->empty()) return;
    if (cipher_) cipher_->setKeyTokenPair(*key, *token);
    else cipher_ = std::make_shared<encrypt::EncryptionHandler>(*key, *token);
    keyTokenSet_ = true;
}

// Refuses to queue before a key and token are set. The query is the sequence number, a comma and
// the command: counter 7 with "getItems" gives "7,getItems", and the counter moves to 8 for the
// next request of either channel.
void TransportHTTPServiceObject::makeRequest(const std::string& target, const std::string& command, bool useCache,
                                             const std::string& signature) {
    traceOut("(makeRequest) " + target + " " + command);
    if (!keyTokenSet_ || !owner()) {
        traceOut("Attempt to make RPC call before setting the key and token, reporting sev 1....");
        TransportHTTPService::handleSev1Error(loggedIn());
        return;
    }
    auto& manager = owner()->requestManager();
    const std::string query = std::to_string(manager.requestSequenceCounter) + "," + command;
    auto r = std::make_shared<request::HTTPRequest>(TransportHTTPEvent::REQUEST_TYPE_RPC, target, signature, query,
                                                    useCache, std::nullopt, true, true);
    ++manager.requestSequenceCounter;
    queueRequest(std::move(r));
}

// Needs no key: the record asks for neither encryption nor decryption. eventType becomes the
// signature, so the reply is announced under it. The encoded form serves as the record's query
// text, while the variables themselves are what is sent.
void TransportHTTPServiceObject::makePostRequest(const std::string& scriptName, const FormVariables& variables,
                                                 const std::string& eventType) {
    if (!owner()) return;
    auto& manager = owner()->requestManager();
    auto r = std::make_shared<request::HTTPRequest>(TransportHTTPEvent::REQUEST_TYPE_POST, scriptName, eventType,
                                                    rt::encodeForm(variables), false, variables, false, false);
    ++manager.requestSequenceCounter;
    queueRequest(std::move(r));
}

void TransportHTTPServiceObject::processRequest(const std::shared_ptr<IRequest>& r) {
    auto http = std::dynamic_pointer_cast<IHTTPRequest>(r);
    if (!http) {  // never queued through this object; ends at once
        finishRequest();
        return;
    }
    // A cache hit is announced like a reply, but without decryption, parsing or watch-dog events,
    // and no proxy call or time-out is started.
    if (http->useCache()) {
        if (auto cached = cache_.isCacheDataAvailable(http->getPlainRequestQuery())) {
            ProxyReply reply{true, *cached, {}};
            dispatchResponseReceived(reply, "");
            finishRequest();
            return;
        }
    }
    FormVariables vars;
    if (http->doEncryptRequest())
        vars.emplace_back("QUERY_STRING", cipher_ ? cipher_->encrypt(r->requestQuery()) : r->requestQuery());
    if (http->postVariables())
        for (const auto& v : *http->postVariables()) vars.push_back(v);
    // The time-out is armed and the serial read before the call, because a proxy may answer from
    // inside call(). Armed afterwards, the timer would run for a request that had already ended.
    TransportServiceObject::processRequest(r);
    const auto serial = requestSerial();
    const rt::LifeToken::Watch alive = life_.watch();
    // With no proxy the request stays current until the time-out ends it.
    if (!proxy_) return;
    proxy_->call(r->requestTarget(), ProxyParameters{vars, {}},
                 [this, alive, serial](bool status, const ProxyReply& reply, const std::string& text) {
                     if (alive) onResponse(serial, status, reply, text);
                 });
}

void TransportHTTPServiceObject::requestTimedOut(const std::shared_ptr<IRequest>& r) {
    // The caller's error path: SEND_ERROR with the time-out record.
    ProxyReply reply{true, rt::json::Value{{"errorCode", 1024}, {"errorMessage", "Request timed out."}}, {}};
    (void)r;
    dispatchOnSelf(TransportHTTPEvent::SEND_ERROR, reply, "", nullptr);
}

namespace {
// Null, false and "" count as empty; 0, {} and [] do not.
bool isEmptyReply(const rt::json::Value& v) {
    return v.is_null() || (v.is_boolean() && !v.get<bool>()) || (v.is_string() && v.get<std::string>().empty());
}
}  // namespace

// Turns a proxy answer into text, parses it, then takes either the error path or the success path.
// Both end in finishRequest, which frees the object for the next request.
void TransportHTTPServiceObject::onResponse(std::uint64_t serial, bool status, const ProxyReply& reply,
                                            const std::string&) {
    if (serial != requestSerial() || !busy()) return;  // stale: that request already ended
    auto r = currentRequest();
    auto http = std::dynamic_pointer_cast<IHTTPRequest>(r);
    traceOut("(onResponse) " + (r && r->requestType() == TransportHTTPEvent::REQUEST_TYPE_RPC ? r->requestQuery()
                                                                                                : std::string("(post)")));
    std::optional<std::string> text;
    const rt::json::Value& vars = reply.json;
    // Reads a reply member as text: a string unchanged, any other value as JSON text, and nothing
    // if the reply is no object or lacks the member.
    auto var = [&](const char* name) -> std::optional<std::string> {
        if (!vars.is_object() || !vars.contains(name)) return std::nullopt;
        const auto& v = vars[name];
        if (v.is_string()) return v.get<std::string>();
        return rt::json::stringify(v);
    };
    if (status && reply.present) {
        // A post reply is taken from "a", or as a whole when there is none. With an active cipher
        // only "a" is accepted, so a reply without it stays empty and ends as an error. With no
        // cipher, "url" is the second choice.
        if (http && !http->doDecryptResponse()) {
            text = var("a");
            if (!text) text = vars.is_string() ? vars.get<std::string>() : rt::json::stringify(vars);
        } else if (cipher_) {
            if (auto a = var("a")) text = cipher_->decrypt(*a);
        } else {
            text = var("a");
            if (!text) text = var("url");
        }
    }
    rt::json::Value parsed;  // null: empty reply
    if (text && !text->empty()) {
        auto parser = ServiceUtilityAccessor::PARSER_UTILITY;
        if (parser) {
            // The watch-dogs must be with the parser before it runs, since their triggered flags
            // are read after the reply is announced.
            if (owner()) parser->setWatchDogs(owner()->watchDogs());
            auto result = parser->parse(parsingType(), *text);
            if (result) parsed = result.value();
            else traceOut("(onResponse) The reply could not be parsed: " + result.error().describe());
        } else {
            parsed = *text;
        }
        if (http && http->useCache() && !isEmptyReply(parsed)) cache_.updateIfNecessary(http->getPlainRequestQuery(), parsed);
    }
    const std::string deciphered = text.value_or("");
    const rt::json::Value* error = nullptr;
    if (parsed.is_object() && parsed.contains("error")) error = &parsed["error"];
    if (error && error->is_array() && !error->empty()) error = &(*error)[0];  // the parsed-XML model lists children
    // An empty reply is an error, which covers failed calls and unparsable text too. Otherwise a
    // non-string reply needs an "error" member that is neither empty by isEmptyReply nor {}. A
    // reply of {"error": ""} therefore succeeds, and {"error": {"status": 3}} fails.
    const bool errorReply = isEmptyReply(parsed) || (!parsed.is_string() && error && !isEmptyReply(*error) &&
                                                     !(error->is_object() && error->empty()));
    if (errorReply) {
        if (isEmptyReply(parsed)) {
            TransportHTTPService::handleSev1Error(loggedIn());
        } else {
            std::optional<int> st;
            if (error->is_object() && error->contains("status")) {
                const auto& s = (*error)["status"];
                if (s.is_number()) {
                    // A numeric 0 leaves the status unset, so the error is only traced and sent as
                    // an event. The text "0" does set status 0 and is reported at SEV_2.
                    if (s.get<double>() != 0) st = rt::saturatedInt(s.get<double>());
                } else if (s.is_string() && !s.get<std::string>().empty()) {
                    // A text that starts with no number is status 0.
                    st = rt::saturatedInt(rt::readNumber(s, rt::NumberReading::LeadingInteger).value_or(0));
                }
            }
            if (st) {
                std::optional<std::string> message;
                if (error->contains("message") && (*error)["message"].is_string())
                    message = (*error)["message"].get<std::string>();
                handlePHPErrorResponse(*st, message);
            } else {
                traceOut("Error detected without status");
            }
        }
        const rt::LifeToken::Watch alive = life_.watch();
        // An empty reply is attached as not present, so listeners can tell it from an error with
        // content.
        ProxyReply attachment{!isEmptyReply(parsed), isEmptyReply(parsed) ? rt::json::Value() : parsed, {}};
        dispatchOnSelf(TransportHTTPEvent::SEND_ERROR, attachment, deciphered, nullptr);
        if (!alive) return;
        finishRequest();
        return;
    }
    if (!parsed.is_string() && parsed.is_object() && r) {
        // Listeners get the query along with the reply and can match it to what they asked for.
        parsed["request"] = r->requestQuery();
        // The cached reply is the announced one, request member included.
        if (http && http->useCache()) cache_.updateIfNecessary(http->getPlainRequestQuery(), parsed);
    }
    const rt::LifeToken::Watch alive = life_.watch();
    dispatchResponseReceived(ProxyReply{true, parsed, {}}, deciphered);
    if (!alive) return;
    if (owner()) {
        auto dogs = owner()->watchDogs();
        // The ids are collected before any event goes out, so a listener that changes a flag
        // cannot alter which events follow. The flags are lowered afterwards, ready for the next
        // reply.
        std::vector<std::string> fired;
        for (auto& dog : *dogs)
            if (dog.triggered == true) fired.push_back(dog.watchDogId);
        for (const auto& id : fired) {
            dispatchOnSelf(id, ProxyReply{true, parsed, {}}, deciphered, r, false);
            if (!alive) return;
        }
        for (auto& dog : *dogs)
            if (dog.triggered == true) dog.triggered = false;
    }
    finishRequest();
}

// ------------------------------------------------------------ remote objects

std::shared_ptr<remoting::Object> TransportAMFServiceObject::CURRENT_SESSION;

void TransportAMFServiceObject::resetSharedState() { CURRENT_SESSION.reset(); }

TransportAMFServiceObject::TransportAMFServiceObject(core::ICore* core, std::string serviceName)
    : TransportServiceObject(core, std::move(serviceName)) {
    parsingType_ = "DISABLE_PARSER";
}

void TransportAMFServiceObject::makeRequest(const std::string&, const std::string&, bool, const std::string&) {
    Report::ERROR(*this, Report::SEV_3_ERROR(),
                  "Attempt to invoke makeRequest() on TransportAMFServiceObject, use makeAMFRequest() instead");
}

// While communication is unavailable, anything but a login call is refused with a SEV_1 report,
// and neither callback is called.
void TransportAMFServiceObject::makeAMFRequest(const std::string& name, AmfSuccessCallback success,
                                               AmfErrorCallback error, std::vector<remoting::Value> args) {
    const bool available = owner() && owner()->isCommunicationAvailable();
    if (!available && !isLoginCall(name)) {
        Report::ERROR(*this, Report::SEV_1_ERROR(),
                      "Your connection to Nimbo World has been restored. For your own security, please login now.");
        return;
    }
    if (!owner()) return;
    auto r = std::make_shared<request::AMFRequest>(name, std::move(success), std::move(error), std::move(args));
    ++owner()->requestManager().requestSequenceCounter;
    queueRequest(std::move(r));
}

void TransportAMFServiceObject::processRequest(const std::shared_ptr<IRequest>& r) {
    auto amfRequest = std::dynamic_pointer_cast<IAMFRequest>(r);
    if (!amfRequest) {
        finishRequest();
        return;
    }
    TransportServiceObject::processRequest(r);
    const auto serial = requestSerial();
    const rt::LifeToken::Watch alive = life_.watch();
    // As with form posts, a missing proxy leaves the request to the time-out.
    if (!proxy_) return;
    proxy_->call(r->requestTarget(), ProxyParameters{{}, amfRequest->phpArgs()},
                 [this, alive, serial](bool status, const ProxyReply& reply, const std::string& text) {
                     if (alive) onResponse(serial, status, reply, text);
                 });
}

// The event goes first, then the caller's error callback. If a listener destroyed this object, the
// callback is skipped.
void TransportAMFServiceObject::failRequest(const std::shared_ptr<IRequest>& r, const remoting::Value& error,
                                            ProxyReply attachment) {
    const rt::LifeToken::Watch alive = life_.watch();
    dispatchOnSelf(TransportHTTPEvent::SEND_ERROR, attachment, "", nullptr);
    if (!alive) return;
    if (auto a = std::dynamic_pointer_cast<IAMFRequest>(r); a && a->errorCallback()) a->errorCallback()(error);
}

// The same record goes to the caller's callback and, as the attachment, to SEND_ERROR listeners.
void TransportAMFServiceObject::requestTimedOut(const std::shared_ptr<IRequest>& r) {
    auto record = remoting::makeObject();
    record->set("errorCode", 1024);
    record->set("errorMessage", "Request timed out.");
    failRequest(r, remoting::Value(record), ProxyReply{true, {}, remoting::Value(record)});
}

// Reports a failed call, or stores the session and announces the reply. The object stays busy
// through the success callback, so a remote call made from it waits until finishRequest.
void TransportAMFServiceObject::onResponse(std::uint64_t serial, bool status, const ProxyReply& reply,
                                           const std::string& text) {
    if (serial != requestSerial() || !busy()) return;  // stale: that request already ended
    auto r = currentRequest();
    const rt::LifeToken::Watch alive = life_.watch();
    if (!status || !reply.present) {
        TransportHTTPService::handleSev1Error(loggedIn());
        auto description = remoting::makeObject();
        description->set("description", text.empty() ? std::string("The call failed") : text);
        failRequest(r, remoting::Value(description), ProxyReply{});
        if (!alive) return;
        finishRequest();
        return;
    }
    // Only a member that was decoded into a WSession record replaces the shared session. A reply
    // without one leaves the earlier session in place and still counts as a success.
    auto* session = reply.amf.member("session").object();
    if (session && std::dynamic_pointer_cast<amf::WSession>(session->record)) {
        CURRENT_SESSION = std::static_pointer_cast<remoting::Object>(reply.amf.member("session").node());
    } else {
        traceOut("An issue has occured, a session was not sent back to Transport HTTP Service, the next call will fail");
    }
    dispatchResponseReceived(reply, "");
    if (!alive) return;
    // The caller's callback runs after the events and gets the decoded reply. It too may destroy
    // this object, hence the second check before finishRequest.
    if (auto a = std::dynamic_pointer_cast<IAMFRequest>(r); a && a->successCallback()) {
        a->successCallback()(reply.amf);
        if (!alive) return;
    }
    finishRequest();
}

}  // namespace services::transportHTTPService::serviceObject
