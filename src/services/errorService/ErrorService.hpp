/*
 * Declares the entry point for error reports together with the severity texts. ErrorHandler asks
 * the service for these texts both when it picks the handler class and when it decides on a popup,
 * so both choices follow from the functions here.
 */
#pragma once
// The error service (see interfaces/IErrorService.hpp). It keeps no state
// between reports; the one state that spans reports is the dialogue
// service's popup gate.

#include <optional>
#include <string>
#include <vector>

#include "serviceBase/ServiceBase.hpp"
#include "services/errorService/interfaces/IErrorService.hpp"

namespace services::errorService {

class ErrorService final : public serviceBase::ServiceBase, public interfaces::IErrorService {
public:
    static constexpr const char* VERSION_TEXT =
        "2.0.6 - Added loading subApplications using onDemand services and utilities. Replaced "
        "getInstanceByInterface() with ServiceUtilityAccess class.";

    ErrorService();

    void reportError(const base::ReportSource& source, const std::optional<std::string>& severity,
                     const std::string& errorMessage,
                     const std::optional<base::ErrorObject>& errorObject = std::nullopt,
                     const std::optional<std::vector<int>>& viewsToCloseIfSevTwo = std::nullopt) override;

    // Changing a severity text also changes the bus name of its event, ErrorService_<severity>,
    // which listeners have to match.
    std::string SEV_1_ERROR() const override { return "SEV_1_ERROR"; }
    std::string SEV_2_ERROR() const override { return "SEV_2_ERROR"; }
    std::string SEV_3_ERROR() const override { return "SEV_3_ERROR"; }
    std::string SEV_4_ERROR() const override { return "SEV_4_ERROR"; }
    // ErrorHandler::create does not compare with this text: severity 5 is what remains when the
    // other four do not match.
    std::string SEV_5_ERROR() const override { return "SEV_5_ERROR"; }
};

} // namespace services::errorService
