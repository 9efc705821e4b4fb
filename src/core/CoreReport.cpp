/*
 * Builds the text of traces and error blocks, writes it to the debug or warning output and
 * escalates errors of severity 1 and 2. Escalation has a fixed order: the hosting page is told,
 * the critical flag is set, then the event goes to the core in CORE_REF, so its listeners already
 * see the flag.
 */
#include "core/CoreReport.hpp"

#include <exception>

#include "base/DebugOutput.hpp"
#include "contracts/HostingPageCalls.hpp"
#include "contracts/ICore.hpp"
#include "contracts/events/CoreCriticalErrorEvent.hpp"
#include "runtime/modules/ClassRegistry.hpp"

namespace core {

bool CoreReport::IS_CRITICAL_ERROR = false;
ICore* CoreReport::CORE_REF = nullptr;

std::string CoreReport::prefix(const std::type_info& sourceType, Caller caller) {
    const std::string className = rt::simpleName(rt::derivedClassName(sourceType));
    std::string method(caller.method);
    // A call from ContentLoader with {"ContentLoader", "everythingLoaded"} gives "[ContentLoader]
    // (everythingLoaded) ", while the core's {"Core", "Core"} gives "[Core] (Constructor) ".
    if (caller.definingClass != className || method.empty() || method == className) method = "Constructor";
    return "[" + className + "] (" + method + ") ";
}

void CoreReport::traceInfo(const std::type_info& sourceType, Caller caller, std::string_view message) {
    base::debugOutput(prefix(sourceType, caller) + std::string(message));
}

void CoreReport::error(const std::type_info& sourceType, Caller caller, std::string_view severity,
                       std::string_view errorMessage, const std::optional<Failure>& failure) {
    std::string block = "\n!!!!!!!!! CORE ERROR !!!!!!!!!\n-->" + prefix(sourceType, caller) + " - " +
                        std::string(severity) + " - " + std::string(errorMessage);
    if (failure) {
        block += "\n--> Error ID: " + std::to_string(failure->errorID) + "\n--> Error message: " + failure->message +
                 "\n--> Error stacktrace: " + failure->stackTrace.value_or("null");
    }
    block += "\n!!!!!! END OF CORE ERROR !!!!!!\n";
    base::warningOutput(block);

    // Both sides compare as string_view, by characters and not by pointer, so a severity text from
    // elsewhere matches too. Other severities end here, with the output alone.
    if (severity != SEV_1_ERROR && severity != SEV_2_ERROR) return;
    HostingPageCalls::reportCriticalError();
    IS_CRITICAL_ERROR = true;
    // Without a core the flag stays set and only the event is skipped.
    if (!CORE_REF) return;
    events::CoreCriticalErrorEvent event(CORE_REF->CORE_CRITICAL_ERROR_EVENT());
    // A failing listener must not break the operation that reported.
    try {
        CORE_REF->dispatchEvent(event);
    } catch (const std::exception& e) {
        base::warningOutput(std::string("A listener of CORE_CRITICAL_ERROR_EVENT failed: ") + e.what());
    } catch (...) {
        base::warningOutput("A listener of CORE_CRITICAL_ERROR_EVENT failed");
    }
}

void CoreReport::resetForTesting() {
    IS_CRITICAL_ERROR = false;
    CORE_REF = nullptr;
}

} // namespace core
