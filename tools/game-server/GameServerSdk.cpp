#include "tools/game-server/GameServerSdk.hpp"

namespace gs {

namespace amf = rt::remoting;

std::string SdkHandler::eventName(const std::vector<amf::Value>& args) {
    for (const auto& a : args)
        if (auto* o = a.object(); o && o->get("event").isString()) return o->get("event").asString();
    return "API.event";
}

amf::Value SdkHandler::errorReply(const std::string& kind, const std::string& message) {
    auto element = amf::makeObject();
    element->set("id", kind);
    auto data = amf::makeObject();
    data->set("message", message);
    element->set("data", amf::Value(data));
    return amf::Value(amf::makeArray({amf::Value(element)}));
}

amf::Value SdkHandler::event(const std::vector<amf::Value>& args) {
    (void)store_;
    return errorReply("error", "Unknown event " + eventName(args));
}

}  // namespace gs
