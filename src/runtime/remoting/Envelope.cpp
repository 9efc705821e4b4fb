/*
 * Decodes and encodes the envelope that carries remote values, and handles the targets that pair a
 * call with its reply. Decoding runs one reader over the input from front to back, and the first
 * failure ends it with an AmfError. Encoding builds each value in a separate writer first, because
 * its byte length goes in front of it. The call number put into a message by callMessage is what
 * parseReplyTarget reads back from the reply.
 */
#include "runtime/remoting/Envelope.hpp"

#include <charconv>

namespace rt::remoting {

namespace {
// Carries a failed read out of nested calls; decodeEnvelope catches it, so callers see an
// AmfResult and not this exception.
struct Bad {
    AmfError error;
};
template <class T>
T take(AmfResult<T> r) {
    if (!r) throw Bad{r.error()};
    return std::move(r).value();
}
}  // namespace

AmfResult<Envelope> decodeEnvelope(std::string_view bytes) {
    AmfReader r(bytes);
    Envelope env;
    try {
        env.version = take(r.readU16());
        if (env.version != 0 && env.version != 3)
            return AmfError{"unknown envelope version " + std::to_string(env.version), 0};
        std::uint16_t headerCount = take(r.readU16());
        for (std::uint16_t i = 0; i < headerCount; ++i) {
            EnvelopeHeader h;
            h.name = take(r.readUtf8());
            h.mustUnderstand = take(r.readU8()) != 0;
            std::uint32_t length = take(r.readU32());
            // The length is compared with the bytes left before the value is read. 0xFFFFFFFF is
            // exempt from this test and the one after the value, which then simply ends where the
            // reader stops.
            if (length != 0xFFFFFFFFu && length > r.remaining()) return AmfError{"header length overruns the input", r.offset()};
            std::size_t start = r.offset();
            // References count from the start of each value, so tables left from the previous one
            // would resolve them wrongly. The encoder matches this by using a new writer for each
            // value.
            r.resetTables();
            h.value = take(r.readAmf0());
            // The value must fill its stated length exactly: with a length of 10 and a value that
            // ends after 8 bytes, the envelope is refused, and the error points at the value's
            // start.
            if (length != 0xFFFFFFFFu && r.offset() - start != length)
                return AmfError{"header length does not match its value", start};
            env.headers.push_back(std::move(h));
        }
        std::uint16_t messageCount = take(r.readU16());
        for (std::uint16_t i = 0; i < messageCount; ++i) {
            EnvelopeMessage m;
            m.target = take(r.readUtf8());
            m.response = take(r.readUtf8());
            std::uint32_t length = take(r.readU32());
            if (length != 0xFFFFFFFFu && length > r.remaining()) return AmfError{"message length overruns the input", r.offset()};
            std::size_t start = r.offset();
            // Each body starts with empty tables too, whatever the headers or earlier messages
            // held.
            r.resetTables();
            m.body = take(r.readAmf0());
            if (length != 0xFFFFFFFFu && r.offset() - start != length)
                return AmfError{"message length does not match its body", start};
            env.messages.push_back(std::move(m));
        }
        if (r.remaining() != 0) return AmfError{"trailing bytes after the envelope", r.offset()};
    } catch (const Bad& b) {
        return b.error;
    }
    return env;
}

namespace {
// A value of the envelope: AMF0, or with AMF3 encoding through the switch
// marker; a strict array of arguments stays AMF0 with switched items.
std::string bodyBytes(const Value& v, bool amf3) {
    AmfWriter w;
    if (!amf3) {
        w.writeAmf0(v);
        return w.take();
    }
    auto n = v.node();
    // Only a purely dense array can be written as a strict array, which has no place for names;
    // one with an associative part is switched to AMF3 as a whole.
    if (n && n->kind == NodeKind::Array && static_cast<const Array&>(*n).associative.empty()) {
        const auto& a = static_cast<const Array&>(*n);
        // 0x0A is the AMF0 strict array marker, followed by a 32-bit count and the items. Two
        // arguments give 0A 00 00 00 02 and then two values, each behind its own switch marker.
        w.writeU8(0x0A);
        w.writeU32(std::uint32_t(a.dense.size()));
        for (const auto& item : a.dense) w.writeAmf0SwitchedToAmf3(item);
        return w.take();
    }
    w.writeAmf0SwitchedToAmf3(v);
    return w.take();
}
}  // namespace

std::string encodeEnvelope(const Envelope& env) {
    // Version 3 alone selects AMF3 bodies; any other version writes plain AMF0.
    const bool amf3 = env.version == 3;
    AmfWriter w;
    w.writeU16(env.version);
    w.writeU16(std::uint16_t(env.headers.size()));
    for (const auto& h : env.headers) {
        w.writeUtf8(h.name);
        w.writeU8(h.mustUnderstand ? 1 : 0);
        std::string b = bodyBytes(h.value, amf3);
        w.writeU32(std::uint32_t(b.size()));
        w.writeRaw(b);
    }
    w.writeU16(std::uint16_t(env.messages.size()));
    for (const auto& m : env.messages) {
        w.writeUtf8(m.target);
        w.writeUtf8(m.response);
        std::string b = bodyBytes(m.body, amf3);
        w.writeU32(std::uint32_t(b.size()));
        w.writeRaw(b);
    }
    return w.take();
}

// The arguments travel as one dense array, even when there are none. Call 7 gets the response
// "/7", and its reply is then addressed to "/7/onResult" or "/7/onStatus".
EnvelopeMessage callMessage(const std::string& command, int callId, const std::vector<Value>& args) {
    return EnvelopeMessage{command, "/" + std::to_string(callId), Value(makeArray(args))};
}

Result<ReplyTarget, Error> parseReplyTarget(const std::string& target) {
    auto notAReply = [&target] {
        return Error{"\"" + target + "\" is not a reply target (/N/onResult or /N/onStatus)"};
    };
    if (target.size() < 2 || target[0] != '/') return notAReply();
    // The search starts behind the leading slash. In "/12/onResult" it finds index 3, which leaves
    // "12" as the number and "onResult" as the kind.
    auto slash = target.find('/', 1);
    if (slash == std::string::npos) return notAReply();
    const char* first = target.data() + 1;
    const char* last = target.data() + slash;
    ReplyTarget reply;
    auto [p, ec] = std::from_chars(first, last, reply.callId);
    // The whole stretch between the slashes must be a number that fits: "/12x/onResult" stops
    // early at the x, "//onResult" has no digits, and a number out of range sets ec.
    if (ec != std::errc() || p != last || first == last) return notAReply();
    // The rest is taken to its end and compared exactly, so "/12/onResult/x" is refused.
    std::string kind = target.substr(slash + 1);
    if (kind == "onResult") reply.isResult = true;
    else if (kind == "onStatus") reply.isResult = false;
    else return notAReply();
    return reply;
}

}  // namespace rt::remoting
