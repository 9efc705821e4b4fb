#pragma once
// Finding a named child of a display object that may or may not be a
// container, as skins and laid-out screens are walked.

#include <string_view>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

// The first child called `name` of `parent`; null when `parent` is null,
// no container, or has no such child.
inline DisplayObject* childNamed(const DisplayObject* parent, std::string_view name) {
    const auto* container = parent ? parent->asContainer() : nullptr;
    return container ? container->getChildByName(name) : nullptr;
}

// The same child as a T (a TextField, a MovieClip, ...); null as above and
// when the child is of another kind.
template <class T>
T* childNamed(const DisplayObject* parent, std::string_view name) {
    return dynamic_cast<T*>(childNamed(parent, name));
}

} // namespace rt
