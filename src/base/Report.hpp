#pragma once
// The one trace and error facility of all modules and of the objects they
// hand out. Static, once for the whole program. Traces go to the log
// service, errors to the error service; both are found through the core
// when modules register at their coreInit, and until then traces and errors
// have nowhere to go.
//
//   Report::TRACE_INFO(*this, "loaded", count, "files");
//   Report::ERROR(*this, Report::SEV_3_ERROR(), "could not read the file");

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/IBase.hpp"
#include "base/ReportValue.hpp"

namespace base {

class MemTracker;
class ILogServiceReportTarget;
class IErrorServiceReportTarget;

class Report {
public:
    Report() = delete;

    // Hands the values to a trace function routed for the source's package
    // key (as "[key] v1 v2 ...") and to the log service's info. Writes no
    // debug output itself.
    template <class... V>
    static void TRACE_INFO(const ReportSource& source, V&&... values) {
        TRACE_INFO_VALUES(source, ReportValues{ReportValue(std::forward<V>(values))...});
    }
    static void TRACE_INFO_VALUES(const ReportSource& source, const ReportValues& values);

    // Routes the traces of every source of the source's package key to the
    // function, replacing an earlier one of that key.
    static void SET_TRACE_FUNCTION(const ReportSource& source, IBase::TraceFunction function);

    // To the error service's reportError; without it, a TRACE_INFO saying
    // so. Never throws to the caller.
    static void ERROR(const ReportSource& source, const std::optional<std::string>& severity,
                      const std::string& errorMessage, const std::optional<ErrorObject>& errorObject = std::nullopt,
                      const std::optional<std::vector<int>>& viewsToCloseIfSevTwo = std::nullopt);

    // The error service's severity texts; none while it is not bound.
    static std::optional<std::string> SEV_1_ERROR() { return GET_SEV_ERROR_CONSTANT("1"); }
    static std::optional<std::string> SEV_2_ERROR() { return GET_SEV_ERROR_CONSTANT("2"); }
    static std::optional<std::string> SEV_3_ERROR() { return GET_SEV_ERROR_CONSTANT("3"); }
    static std::optional<std::string> SEV_4_ERROR() { return GET_SEV_ERROR_CONSTANT("4"); }
    static std::optional<std::string> SEV_5_ERROR() { return GET_SEV_ERROR_CONSTANT("5"); }
    // The error service's property "SEV_" + digit + "_ERROR"; none while
    // the service is not bound or for a digit it has no property for.
    static std::optional<std::string> GET_SEV_ERROR_CONSTANT(const std::string& digit);

    // The object tracker; null before the first registration.
    static MemTracker* MEM_TRACKER();

    // Forgets the bound services, the tracker and the routed functions, so
    // that each test starts from a program's first state.
    // The end of the run: drops the log and error services and the trace
    // functions, so that reporting keeps no module alive; later reports go
    // nowhere until a module registers again.
    static void releaseTargets();
    static void resetForTesting();

private:
    friend class Base;
    // Binds the log and error services while they are unbound, sets up the
    // module's log levels and logs its name and version at "VERSION".
    static void REGISTER_FOR_REPORTING(IBase& source);
};

} // namespace base
