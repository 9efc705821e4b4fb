#pragma once
// Fixtures of the statistics services' tests: a fake core whose device flag
// the test sets, and recording log and error services that Report binds to.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Report.hpp"
#include "base/ReportTargets.hpp"
#include "base/fakes/FakeCore.hpp"
#include "serviceBase/ServiceBase.hpp"

namespace statstest {

class DeviceCore : public fakes::FakeCore {
public:
    bool device = false;
    bool isDevice() const override { return device; }
};

// What Report hands to the log and error services.
class RecordingLog : public serviceBase::ServiceBase, public base::ILogServiceReportTarget {
public:
    std::vector<std::string> infos;
    RecordingLog() : ServiceBase(typeid(RecordingLog)) {}
    void setDebugInfoLevelsForPackage(base::IBase&) override {}
    void log(const base::ReportSource&, const std::string&, const base::ReportValues&) override {}
    void info(const base::ReportSource&, const base::ReportValues& v) override {
        infos.push_back(base::joinReportValues(v));
    }
    std::string LEVEL_VERSION() const override { return "VERSION"; }
};

class RecordingErrors : public serviceBase::ServiceBase, public base::IErrorServiceReportTarget {
public:
    std::vector<std::string> reports; // "severity|message"
    RecordingErrors() : ServiceBase(typeid(RecordingErrors)) {}
    void reportError(const base::ReportSource&, const std::optional<std::string>& severity, const std::string& message,
                     const std::optional<base::ErrorObject>&, const std::optional<std::vector<int>>&) override {
        reports.push_back(severity.value_or("none") + "|" + message);
    }
    std::string SEV_1_ERROR() const override { return "SEV_1_ERROR"; }
    std::string SEV_2_ERROR() const override { return "SEV_2_ERROR"; }
    std::string SEV_3_ERROR() const override { return "SEV_3_ERROR"; }
    std::string SEV_4_ERROR() const override { return "SEV_4_ERROR"; }
    std::string SEV_5_ERROR() const override { return "SEV_5_ERROR"; }
};

// Registers the two recorders with the core; Report binds them at the next
// module's coreInit.
struct ReportRecorders {
    explicit ReportRecorders(fakes::FakeCore& core) {
        base::Report::resetForTesting();
        core.services["LogService"] = log;
        core.services["ErrorService"] = errors;
    }
    ~ReportRecorders() { base::Report::resetForTesting(); }

    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    std::shared_ptr<RecordingErrors> errors = std::make_shared<RecordingErrors>();
};

// Starts a module as the core does and counts its ready reports.
template <class M>
void start(M& module, fakes::FakeCore& core, const std::string& name, int id, int& readyCount) {
    module.setBaseProperties(&core, name, id, [&readyCount](const std::string&) { ++readyCount; });
    module.coreInit();
    module.init();
}

} // namespace statstest
