#pragma once
// Root of every runtime object that can be made by class name (modules,
// display objects of symbol libraries, framework objects).

namespace rt {

class Object {
public:
    virtual ~Object() = default;
};

} // namespace rt
