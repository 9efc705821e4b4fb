/*
 * Picks the text form by the value's kind. Lists and records go through a recursive walk, while
 * errors and reflected objects share one member writer. The two differ in quoting: the walk quotes
 * texts, the member writer only names, so the result is not always valid JSON.
 */
#include "services/logService/utils/JSONEncoder.hpp"

#include <cmath>
#include <cstdio>

#include "runtime/data/Json.hpp"
#include "runtime/data/NumberText.hpp"
#include "services/logService/utils/Reflectable.hpp"

namespace services::logService::utils {

namespace {

// JSON has no notation for NaN or the infinities.
std::string number(double value) { return std::isfinite(value) ? rt::numberToString(value) : "null"; }

// Lists and records. nlohmann's own walks are recursive as well; values
// come from code, not from outside text.
std::string data(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    // Integers pass through double as well, which holds them exactly up to 2^53.
    case nlohmann::json::value_t::number_float: return number(value.get<double>());
    case nlohmann::json::value_t::string: return JSONEncoder::quote(value.get<std::string>());
    case nlohmann::json::value_t::array: {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) text += ',';
            text += data(value[i]);
        }
        return text + "]";
    }
    case nlohmann::json::value_t::object: {
        std::string text = "{";
        bool first = true;
        // nlohmann's default object keeps its keys sorted, so members come out in key order and
        // not in the order they were added.
        for (const auto& [key, member] : value.items()) {
            if (!first) text += ',';
            first = false;
            text += JSONEncoder::quote(key) + ":" + data(member);
        }
        return text + "}";
    }
    // Takes JSON null, and also binary and discarded values.
    default: return "null";
    }
}

std::string members(const std::vector<ReflectedMember>& list) {
    std::string text = "{";
    bool first = true;
    for (const auto& member : list) {
        bool transient = false;
        for (const auto& tag : member.metadata) transient = transient || tag == "Transient";
        // Skipped before the comma is written, so a left-out member leaves no stray separator.
        if (transient) continue;
        if (!first) text += ',';
        first = false;
        // The member's text goes in as it stands: name "id" with text "5" gives "id":5, and text
        // "Bob" would give Bob without quotes.
        text += JSONEncoder::quote(member.name) + ":" + member.text;
    }
    return text + "}";
}

} // namespace

std::string JSONEncoder::quote(const std::string& text) { return rt::json::quote(text); }

std::string JSONEncoder::convertToString(const base::ReportValue& value) const {
    using Kind = base::ReportValue::Kind;
    switch (value.kind()) {
    case Kind::None: return "null";
    case Kind::Flag: return value.flag() ? "true" : "false";
    case Kind::Number: return number(value.number());
    case Kind::Text: return quote(value.text());
    case Kind::Data: return data(value.data());
    case Kind::Error: {
        // The pointer is followed unchecked, so a value of this kind must carry an error. Number 5
        // with message "Not found" and name "Error" gives {"errorID":5,"message":Not
        // found,"name":Error}.
        const auto& error = *value.error();
        return members({{"errorID", std::to_string(error.errorID), {}},
                        {"message", error.message, {}},
                        {"name", error.name, {}}});
    }
    case Kind::Object: {
        // An object that does not implement IReflectable gives "{}".
        const auto* reflectable = dynamic_cast<const IReflectable*>(value.object());
        return members(reflectable ? reflectable->reflectMembers() : std::vector<ReflectedMember>{});
    }
    }
    return "null";
}

} // namespace services::logService::utils
