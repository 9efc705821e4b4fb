// A test log service: Report hands it every module's registration at
// coreInit (level "VERSION"), which it writes into the script's journal as
// "coreInit <name>".
#include "ScriptedModules.hpp"
#include "base/ReportTargets.hpp"

namespace coretest::logService {

class LogService final : public ::coretest::ScriptedService, public base::ILogServiceReportTarget {
public:
    LogService() : ScriptedService(typeid(LogService)) {}

    void setDebugInfoLevelsForPackage(base::IBase&) override {}
    void log(const base::ReportSource&, const std::string& level, const base::ReportValues& values) override {
        if (level == LEVEL_VERSION() && !values.empty()) Script::instance().record("coreInit " + values[0].text());
    }
    void info(const base::ReportSource&, const base::ReportValues&) override {}
    std::string LEVEL_VERSION() const override { return "VERSION"; }
};

} // namespace coretest::logService

CORETEST_ACCESSOR(logService, LogService)
