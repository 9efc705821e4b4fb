#pragma once
// The shared code file that phase one loads before any module: loading it
// puts its classes into the code space that every module shares. Its main
// object is made by the loader and not used further; it is not a module.

#include "runtime/events/Object.hpp"

namespace core::masterSourceProvider {

class MasterSourceProvider : public rt::Object {
public:
    static constexpr const char* QUALIFIED_NAME = "core.masterSourceProvider::MasterSourceProvider";
};

} // namespace core::masterSourceProvider
