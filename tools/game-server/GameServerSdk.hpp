#pragma once
// The "API.event" calls of the stand-in game server: arguments (session id,
// event name, event object); the reply is a list whose first element has
// `id` ("ok", "error" or "fatal") and `data`. "LoggedIn" opens a session
// (its id is the data); game-data rows are {account, key, data, metric}.

#include <optional>
#include <string>
#include <vector>

#include "runtime/remoting/AmfValue.hpp"
#include "tools/game-server/GameServerStore.hpp"

namespace gs {

// An "API.event" reply: [{id, data}].
rt::remoting::Value sdkReply(const std::string& id, rt::remoting::Value data);

class SdkHandler {
public:
    explicit SdkHandler(Store& store) : store_(store) {}
    // The event name of an "API.event" call (the first argument's "event").
    static std::string eventName(const std::vector<rt::remoting::Value>& args);
    rt::remoting::Value event(const std::vector<rt::remoting::Value>& args);
    // [{id: "error"|"fatal", data: {message}}]
    rt::remoting::Value errorReply(const std::string& kind, const std::string& message);

private:
    std::optional<std::string> userOfSession(const std::string& sessionId);
    std::string socialIdOf(const std::string& userId);
    rt::remoting::Value logIn(const std::string& socialId);

    Store& store_;
};

}  // namespace gs
