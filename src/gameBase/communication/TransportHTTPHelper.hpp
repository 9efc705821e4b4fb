#pragma once
// The request channel of an arcade game to the game server's form-post
// endpoint. Each call is written as
//   RPC(<userId>,"<Class.function>"[,<arguments>])
// and sent to "sindex.php" through one form-post service object of the
// transport service; each reply goes to the listener that the caller gave
// for that call. Listeners are kept under the whole RPC text (or, for the
// initial call, under the bare command) and stay after a reply: a later
// reply whose request query contains the same key reaches them again.
//
// The transport's failure events carry no request. Its service object
// sends one request at a time and fails or answers them in the order they
// were sent, so a failure belongs to the oldest call of this channel that
// has not been answered yet; it is routed through the failure listeners
// under that call's text.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gameBase/communication/RpcArgs.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"

namespace gameBase {

class ServiceAggregation;

class TransportHTTPHelper {
public:
    static constexpr const char* TARGET_SCRIPT = "sindex.php";
    using Event = services::transportHTTPService::events::TransportHTTPEvent;
    using Listener = std::function<void(Event&)>;

    TransportHTTPHelper() = default;
    virtual ~TransportHTTPHelper();
    TransportHTTPHelper(const TransportHTTPHelper&) = delete;
    TransportHTTPHelper& operator=(const TransportHTTPHelper&) = delete;

    // Takes one form-post service object of the aggregation's transport
    // service and listens to it; keeps the dialogue service.
    void initialize(std::string userId, const ServiceAggregation& aggregation);

    // Arguments: the object when given (a text is then ignored), else the
    // text when not empty, else none. Returns the RPC text sent; "" when
    // nothing can go out (no transport, or no cipher key and token, where
    // the transport only reports its error): no listener runs for it then.
    std::string makeRPCCall(const std::string& command, const std::optional<RpcArgs>& args = std::nullopt,
                            const std::string& argText = "", Listener success = {}, Listener failure = {});
    // The listeners go under the bare command; nothing for an empty one.
    void makeInitCall(const std::string& command = "", const std::optional<RpcArgs>& args = std::nullopt,
                      Listener success = {}, Listener failure = {});
    // The list's positions become the argument object's keys.
    std::string makeProgressCall(const std::string& command,
                                 const std::optional<std::vector<RpcValue>>& argList = std::nullopt,
                                 const std::string& argText = "", Listener success = {}, Listener failure = {});

    // Stops listening, forgets the listeners and opens the popup gate.
    void destroy();

    static std::string rpcText(const std::string& userId, const std::string& command, const std::string& argPart);
    const std::string& userId() const { return userId_; }

protected:
    // Clears the listener of every key (in both tables) that the text contains.
    void removeListenerByRPCSignature(const std::string& text);

private:
    using Table = std::vector<std::pair<std::string, Listener>>;
    static void enter(Table& table, const std::string& key, Listener listener);
    static void route(const Table& table, const std::string& query, Event& event);
    void onReceive(rt::Event& e);
    void onError(rt::Event& e);
    // Forgets the oldest unanswered call whose text the query contains.
    void settle(const std::string& query);

    std::string userId_;
    std::shared_ptr<services::transportHTTPService::ITransportHTTPServiceObject> service_;
    std::shared_ptr<services::systemDialogueService::ISystemDialogueService> dialogue_;
    Table success_;
    Table failure_;
    std::deque<std::string> unanswered_;
    bool keyed_ = false;
};

} // namespace gameBase
