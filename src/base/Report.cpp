/*
 * Holds the program-wide reporting state and routes traces and errors through it. Module
 * registration fills in the log and error services as they become available; later calls use
 * whatever is bound at that moment. A trace can reach both a routed function and the log service,
 * while an error goes to the error service or, without one, becomes a trace.
 */
#include "base/Report.hpp"

#include <exception>
#include <map>

#include "base/DebugOutput.hpp"
#include "base/MemTracker.hpp"
#include "base/ReportTargets.hpp"
#include "contracts/ICore.hpp"
#include "runtime/display/DisplayObject.hpp"

namespace base {

namespace {

// These are owning pointers: a bound service stays alive until releaseTargets or resetForTesting
// lets go of it.
struct ReportState {
    std::shared_ptr<ILogServiceReportTarget> logService;
    std::shared_ptr<IErrorServiceReportTarget> errorService;
    std::unique_ptr<MemTracker> memTracker;
    std::map<std::string, IBase::TraceFunction> traceFunctions;
};

// Never destroyed: modules may report while the program shuts down, and the
// bound services must not be ended from here after their code's statics.
ReportState& state() {
    static auto* s = new ReportState;
    return *s;
}

// Gives null when the source has no core, when no module is found, or when the found module does
// not implement Target. The caller's slot then stays empty.
template <class Target>
std::shared_ptr<Target> lookUp(IBase& source, std::string_view interfaceName) {
    core::ICore* core = source.coreRef();
    if (!core) return nullptr;
    return std::dynamic_pointer_cast<Target>(core->getInstanceByInterface(interfaceName));
}

} // namespace

void Report::REGISTER_FOR_REPORTING(IBase& source) {
    auto& s = state();
    // Tried again at each registration until a service is found, since early modules may register
    // before it exists. Once bound, a target is not looked up again.
    if (!s.logService) s.logService = lookUp<ILogServiceReportTarget>(source, "ILogService");
    if (!s.errorService) s.errorService = lookUp<IErrorServiceReportTarget>(source, "IErrorService");

    if (s.logService) {
        // The package's levels are set before its first log entry, so that the version line
        // already meets them.
        s.logService->setDebugInfoLevelsForPackage(source);
        s.logService->log(source, s.logService->LEVEL_VERSION(), {ReportValue(source.apiName()), ReportValue(source.version())});
    } else {
        debugOutput(" (initEssentialServices) Log service not available");
    }

    // Made once, with the stage reachable at that moment; a null stage is kept and not looked up
    // again later.
    if (!s.memTracker) {
        rt::Stage* stage = nullptr;
        if (core::ICore* core = source.coreRef()) {
            if (auto* root = core->parentLoader()) stage = root->stage();
        }
        s.memTracker = std::make_unique<MemTracker>(stage);
    }
}

void Report::TRACE_INFO_VALUES(const ReportSource& source, const ReportValues& values) {
    auto& s = state();
    if (!s.traceFunctions.empty()) {
        const std::string key = source.packageKey();
        auto it = s.traceFunctions.find(key);
        // An empty function counts as no route, so setting one for a key turns its routing off.
        // With a function set, the values "loaded" and 3 arrive as "[key] loaded 3".
        if (it != s.traceFunctions.end() && it->second) {
            std::string text = "[" + key + "]";
            for (const auto& v : values) text += " " + v.text();
            it->second(text);
        }
    }
    if (s.logService) s.logService->info(source, values);
}

void Report::SET_TRACE_FUNCTION(const ReportSource& source, IBase::TraceFunction function) {
    state().traceFunctions[source.packageKey()] = std::move(function);
}

void Report::ERROR(const ReportSource& source, const std::optional<std::string>& severity,
                   const std::string& errorMessage, const std::optional<ErrorObject>& errorObject,
                   const std::optional<std::vector<int>>& viewsToCloseIfSevTwo) {
    auto& s = state();
    // An exception from the service ends as a warning, and the error is not sent on as a trace.
    // This keeps the promise that reporting does not throw its failure into the caller's own error
    // handling.
    if (s.errorService) {
        try {
            s.errorService->reportError(source, severity, errorMessage, errorObject, viewsToCloseIfSevTwo);
        } catch (const std::exception& e) {
            warningOutput(std::string("Report.ERROR: the error service failed: ") + e.what());
        } catch (...) {
            warningOutput("Report.ERROR: the error service failed");
        }
        return;
    }
    // Without a list, views stays a default value, so the trace has five values either way.
    ReportValue views;
    if (viewsToCloseIfSevTwo) views = ReportValue(nlohmann::json(*viewsToCloseIfSevTwo));
    TRACE_INFO_VALUES(source, {ReportValue("Attempt to report error failed, error service is not available"),
                               ReportValue(severity), ReportValue(errorMessage), ReportValue(errorObject), views});
}

std::optional<std::string> Report::GET_SEV_ERROR_CONSTANT(const std::string& digit) {
    const auto& service = state().errorService;
    if (!service) return std::nullopt;
    if (digit == "1") return service->SEV_1_ERROR();
    if (digit == "2") return service->SEV_2_ERROR();
    if (digit == "3") return service->SEV_3_ERROR();
    if (digit == "4") return service->SEV_4_ERROR();
    if (digit == "5") return service->SEV_5_ERROR();
    return std::nullopt;
}

// The state keeps ownership; the pointer is valid until resetForTesting.
MemTracker* Report::MEM_TRACKER() {
    return state().memTracker.get();
}

// The tracker is kept, since it holds its objects weakly and so keeps no module alive.
void Report::releaseTargets() {
    auto& s = state();
    s.logService.reset();
    s.errorService.reset();
    s.traceFunctions.clear();
}

void Report::resetForTesting() {
    auto& s = state();
    s.logService.reset();
    s.errorService.reset();
    s.memTracker.reset();
    s.traceFunctions.clear();
}

} // namespace base
