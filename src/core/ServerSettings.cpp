/*
 * Checks the address settings of a configuration document and applies its optional network limits,
 * returning the first problem found as an error. Both functions read settings as child elements of
 * the root and treat a missing or empty one as not set. The limits are process-wide defaults of
 * the runtime, so they matter to loads that have no settings of their own.
 */
#include "core/ServerSettings.hpp"

#include <algorithm>
#include <cctype>
#include <limits>

#include "runtime/data/Json.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/net/ServerAddress.hpp"
#include "runtime/net/URLRequest.hpp"
#include "runtime/remoting/Amf.hpp"

namespace core {

namespace {

// Tells a missing element (no value) from an empty one ("").
std::optional<std::string> valueOf(const rt::xml::Document& configuration, const char* key) {
    auto element = configuration.document_element().child(key);
    if (!element) return std::nullopt;
    return rt::xml::text(element);
}

// Keeps error messages short: a value of 500 characters is shown as its first 120 and "...".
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
        // The setting carries no scheme, so the prefix is added for the check only and the message
        // shows the value as written.
        if (!rt::isServerAddress("http://" + *host))
            return rt::Error{"NAPIdomain is not a server host (and port) to reach over http://: " + shown(*host)};
    }
    if (auto list = valueOf(configuration, "AMFdomains"); list && !list->empty()) {
        auto parsed = rt::json::parse(*list);
        if (!parsed.ok() || !parsed.value().is_object())
            return rt::Error{"AMFdomains is not a JSON object of server addresses: " + shown(*list)};
        for (const auto& [label, address] : parsed.value().items()) {
            // get<std::string>() throws on other JSON types, so a value such as 5 is turned into
            // the text "5" and then refused as an address.
            const std::string text = address.is_string() ? address.get<std::string>() : address.dump();
            if (!rt::isServerAddress(text)) return rt::Error{notAnAddress("AMFdomains \"" + label + "\"", text)};
        }
    }
    return {};
}

rt::Result<void, rt::Error> applyNetworkLimits(const rt::xml::Document& configuration) {
    // At most 15 digits: the number is exact as a double. Every value is read
    // before any is applied.
    auto positive = [&](const char* key, const char* unit, std::int64_t most) -> rt::Result<std::int64_t, rt::Error> {
        auto text = valueOf(configuration, key);
        // Zero stands for "not set" and is free for that use, because a written 0 is refused
        // below.
        if (!text || text->empty()) return std::int64_t(0);
        // Signs, points and exponents fail here, so "-5" and "1e3" become 0 and end in the error
        // below. The unsigned char parameter matters, as isdigit is undefined for negative values.
        const bool digits = text->size() <= 15 &&
                            std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isdigit(c); });
        const auto value = static_cast<std::int64_t>(digits ? rt::readNumber(*text).value_or(0) : 0);
        if (value <= 0 || value > most)
            return rt::Error{std::string(key) + " is not a positive number of " + unit + ": " + shown(*text)};
        return value;
    };
    // 1 << 50 is 1125899906842624, which has 16 digits, so for this limit and the next the
    // 15-digit rule is the one that bites first.
    auto bytes = positive("maxReplyBytes", "bytes", std::int64_t(1) << 50);
    if (!bytes.ok()) return bytes.error();
    auto values = positive("maxAmfValues", "values", std::int64_t(1) << 50);
    if (!values.ok()) return values.error();
    // Bounded by int because the setter takes the value cast to int; a larger number is refused
    // instead of being cut.
    auto deadline = positive("transferDeadlineMs", "milliseconds", std::numeric_limits<int>::max());
    if (!deadline.ok()) return deadline.error();
    if (bytes.value() > 0) rt::setDefaultMaxReplyBytes(bytes.value());
    if (values.value() > 0) {
        // Reads the current budget and changes only the cap, so its other fields keep their
        // values.
        auto budget = rt::remoting::amfBudget();
        budget.cap = std::uint64_t(values.value());
        rt::remoting::setAmfBudget(budget);
    }
    if (deadline.value() > 0) rt::setDefaultTransferDeadlineMs(static_cast<int>(deadline.value()));
    return {};
}

}  // namespace core
