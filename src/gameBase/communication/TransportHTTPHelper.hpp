#pragma once
// The request channel of an arcade game to the game server's form-post
// endpoint. Each call is written as
//   RPC(<userId>,"<Class.function>"[,<arguments>])
// and sent to "sindex.php" through one form-post service object of the
// transport service; each reply goes to the listeners that the caller gave
// for that very call. The command and every value of an argument object are
// escaped (SerializeUtil), and the user id is taken only when it is a
// decimal integer: with any other id no call goes out.
//
// Each call keeps its own entry (its RPC text and its two listeners). A
// reply reaches the oldest open entry whose text is the whole RPC text of
// its request (the request query less the transport's "N," in front), and
// that entry is emptied before its listener runs; a reply that matches no
// open entry reaches nobody. The transport sends one request at a time and
// answers them in the order they were sent, so:
// - a failure event without a request belongs to the oldest open call;
// - a reply to a later call means the older open calls were lost (the
//   transport drops a timed-out request without an event): they fail.
// A call that has no answer after replyWaitMs fails as well, so every call
// ends in one of its two listeners.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gameBase/communication/RpcArgs.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"

namespace rt {
class EventLoop;
}

namespace gameBase {

class ServiceAggregation;

class TransportHTTPHelper {
public:
    static constexpr const char* TARGET_SCRIPT = "sindex.php";
    using Event = services::transportHTTPService::events::TransportHTTPEvent;
    using Listener = std::function<void(Event&)>;

    // The bounded wait for an answer, in milliseconds.
    static constexpr int DEFAULT_REPLY_WAIT_MS = 10000;

    TransportHTTPHelper() = default;
    virtual ~TransportHTTPHelper();
    TransportHTTPHelper(const TransportHTTPHelper&) = delete;
    TransportHTTPHelper& operator=(const TransportHTTPHelper&) = delete;

    // Takes one form-post service object of the aggregation's transport
    // service and listens to it; keeps the dialogue service. A user id that
    // is not a decimal integer is refused (traced): nothing is sent then.
    void initialize(std::string userId, const ServiceAggregation& aggregation);
    // Digits only, at most 18 of them.
    static bool isDecimalUserId(const std::string& userId);

    // Arguments: the object when given (a text is then ignored), else the
    // text when not empty, else none. Returns the RPC text sent; "" when
    // nothing can go out (no transport, no accepted user id, or no cipher
    // key and token, where the transport only reports its error): no
    // listener runs for it then.
    // Virtual for a game's own channel.
    virtual std::string makeRPCCall(const std::string& command, const std::optional<RpcArgs>& args = std::nullopt,
                                    const std::string& argText = "", Listener success = {}, Listener failure = {});
    // Sends the command with the listeners of that call; nothing for an
    // empty command.
    void makeInitCall(const std::string& command = "", const std::optional<RpcArgs>& args = std::nullopt,
                      Listener success = {}, Listener failure = {});
    // The list's positions become the argument object's keys.
    std::string makeProgressCall(const std::string& command,
                                 const std::optional<std::vector<RpcValue>>& argList = std::nullopt,
                                 const std::string& argText = "", Listener success = {}, Listener failure = {});

    // Stops listening, forgets the open calls (no listener runs) and opens
    // the popup gate.
    void destroy();

    // How long a call may wait for its answer before it fails.
    void setReplyWaitMs(int ms) { replyWaitMs_ = ms > 0 ? ms : DEFAULT_REPLY_WAIT_MS; }
    int replyWaitMs() const { return replyWaitMs_; }
    // Calls sent and not answered yet.
    std::size_t openCalls() const { return calls_.size(); }

    static std::string rpcText(const std::string& userId, const std::string& command, const std::string& argPart);
    const std::string& userId() const { return userId_; }

protected:
    // Clears both listeners of every open call whose text the text contains;
    // the calls stay open.
    void removeListenerByRPCSignature(const std::string& text);

private:
    struct Call {
        std::string text;
        Listener success;
        Listener failure;
        std::int64_t due = 0;
    };
    void onReceive(rt::Event& e);
    void onError(rt::Event& e);
    // The RPC text of a request query ("N,RPC(...)").
    static std::string callText(const std::string& query);
    // Takes the oldest open call with that text out; the older open calls
    // fail first (their requests were lost).
    std::optional<Call> take(const std::string& text);
    void fail(Call call);
    void armWait();
    void waitEnded();

    std::string userId_;
    bool userAccepted_ = false;
    std::shared_ptr<services::transportHTTPService::ITransportHTTPServiceObject> service_;
    std::shared_ptr<services::systemDialogueService::ISystemDialogueService> dialogue_;
    std::deque<Call> calls_;
    bool keyed_ = false;
    int replyWaitMs_ = DEFAULT_REPLY_WAIT_MS;
    core::ICore* core_ = nullptr;
    std::uint64_t waitTimer_ = 0;
    rt::EventLoop* waitLoop_ = nullptr;
    rt::LifeToken::Watch waitLoopLife_;
    rt::LifeToken life_;
};

} // namespace gameBase
