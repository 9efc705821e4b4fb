/*
 * Turns remote values into JSON and JSON into remote values. On the way out, write() settles
 * scalars itself and passes a node to node(), which renders the container and calls write() again
 * for what it holds. Each header value and message body of an envelope gets a walk of its own. On
 * the way back, toAmf builds only scalars, dense arrays and anonymous objects, so a key such as
 * "$date" returns as an ordinary member and not as a date.
 */
#include "runtime/remoting/AmfJson.hpp"
#include "runtime/remoting/ClassAliasRegistry.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace rt::remoting {

namespace {

// `open` holds the nodes on the path from the root down to the current one, not every node seen so
// far, and `depth` is the length of that path. Use a new Writer for each root value.
struct Writer {
    std::unordered_set<const Node*> open;
    int depth = 0;

    rt::json::Value number(double d) {
        // JSON has no way to write NaN or an infinity, so both become null.
        if (!std::isfinite(d)) return nullptr;
        return d;
    }

    rt::json::Value write(const Value& v) {
        if (v.isUndefined()) return rt::json::Value{{"$undefined", true}};
        if (v.isBool()) return v.asBool();
        if (v.isInteger()) return v.asInteger();
        if (v.isDouble()) return number(v.asNumber());
        if (v.isString()) return v.asString();
        auto n = v.node();
        // Null values end here, and so does a back reference whose target is gone: it gives null,
        // not the cycle marker below.
        if (!n) return nullptr;
        // A back reference is a cycle wherever it is met: written out from
        // outside its target it would repeat the target, which the reader
        // did not count.
        if (v.isWeak()) return rt::json::Value{{"$cycle", true}};
        // The marker also replaces a node that lies too deep, so "$cycle" in a dump can mean a cut
        // branch as well as a real cycle.
        if (open.count(n.get()) || depth >= rt::json::kMaxDepth / 2 - 2) return rt::json::Value{{"$cycle", true}};
        open.insert(n.get());
        ++depth;
        rt::json::Value out = node(*n);
        --depth;
        // Without this erase, a node shared by two siblings would be taken for a cycle at its
        // second place.
        open.erase(n.get());
        return out;
    }

    rt::json::Value node(const Node& n) {
        switch (n.kind) {
        case NodeKind::Object: {
            const auto& o = static_cast<const Object&>(n);
            rt::json::Value out = rt::json::Value::object();
            if (!o.className.empty()) out["$class"] = o.className;
            // The record's getters win over the stored members, which only add names the record
            // lacks. With a record field id = 7 and members id = 5 and note = "x", the output has
            // id 7 and note "x".
            if (o.record) {
                for (const auto& name : o.record->fieldNames()) out[name] = write(o.record->getField(name));
                for (const auto& [k, val] : o.members)
                    if (!out.contains(k)) out[k] = write(val);
            } else {
                for (const auto& [k, val] : o.members) out[k] = write(val);
            }
            return out;
        }
        case NodeKind::Array: {
            const auto& a = static_cast<const Array&>(n);
            rt::json::Value dense = rt::json::Value::array();
            for (const auto& val : a.dense) dense.push_back(write(val));
            // An array without named entries stays a bare JSON list, and an empty one becomes [].
            if (a.associative.empty()) return dense;
            rt::json::Value assoc = rt::json::Value::object();
            for (const auto& [k, val] : a.associative) assoc[k] = write(val);
            return rt::json::Value{{"$array", dense}, {"$assoc", assoc}};
        }
        case NodeKind::Date: return rt::json::Value{{"$date", number(static_cast<const Date&>(n).millis)}};
        case NodeKind::Xml:
        case NodeKind::XmlDocument: return rt::json::Value{{"$xml", static_cast<const XmlText&>(n).text}};
        case NodeKind::ByteArray: {
            static const char* hex = "0123456789abcdef";
            std::string s;
            // The bytes must be read as unsigned: a plain char may be negative from 0x80 on, and
            // the shift would then index before the digit table. Byte 0xAF gives "af".
            for (unsigned char c : static_cast<const ByteArray&>(n).bytes) {
                s.push_back(hex[c >> 4]);
                s.push_back(hex[c & 15]);
            }
            return rt::json::Value{{"$bytes", s}};
        }
        case NodeKind::Dictionary: {
            rt::json::Value entries = rt::json::Value::array();
            // Entries are written as pairs because a key can be any value, even a node, while a
            // JSON object takes only text as its key.
            for (const auto& [k, val] : static_cast<const Dictionary&>(n).entries)
                entries.push_back(rt::json::Value::array({write(k), write(val)}));
            return rt::json::Value{{"$dict", entries}};
        }
        case NodeKind::Vector: {
            rt::json::Value items = rt::json::Value::array();
            for (const auto& val : static_cast<const Vector&>(n).items) items.push_back(write(val));
            return rt::json::Value{{"$vector", items}};
        }
        }
        return nullptr;
    }
};

}  // namespace

rt::json::Value toJson(const Value& value) { return Writer{}.write(value); }

rt::json::Value envelopeToJson(const Envelope& env) {
    rt::json::Value out = rt::json::Value::object();
    out["version"] = env.version;
    out["headers"] = rt::json::Value::array();
    for (const auto& h : env.headers)
        out["headers"].push_back({{"name", h.name}, {"mustUnderstand", h.mustUnderstand}, {"value", toJson(h.value)}});
    out["messages"] = rt::json::Value::array();
    for (const auto& m : env.messages)
        out["messages"].push_back({{"target", m.target}, {"response", m.response}, {"body", toJson(m.body)}});
    return out;
}

Value toAmf(const rt::json::Value& value) {
    using Json = rt::json::Value;
    switch (value.type()) {
        case Json::value_t::null:
            return Value(nullptr);
        case Json::value_t::boolean:
            return Value(value.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            // The range test is done on the double, so an unsigned number too large for int64 is
            // sorted out before the signed read below. 2147483647 stays an integer, 2147483648
            // becomes a double.
            const double d = value.get<double>();
            if (d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max())
                return Value(int(value.get<std::int64_t>()));
            return Value(d);
        }
        case Json::value_t::number_float:
            return Value(value.get<double>());
        case Json::value_t::string:
            return Value(value.get<std::string>());
        case Json::value_t::array: {
            auto a = makeArray();
            for (const auto& item : value) a->dense.push_back(toAmf(item));
            return Value(a);
        }
        case Json::value_t::object: {
            auto o = makeObject();
            for (const auto& [key, item] : value.items()) o->set(key, toAmf(item));
            return Value(o);
        }
        // JSON kinds not listed above become undefined, not null.
        default:
            return Value();
    }
}

std::optional<double> readNumber(const Value& value, NumberReading how) {
    // The kind is tested first because asNumber() gives 0 for anything that is no number, which
    // would look like a real zero. Truncation goes toward zero, so -2.7 read as LeadingInteger is
    // -2.
    if (value.isNumber()) {
        const double d = value.asNumber();
        if (!std::isfinite(d)) return std::nullopt;
        return how == NumberReading::LeadingInteger ? std::trunc(d) : d;
    }
    if (value.isString()) return rt::readNumber(value.asString(), how);
    return std::nullopt;
}

}  // namespace rt::remoting
