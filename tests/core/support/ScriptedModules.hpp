#pragma once
// The test modules' classes: a service or a utility of the real base
// classes whose init follows the script, and the macros that make a module
// file of one of them. The module's name is its class name; each class
// lives in its own namespace with its own dependency accessor.

#include <typeinfo>

#include "Script.hpp"
#include "runtime/modules/Module.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "utilityBase/UtilityBase.hpp"

namespace coretest {

template <class BaseClass>
class Scripted : public BaseClass, public ScriptedModule {
public:
    using BaseClass::BaseClass;
    void init() override { Script::instance().runInit(*this); }
    void reportReady() override { this->_readyCallback(); }
    base::IBase& module() override { return *this; }
};

class ScriptedService : public Scripted<serviceBase::ServiceBase> {
public:
    explicit ScriptedService(const std::type_info& serviceClass) : Scripted(serviceClass) {
        setServiceVersion("1.0.0 - test service");
    }
};

class ScriptedUtility : public Scripted<utilityBase::UtilityBase> {
public:
    ScriptedUtility() { setUtilityVersion("1.0.0 - test utility"); }
};

} // namespace coretest

// Defines the module file's class Name in namespace coretest::ns, its
// accessor (slots from the script) and the entry point.
#define CORETEST_ACCESSOR(ns, Name)                                                                     \
    namespace coretest::ns {                                                                            \
    struct ServiceUtilityAccessor {                                                                     \
        static base::AccessorSlots slots() { return ::coretest::Script::instance().slotsFor(#Name); }  \
    };                                                                                                  \
    }                                                                                                   \
    DORVEL_REGISTER_ACCESSOR(coretest::ns::ServiceUtilityAccessor);                                     \
    DORVEL_MODULE(coretest::ns::Name)

#define CORETEST_SERVICE(ns, Name)                                                                      \
    namespace coretest::ns {                                                                            \
    class Name final : public ::coretest::ScriptedService {                                             \
    public:                                                                                             \
        Name() : ScriptedService(typeid(Name)) {}                                                       \
    };                                                                                                  \
    }                                                                                                   \
    CORETEST_ACCESSOR(ns, Name)

#define CORETEST_UTILITY(ns, Name)                                                                      \
    namespace coretest::ns {                                                                            \
    class Name final : public ::coretest::ScriptedUtility {};                                           \
    }                                                                                                   \
    CORETEST_ACCESSOR(ns, Name)
