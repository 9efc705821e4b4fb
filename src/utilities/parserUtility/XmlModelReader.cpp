#include "utilities/parserUtility/XmlModelReader.hpp"

#include <pugixml.hpp>

#include "runtime/data/Xml.hpp"

namespace utilities::parserUtility {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Deeper documents are refused, so that no walk over the model (copying,
// comparing, writing) can run out of stack.
constexpr int kMaxDepth = rt::json::kMaxDepth;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool isText(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Children that count: elements and text that is more than white space
// (comments and processing instructions are already gone).
bool counts(const pugi::xml_node& node) {
    if (node.type() == pugi::node_element) return true;
    return isText(node) && !trimmed(node.value()).empty();
}

// The text form of an element: its trimmed text for text-only content, its
// markup (own tags included) for mixed content.
std::string textForm(const pugi::xml_node& element) {
    std::string text;
    for (const auto& child : element.children()) {
        if (child.type() == pugi::node_element) return rt::xml::serialize(element);
        if (isText(child)) text += trimmed(child.value());
    }
    return text;
}

bool tooDeep(const pugi::xml_node& root) {
    struct DepthCheck : pugi::xml_tree_walker {
        bool deep = false;
        bool for_each(pugi::xml_node&) override {
            if (depth() >= kMaxDepth) deep = true;
            return !deep;
        }
    } check;
    pugi::xml_node walked = root;
    walked.traverse(check);
    return check.deep;
}

class NodeBuilder {
public:
    NodeBuilder(WatchDogList* watchDogs, const XmlModelReader::ConflictReport& report)
        : watchDogs_(watchDogs), report_(report) {}

    void build(const pugi::xml_node& element, rt::json::Value& node) {
        fireWatchDog(element.name());
        for (const auto& attribute : element.attributes()) {
            const std::string_view name = attribute.name();
            // Namespace declarations are not attributes of the element.
            if (name == "xmlns" || name.starts_with("xmlns:")) continue;
            node[std::string(name)] = attribute.value();
        }
        for (const auto& child : element.children()) {
            if (!counts(child)) continue;
            if (isText(child)) {
                node[XmlModelReader::TEXT_ENTRY] = textForm(element);
                continue;
            }
            const std::string name = child.name();
            if (XmlModelReader::reservedNames().contains(name)) {
                conflict("WARNING. XML tag <" + name + "> conflicts with " + XmlModelReader::LIST_TYPE_NAME +
                         " method name. XML tag <" + name + "> ignored.");
                continue;
            }
            if (!node.contains(name)) {
                node[name] = rt::json::Value::array();
            } else if (!node[name].is_array()) {
                conflict("ERROR. XML tag <" + name + "> conflicts with attribute on same level and have been ignored.");
                node[name] = rt::json::Value::array();
            }
            rt::json::Value& list = node[name];
            list.push_back(rt::json::Value::object());
            // Only the new child changes while it is built, so the reference holds.
            build(child, list.back());
        }
    }

private:
    void fireWatchDog(std::string_view name) {
        if (!watchDogs_) return;
        for (auto& record : *watchDogs_) {
            if (record.triggered == false && record.tags.find(name) != std::string::npos) {
                record.triggered = true;
                return;
            }
        }
    }

    void conflict(const std::string& message) {
        if (report_) report_(message);
    }

    WatchDogList* watchDogs_;
    const XmlModelReader::ConflictReport& report_;
};

} // namespace

std::string XmlModelReader::clean(std::string_view text) {
    std::string cleaned(text);
    if (const auto mark = cleaned.find(kByteOrderMark); mark != std::string::npos)
        cleaned.erase(mark, kByteOrderMark.size());
    // Bytes of characters beyond ASCII are all 0x80 or more, so a byte-wise
    // cut keeps them whole.
    std::size_t end = cleaned.size();
    while (end > 0 && static_cast<unsigned char>(cleaned[end - 1]) < 32) --end;
    cleaned.resize(end);
    return cleaned;
}

const std::set<std::string, std::less<>>& XmlModelReader::reservedNames() {
    static const std::set<std::string, std::less<>> names{
        "concat", "every", "filter", "forEach", "indexOf", "join", "lastIndexOf", "map", "pop", "push",
        "reverse", "shift", "slice", "some", "sort", "sortOn", "splice", "toLocaleString", "toString",
        "unshift", "valueOf", "hasOwnProperty", "isPrototypeOf", "propertyIsEnumerable", "constructor"};
    return names;
}

ParseResult XmlModelReader::read(std::string_view text, WatchDogList* watchDogs, const ConflictReport& report) {
    std::string cleaned = clean(text);
    rt::json::Value top = rt::json::Value::object();
    if (cleaned.find('<') == std::string::npos) {
        top[SOURCE_ENTRY] = std::move(cleaned);
        return top;
    }
    auto document = rt::xml::parse(cleaned);
    if (!document) return ParseError{"XMLError", document.error().describe(), document.error().offset};
    const pugi::xml_node root = document->document_element();
    if (tooDeep(root))
        return ParseError{"XMLError", "elements nested more than " + std::to_string(kMaxDepth) + " deep", 0};
    NodeBuilder builder(watchDogs, report);
    rt::json::Value& rootNode = top[root.name()] = rt::json::Value::object();
    builder.build(root, rootNode);
    // After the root: a root element named "responseSource" gives way to the text.
    top[SOURCE_ENTRY] = std::move(cleaned);
    return top;
}

} // namespace utilities::parserUtility
