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
#include "support/RecordingReportTargets.hpp"

namespace statstest {

class DeviceCore : public fakes::FakeCore {
public:
    bool device = false;
    bool isDevice() const override { return device; }
};

// What Report hands to the log and error services.
using testsupport::RecordingErrors;
using testsupport::RecordingLog;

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
