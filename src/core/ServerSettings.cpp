#include "core/ServerSettings.hpp"

#include <algorithm>
#include <cctype>

#include "runtime/data/Json.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/net/ServerAddress.hpp"
#include "runtime/net/URLRequest.hpp"
#include "runtime/remoting/Amf.hpp"

namespace core {

namespace {

std::optional<std::string> valueOf(const rt::xml::Document& configuration, const char* key) {
    auto element = configuration.document_element().child(key);
    if (!element) return std::nullopt;
    return rt::xml::text(element);
}

std::string shown(const std::string& value) { return value.size() > 120 ? value.substr(0, 120) + "..." : value; }

}  // namespace

rt::Result<void, rt::Error> checkServerSettings(const rt::xml::Document& configuration) {
    auto notAnAddress = [](const std::string& key, const std::string& value) {
        return key + " is not an http:// or https:// address: " + shown(value);
    };
    for (const char* key : {"AMFdomain", "ASSETSDomain", "logindomain"}) {
        auto value = valueOf(configuration, key);
        if (value && !value->empty() && !rt::isServerAddress(*value)) return rt::Error{notAnAddress(key, *value)};
    }
    if (auto host = valueOf(configuration, "NAPIdomain"); host && !host->empty()) {
        if (!rt::isServerAddress("http://" + *host))
            return rt::Error{"NAPIdomain is not a server host (and port) to reach over http://: " + shown(*host)};
    }
    if (auto list = valueOf(configuration, "AMFdomains"); list && !list->empty()) {
        auto parsed = rt::json::parse(*list);
        if (!parsed.ok() || !parsed.value().is_object())
            return rt::Error{"AMFdomains is not a JSON object of server addresses: " + shown(*list)};
        for (const auto& [label, address] : parsed.value().items()) {
            const std::string text = address.is_string() ? address.get<std::string>() : address.dump();
            if (!rt::isServerAddress(text)) return rt::Error{notAnAddress("AMFdomains \"" + label + "\"", text)};
        }
    }
    return {};
}

namespace {
// A positive whole number of at most 15 digits (exact as a double); 0 otherwise.
std::int64_t positiveCount(const std::string& text) {
    const bool digits = text.size() <= 15 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
                            return std::isdigit(c);
                        });
    return static_cast<std::int64_t>(digits ? rt::readNumber(text).value_or(0) : 0);
}
}  // namespace

rt::Result<void, rt::Error> applyNetworkLimits(const rt::xml::Document& configuration) {
    auto text = valueOf(configuration, "maxReplyBytes");
    std::int64_t bytes = 0;
    if (text && !text->empty()) {
        bytes = positiveCount(*text);
        if (bytes <= 0) return rt::Error{"maxReplyBytes is not a positive number of bytes: " + shown(*text)};
    }
    auto values = valueOf(configuration, "maxAmfValues");
    std::int64_t count = 0;
    if (values && !values->empty()) {
        count = positiveCount(*values);
        if (count <= 0) return rt::Error{"maxAmfValues is not a positive number of values: " + shown(*values)};
    }
    if (bytes > 0) rt::setDefaultMaxReplyBytes(bytes);
    if (count > 0) {
        auto budget = rt::remoting::amfBudget();
        budget.cap = std::uint64_t(count);
        rt::remoting::setAmfBudget(budget);
    }
    return {};
}

}  // namespace core
