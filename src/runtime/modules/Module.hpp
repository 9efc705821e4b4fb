#pragma once
// What a module file exports. Every module file defines exactly one entry
// point, normally with DORVEL_MODULE in one of its sources:
//
//   DORVEL_REGISTER_CLASS(services::errorService::ErrorService, "services.errorService::ErrorService");
//   DORVEL_MODULE(services::errorService::ErrorService)
//
// The loader calls the entry point once per load; it stores the module's
// main object in *mainObject. It may throw or leave *mainObject empty; the
// loader turns both into a failed load.

#include <memory>
#include <type_traits>

#include "runtime/events/Object.hpp"

// The entry point's symbol name, as the loader looks it up.
#define DORVEL_MODULE_ENTRY_POINT_NAME "dorvel_module_create"

extern "C" void dorvel_module_create(std::shared_ptr<rt::Object>* mainObject);

namespace rt {
using ModuleEntryPoint = void (*)(std::shared_ptr<Object>* mainObject);
} // namespace rt

// Defines the entry point: the main object is a new ClassName, made with its
// default constructor.
#define DORVEL_MODULE(ClassName)                                                                   \
    static_assert(std::is_base_of_v<::rt::Object, ClassName>, "a module's main class derives from rt::Object"); \
    extern "C" __attribute__((visibility("default"))) void dorvel_module_create(                   \
        std::shared_ptr<::rt::Object>* mainObject) {                                               \
        *mainObject = std::make_shared<ClassName>();                                               \
    }
