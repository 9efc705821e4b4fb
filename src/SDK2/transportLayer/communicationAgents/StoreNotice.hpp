#pragma once
// A store extension's notice as the purchase callbacks receive it:
// {"type", "data", "message"}.

#include "SDK2/SdkTypes.hpp"
#include "runtime/platform/ExtensionEvent.hpp"

namespace sdk {

inline Json storeNotice(const rt::platform::ExtensionEvent& event) {
    Json notice = Json::object();
    notice["type"] = event.type();
    notice["data"] = Json::parse(event.data().dump(), nullptr, false);
    notice["message"] = event.message();
    return notice;
}

inline Json storeNotice(const std::string& type, const std::string& message) {
    Json notice = Json::object();
    notice["type"] = type;
    notice["data"] = nullptr;
    notice["message"] = message;
    return notice;
}

}  // namespace sdk
