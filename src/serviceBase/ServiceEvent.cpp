/*
 * Builds the event from two members of a JSON object, gives function1 back as text and makes
 * copies. data1 is stored only when truthy passes it, while function1 is stored whatever its
 * value.
 */
#include "serviceBase/ServiceEvent.hpp"

#include <cmath>

#include "runtime/data/NumberText.hpp"

namespace serviceBase {

namespace {

// The truth of a value as the original runtime saw it.
bool truthy(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: return false;
    case nlohmann::json::value_t::boolean: return v.get<bool>();
    case nlohmann::json::value_t::string: return !v.get_ref<const std::string&>().empty();
    case nlohmann::json::value_t::number_float: {
        const double d = v.get<double>();
        // NaN compares unequal to zero, so it needs its own test to count as false.
        return d != 0 && !std::isnan(d);
    }
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return v.get<double>() != 0;
    // Arrays and objects count as true even when empty.
    default: return true;
    }
}

} // namespace

ServiceEvent::ServiceEvent(std::string type, const nlohmann::json& object, bool bubbles, bool cancelable)
    : rt::Event(std::move(type), bubbles, cancelable) {
    if (!object.is_object()) return;
    if (auto it = object.find("data1"); it != object.end() && truthy(*it)) data1_ = *it;
    // An explicit null is kept and reads as "null"; a missing member leaves the 0, which reads as
    // "0".
    if (auto it = object.find("function1"); it != object.end()) function1_ = *it;
}

std::string ServiceEvent::getServiceFunction() const {
    // Strings are returned directly because dump() would put quotes round them.
    if (function1_.is_string()) return function1_.get<std::string>();
    if (function1_.is_number()) return rt::numberToString(function1_.get<double>());
    if (function1_.is_null()) return "null";
    if (function1_.is_boolean()) return function1_.get<bool>() ? "true" : "false";
    return function1_.dump();
}

std::unique_ptr<rt::Event> ServiceEvent::clone() const {
    nlohmann::json object = nlohmann::json::object();
    if (data1_) object["data1"] = *data1_;
    object["function1"] = function1_;
    return std::make_unique<ServiceEvent>(type(), object);
}

} // namespace serviceBase
