#pragma once
// The log and error services as Report sees them, keeping what they are
// handed: info lines of the log, and "severity|message" of every error
// report ("none" for a report without severity).

#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/Report.hpp"
#include "base/ReportTargets.hpp"
#include "serviceBase/ServiceBase.hpp"

namespace testsupport {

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
    std::vector<std::string> reports;  // "severity|message"
    // A subclass passes its own type, which names the service.
    explicit RecordingErrors(const std::type_info& type = typeid(RecordingErrors)) : ServiceBase(type) {}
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

} // namespace testsupport
