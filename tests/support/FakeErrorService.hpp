#pragma once
// An error service that keeps what modules report to it, in order, with
// the severity ("" when none was given) and the views it was asked to close.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Base.hpp"
#include "base/ReportTargets.hpp"

namespace testsupport {

struct ErrorReport {
    std::string severity;
    std::string message;
    std::vector<int> viewsToClose;
    bool operator==(const ErrorReport&) const = default;
};
inline void PrintTo(const ErrorReport& r, std::ostream* os) {
    *os << "{" << r.severity << ", \"" << r.message << "\"}";
}

class FakeErrorService : public base::Base, public base::IErrorServiceReportTarget {
public:
    std::vector<ErrorReport> reports;

    void reportError(const base::ReportSource&, const std::optional<std::string>& severity, const std::string& message,
                     const std::optional<base::ErrorObject>&, const std::optional<std::vector<int>>& views) override {
        reports.push_back(ErrorReport{severity.value_or(""), message, views.value_or(std::vector<int>{})});
    }
    // The messages of the reports of one severity, in order.
    std::vector<std::string> messages(const std::string& severity) const {
        std::vector<std::string> out;
        for (const auto& r : reports)
            if (r.severity == severity) out.push_back(r.message);
        return out;
    }
    std::string SEV_1_ERROR() const override { return "SEV_1_ERROR"; }
    std::string SEV_2_ERROR() const override { return "SEV_2_ERROR"; }
    std::string SEV_3_ERROR() const override { return "SEV_3_ERROR"; }
    std::string SEV_4_ERROR() const override { return "SEV_4_ERROR"; }
    std::string SEV_5_ERROR() const override { return "SEV_5_ERROR"; }
};

} // namespace testsupport
