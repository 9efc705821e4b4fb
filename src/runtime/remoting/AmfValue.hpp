#pragma once
// Values of the remote-object formats (AMF0 and AMF3).
//
// A Value is a scalar (undefined, null, boolean, integer, double, string) or
// a reference to a Node (object, array, date, XML, byte array, dictionary,
// vector). Nodes are shared: two members that refer to the same node are the
// same object on the wire, and the writers send the second as a reference.
//
// A reference back into an object that contains it (a cycle) is held weakly,
// so a cyclic graph is freed with its root; such a back reference reads as
// null once nothing else holds its target. Readers create back references
// themselves; code that builds a cycle by hand uses Value::weak().

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rt::remoting {

class Node;
class Object;
class Record;

struct Undefined {
    bool operator==(const Undefined&) const = default;
};

class Value {
public:
    Value() = default;  // undefined
    Value(std::nullptr_t) : v_(nullptr) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int32_t(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::shared_ptr<Node> n) : v_(std::move(n)) {}

    // A weak reference to a node (for building cycles).
    static Value weak(const std::shared_ptr<Node>& n) {
        Value v;
        v.v_ = std::weak_ptr<Node>(n);
        return v;
    }

    bool isUndefined() const { return std::holds_alternative<Undefined>(v_); }
    // Null, or a back reference whose target is gone.
    bool isNull() const;
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInteger() const { return std::holds_alternative<std::int32_t>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isNode() const { return node() != nullptr; }
    bool isWeak() const { return std::holds_alternative<std::weak_ptr<Node>>(v_); }

    bool asBool() const { return isBool() ? std::get<bool>(v_) : false; }
    std::int32_t asInteger() const { return isInteger() ? std::get<std::int32_t>(v_) : 0; }
    // An integer or a double as a double; 0 otherwise.
    double asNumber() const;
    const std::string& asString() const;
    std::shared_ptr<Node> node() const;

    // The object this value refers to, or null when it is no object.
    Object* object() const;
    // A member of the object this value refers to; undefined otherwise.
    Value member(const std::string& name) const;

private:
    std::variant<Undefined, std::nullptr_t, bool, std::int32_t, double, std::string, std::shared_ptr<Node>,
                 std::weak_ptr<Node>>
        v_;
};

enum class NodeKind { Object, Array, Date, Xml, XmlDocument, ByteArray, Dictionary, Vector };

class Node {
public:
    explicit Node(NodeKind k) : kind(k) {}
    virtual ~Node() = default;
    const NodeKind kind;
};

// A typed or anonymous object. `className` is the alias read from the wire
// (empty for an anonymous object). `record` is set only when the alias is
// registered (see ClassAliasRegistry): the members were then also handed to
// the record's setters. Sealed members come first, in `sealedCount`.
class Object : public Node {
public:
    Object() : Node(NodeKind::Object) {}
    explicit Object(std::string alias) : Node(NodeKind::Object), className(std::move(alias)) {}

    std::string className;
    bool dynamic = true;
    std::size_t sealedCount = 0;
    std::vector<std::pair<std::string, Value>> members;
    std::shared_ptr<Record> record;

    // The member of that name; undefined when absent.
    Value get(const std::string& name) const;
    bool has(const std::string& name) const;
    // Sets (or adds, as a dynamic member) the member of that name.
    void set(const std::string& name, Value value);
};

// An array with a dense part and an associative part.
class Array : public Node {
public:
    Array() : Node(NodeKind::Array) {}
    std::vector<Value> dense;
    std::vector<std::pair<std::string, Value>> associative;
};

class Date : public Node {
public:
    explicit Date(double ms = 0) : Node(NodeKind::Date), millis(ms) {}
    double millis;  // milliseconds since 1970-01-01 UTC
};

// XML text; `kind` Xml is the newer XML type, XmlDocument the legacy one.
class XmlText : public Node {
public:
    XmlText(NodeKind k, std::string t) : Node(k), text(std::move(t)) {}
    std::string text;
};

class ByteArray : public Node {
public:
    explicit ByteArray(std::string b = {}) : Node(NodeKind::ByteArray), bytes(std::move(b)) {}
    std::string bytes;
};

class Dictionary : public Node {
public:
    Dictionary() : Node(NodeKind::Dictionary) {}
    bool weakKeys = false;
    std::vector<std::pair<Value, Value>> entries;
};

enum class VectorType { Int, Uint, Double, Object };

class Vector : public Node {
public:
    explicit Vector(VectorType t = VectorType::Object) : Node(NodeKind::Vector), type(t) {}
    VectorType type;
    bool fixed = false;
    std::string typeName;  // element type name of an object vector; "" or "*" for any
    std::vector<Value> items;  // Int: integers; Uint and Double: numbers
};

// Helpers to build values.
std::shared_ptr<Object> makeObject(std::string alias = {});
std::shared_ptr<Array> makeArray(std::vector<Value> dense = {});

}  // namespace rt::remoting
