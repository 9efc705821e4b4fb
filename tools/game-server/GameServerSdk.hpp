#pragma once
// The "API.event" calls of the stand-in game server.

#include <string>
#include <vector>

#include "runtime/remoting/AmfValue.hpp"
#include "tools/game-server/GameServerStore.hpp"

namespace gs {

class SdkHandler {
public:
    explicit SdkHandler(Store& store) : store_(store) {}
    // The event name of an "API.event" call (the first argument's "event").
    static std::string eventName(const std::vector<rt::remoting::Value>& args);
    rt::remoting::Value event(const std::vector<rt::remoting::Value>& args);
    // [{id: "error"|"fatal", data: {message}}]
    rt::remoting::Value errorReply(const std::string& kind, const std::string& message);

private:
    Store& store_;
};

}  // namespace gs
