/*
 * Reads JSON through nlohmann's parser and writes it with its own writer. parse() limits the
 * nesting with a callback and turns the library's exceptions into a DataError with an offset into
 * the text. stringify() walks the value recursively, with write() choosing by type and
 * writeMembers() calling back into it for each element. Strings and keys, as well as quote(), go
 * through writeString(), so escaping is the same everywhere.
 */
#include "runtime/data/Json.hpp"

#include <algorithm>

#include "runtime/data/NumberText.hpp"
#include "runtime/data/Utf8.hpp"

namespace rt::json {

namespace {

// Thrown by the depth callback to abandon a parse. It is not derived from the library's
// exceptions, so parse() can tell it apart.
struct TooDeep {};

// nlohmann's message without its "[json.exception...] parse error at line
// L, column C: " prefix, since DataError carries the position itself.
std::string plainMessage(const char* what) {
    std::string_view message(what);
    if (const auto close = message.find("] "); close != std::string_view::npos) message.remove_prefix(close + 2);
    if (message.starts_with("parse error"))
        if (const auto colon = message.find(": "); colon != std::string_view::npos) message.remove_prefix(colon + 2);
    return std::string(message);
}

void writeString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const auto cp = utf8::decode(text, pos);
        if (!cp) {
            // Bytes that are not valid UTF-8 become U+FFFD, and stepping one byte on keeps the
            // loop moving, so the output stays valid UTF-8.
            out += "\xEF\xBF\xBD";
            ++pos;
            continue;
        }
        switch (*cp) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (*cp < 0x20) {
                out += "\\u00";
                out += kHex[*cp >> 4];
                out += kHex[*cp & 0x0F];
            } else {
                // Everything else is copied as its original bytes, so non-ASCII text is not
                // escaped.
                out.append(text.substr(start, pos - start));
            }
        }
    }
    out += '"';
}

class Writer {
public:
    // A negative indent counts as 0, which means compact output on one line; more than 10 counts
    // as 10.
    explicit Writer(int indent) : indent_(static_cast<std::size_t>(std::clamp(indent, 0, 10))) {}

    void write(const Value& value, std::size_t depth) {
        switch (value.type()) {
        case Value::value_t::object:
            writeMembers('{', '}', value, depth, true);
            break;
        case Value::value_t::array:
            writeMembers('[', ']', value, depth, false);
            break;
        case Value::value_t::string:
            writeString(out, value.get_ref<const std::string&>());
            break;
        case Value::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Value::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            break;
        case Value::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            break;
        case Value::value_t::number_float: {
            const double number = value.get<double>();
            // JSON has no text for infinity or NaN, so they turn into null and do not read back as
            // numbers.
            out += std::isfinite(number) ? numberToString(number) : "null";
            break;
        }
        default:  // null, and the binary and discarded kinds JSON has no text for
            out += "null";
        }
    }

    std::string out;

private:
    void writeMembers(char open, char close, const Value& value, std::size_t depth, bool named) {
        out += open;
        // An empty container is written as {} or [] even when indenting, with no line break
        // inside.
        if (value.empty()) {
            out += close;
            return;
        }
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            newLine(depth + 1);
            // Only objects have keys; asking an array's iterator for one would throw.
            if (named) {
                writeString(out, it.key());
                out += indent_ ? ": " : ":";
            }
            write(*it, depth + 1);
        }
        // The closing bracket returns to the container's own depth: with indent 2, [1] becomes
        // "[", "  1" and "]" on three lines.
        newLine(depth);
        out += close;
    }

    void newLine(std::size_t depth) {
        if (!indent_) return;
        out += '\n';
        out.append(depth * indent_, ' ');
    }

    std::size_t indent_;
};

} // namespace

Result<Value> parse(std::string_view text) {
    const Value::parser_callback_t limitDepth = [](int depth, nlohmann::detail::parse_event_t event, Value&) {
        // Checked where a container opens, so parsing stops before going deeper.
        if (depth > kMaxDepth && (event == nlohmann::detail::parse_event_t::object_start ||
                                  event == nlohmann::detail::parse_event_t::array_start))
            throw TooDeep{};
        // True keeps the value; false would make the parser discard it.
        return true;
    };
    try {
        // The last two arguments let the parser throw, which the handlers below rely on, and make
        // comments in the text an error.
        return Value::parse(text.begin(), text.end(), limitDepth, true, false);
    } catch (const TooDeep&) {
        return DataError::at(text, 0, "Nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    } catch (const Value::parse_error& e) {
        // The library counts bytes from 1, so byte 5 is offset 4; the test keeps 0 from wrapping
        // around.
        return DataError::at(text, e.byte > 0 ? e.byte - 1 : 0, plainMessage(e.what()));
    } catch (const Value::exception& e) {
        // Number overflow: the message quotes the literal, which gives its place.
        const std::string message = plainMessage(e.what());
        std::size_t offset = 0;
        const auto open = message.find('\'');
        const auto close = message.rfind('\'');
        // For [1, 1e999] the quoted literal 1e999 is found at offset 4. If the search fails, the
        // min turns npos into the end of the text; a message without a quoted part leaves the
        // offset at 0.
        if (open != std::string::npos && close > open)
            offset = std::min(text.find(std::string_view(message).substr(open + 1, close - open - 1)), text.size());
        return DataError::at(text, offset, message);
    }
}

std::string stringify(const Value& value, int indent) {
    Writer writer(indent);
    writer.write(value, 0);
    // The result is a member of the writer, so a plain return would copy it.
    return std::move(writer.out);
}

std::string quote(std::string_view text) {
    std::string out;
    // Room for the text and its two quotes; escapes make the string grow further.
    out.reserve(text.size() + 2);
    writeString(out, text);
    return out;
}

} // namespace rt::json
