/*
 * Reads the variant inside Value and keeps the ordered member list of Object. Asking a value for
 * the wrong kind gives a fallback (0, empty text, null or undefined), so lookups can be chained
 * through member() without testing each step. Strong and weak references are read through the same
 * calls, a weak one being locked anew each time.
 */
#include "runtime/remoting/AmfValue.hpp"

#include <cmath>

namespace rt::remoting {

bool Value::isNull() const {
    if (std::holds_alternative<std::nullptr_t>(v_)) return true;
    if (auto* w = std::get_if<std::weak_ptr<Node>>(&v_)) return w->expired();
    return false;
}

double Value::asNumber() const {
    if (auto* i = std::get_if<std::int32_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) return *d;
    return 0;
}

const std::string& Value::asString() const {
    // Static, because the caller receives a reference that must outlive this call.
    static const std::string empty;
    auto* s = std::get_if<std::string>(&v_);
    return s ? *s : empty;
}

std::shared_ptr<Node> Value::node() const {
    if (auto* n = std::get_if<std::shared_ptr<Node>>(&v_)) return *n;
    if (auto* w = std::get_if<std::weak_ptr<Node>>(&v_)) return w->lock();
    return nullptr;
}

// The pointer is borrowed and keeps nothing alive; hold the result of node() when the owner might
// go away meanwhile.
Object* Value::object() const {
    if (auto* n = std::get_if<std::shared_ptr<Node>>(&v_))
        return (*n && (*n)->kind == NodeKind::Object) ? static_cast<Object*>(n->get()) : nullptr;
    if (auto* w = std::get_if<std::weak_ptr<Node>>(&v_)) {
        auto n = w->lock();  // the target outlives this call through its strong owner
        return (n && n->kind == NodeKind::Object) ? static_cast<Object*>(n.get()) : nullptr;
    }
    return nullptr;
}

Value Value::member(const std::string& name) const {
    auto* o = object();
    return o ? o->get(name) : Value();
}

// A missing name and a member stored as undefined look the same here; has() tells them apart.
Value Object::get(const std::string& name) const {
    for (const auto& [k, v] : members)
        if (k == name) return v;
    return {};
}

bool Object::has(const std::string& name) const {
    for (const auto& m : members)
        if (m.first == name) return true;
    return false;
}

// Replacing keeps the member's position and adding goes to the end, so the sealed members stay in
// front. Only `members` changes; an attached record is not told.
void Object::set(const std::string& name, Value value) {
    for (auto& [k, v] : members)
        if (k == name) {
            v = std::move(value);
            return;
        }
    members.emplace_back(name, std::move(value));
}

std::shared_ptr<Object> makeObject(std::string alias) { return std::make_shared<Object>(std::move(alias)); }

std::shared_ptr<Array> makeArray(std::vector<Value> dense) {
    auto a = std::make_shared<Array>();
    a->dense = std::move(dense);
    return a;
}

}  // namespace rt::remoting
