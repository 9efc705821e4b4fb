#pragma once
// The trace and error channel of the core's own classes: the core object and
// the loading pipeline, which run before any service exists. Lines go to the
// debug output; a severity-1 or severity-2 error is critical: it tells the
// hosting page (web build), sets IS_CRITICAL_ERROR for the rest of the run and
// dispatches CORE_CRITICAL_ERROR_EVENT on the core, all before ERROR returns.
//
// Every line starts with "[" + the source's class name + "] (" + method + ") ".
// C++ has no call-stack names, so the caller names its own frame: the class
// that defines the calling method and the method's name. As with a stack walk,
// a frame that belongs to another class than the source's own (a method
// inherited from a base class) is not found, and the method part reads
// "Constructor", as it does for a call from a constructor.
//
//   CoreReport::TRACE_INFO(*this, {"ContentLoader", "everythingLoaded"}, "...");

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace core {

class ICore;

class CoreReport {
public:
    // The calling frame: the class that defines the method, and the method
    // (the class's own name, or "Constructor", for a constructor).
    struct Caller {
        std::string_view definingClass;
        std::string_view method;
    };

    // A failure attached to an error: numeric id, message and call-stack
    // text (none prints as "null").
    struct Failure {
        int errorID = 0;
        std::string message;
        std::optional<std::string> stackTrace;
    };

    static constexpr const char* SEV_1_ERROR = "SEV_1_ERROR";
    static constexpr const char* SEV_2_ERROR = "SEV_2_ERROR";
    static constexpr const char* SEV_3_ERROR = "SEV_3_ERROR";
    static constexpr const char* SEV_4_ERROR = "SEV_4_ERROR";
    static constexpr const char* SEV_5_ERROR = "SEV_5_ERROR";

    // Set by the first critical error; never cleared during a run.
    static bool IS_CRITICAL_ERROR;
    // The core on which critical errors are dispatched; set by the core's
    // constructor (and cleared when that core is destroyed).
    static ICore* CORE_REF;

    template <class Source>
    static void TRACE_INFO(const Source& source, Caller caller, std::string_view message) {
        traceInfo(typeid(source), caller, message);
    }

    template <class Source>
    static void ERROR(const Source& source, Caller caller, std::string_view severity, std::string_view errorMessage,
                      const std::optional<Failure>& failure = std::nullopt) {
        error(typeid(source), caller, severity, errorMessage, failure);
    }

    // "[Class] (method) " for a source of this dynamic type.
    static std::string prefix(const std::type_info& sourceType, Caller caller);

    static void traceInfo(const std::type_info& sourceType, Caller caller, std::string_view message);
    static void error(const std::type_info& sourceType, Caller caller, std::string_view severity,
                      std::string_view errorMessage, const std::optional<Failure>& failure);

    // Test support only: a fresh run in the same process.
    static void resetForTesting();

    CoreReport() = delete;
};

} // namespace core
